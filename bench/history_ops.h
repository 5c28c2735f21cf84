#pragma once
#include "bench_runner.h"

namespace data { class TDm1; }

namespace bench {
// The safety nets: an automatic verified backup copy, a customer save that writes its
// history, and the editor's history of one customer among a million history rows.
QVector<Operation> historyOperations(data::TDm1 &dm);
} // namespace bench
