#pragma once
#include "bench_runner.h"

namespace data { class TDm1; }

namespace bench {
// Operations of the data module on the customer table.
QVector<Operation> dataOperations(data::TDm1 &dm);
} // namespace bench
