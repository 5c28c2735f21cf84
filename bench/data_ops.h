#pragma once
#include "bench_runner.h"

namespace data { class TDm1; }

namespace bench {
// Operations of the data module on the customer table.
QVector<Operation> dataOperations(data::TDm1 &dm);
// A version-1 file for the upgrade line; without one the line makes its own from the
// benchmark's database (kept beside it as "<db>.v1").
void setVersion1Database(const QString &path);
} // namespace bench
