#pragma once
#include "bench_runner.h"

namespace data { class TDm1; }

namespace bench {
// Operations of the customer windows: the search, "筛选", opening the editor and moving in it.
QVector<Operation> customersOperations(data::TDm1 &dm);
} // namespace bench
