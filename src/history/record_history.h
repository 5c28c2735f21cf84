#pragma once
// "修改记录" of an editor: the history of the record it shows, newest first. An editor makes it
// one row of its command table; a value put back from the history is shown at once.

#include <QString>

class QWidget;

namespace data {
class Dataset;
}

namespace history {

// Shows the history of one row of a table (name: what the caption calls it). mayPutBack false
// keeps "恢复旧值" disabled (the editor holds unsaved typing). True when a value was put back.
bool showRecordHistory(QWidget *owner, const QString &table, qint64 row, const QString &name, bool mayPutBack = true);

// The editor's "修改记录": the history of the row `record` stands on, named by its nameField;
// the row is read again after a put-back.
void showHistoryOf(QWidget *editor, data::Dataset &record, const QString &table, const QString &nameField);

} // namespace history
