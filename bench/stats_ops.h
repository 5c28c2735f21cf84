#pragma once
#include "bench_runner.h"

namespace data { class TDm1; }

namespace bench {
// The statistics windows' "统计", each beside the raw SQL that writes the same rows into
// 通用; and the per-customer-and-item loop timed on a sample of customers.
QVector<Operation> statsOperations(data::TDm1 &dm);
} // namespace bench
