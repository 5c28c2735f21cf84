#pragma once
// Another seat changed or deleted the row the clerk is saving or deleting (a post or delete
// the dataset refused with DbError::Kind::Conflict). The clerk is told who and when, and
// chooses; nothing is written over the other seat's change without that choice, and the
// typing is lost only when the clerk chooses to read the row again.

class QWidget;

namespace data {
class Dataset;
}

namespace listwin {

// After a save the dataset refused as a conflict: asks whether to read the row again. Yes:
// the pending changes are dropped and the stored row shown (a deleted one leaves the list).
// No: the typing stays and the row is taken as now stored, so the next save writes the
// clerk's fields over the other seat's change (a deleted row is refused again). True when
// the row was read again.
bool resolveSaveConflict(QWidget *window, data::Dataset &dataset);

// Before a delete: true when the current row is as read, or the clerk, told who changed it,
// still wants it deleted. A row another seat deleted leaves the list (false, told).
bool mayDeleteChangedRow(QWidget *window, data::Dataset &dataset);

} // namespace listwin
