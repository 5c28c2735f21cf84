#pragma once
#include "bench_runner.h"

namespace data { class TDm1; }

namespace bench {
// The list export writers beside the database's own shell writing the same rows and columns
// (`sqlite3 -csv`).
QVector<Operation> exportOperations(data::TDm1 &dm, const QString &databasePath);
} // namespace bench
