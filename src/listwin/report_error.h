#pragma once
// The one way a window tells the operator that the database failed: the Chinese sentence
// for the kind of failure (busy, disk full, read-only, no current row, a constraint ...),
// then the technical detail with SQLite's code, through the platform's error report. The
// frames connect their dataset and grid to it once; windows call it for their own work.

class QWidget;

namespace data {
class Dataset;
struct DbError;
}

namespace listwin {

void reportError(QWidget *window, const data::DbError &error);
// The dataset's last failure.
void reportError(QWidget *window, const data::Dataset &dataset);
// Reports every failure to read rows of the dataset or sums of the grid, once each, after
// the painting that met it (a message box never opens inside a paint).
class DbGrid;
void reportReadFailures(QWidget *window, data::Dataset *dataset, DbGrid *grid);

} // namespace listwin
