#pragma once

#include "bench_runner.h"

namespace bench {

// migrate_100k: the program's move of the benchmark's file into an empty server database
// beside pgloader moving the same file; both leave the file's rows in every table.
QVector<Operation> migrateOperations(const QString &file, const QString &server);

} // namespace bench
