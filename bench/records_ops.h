#pragma once
#include "bench_runner.h"

namespace data { class TDm1; }

namespace bench {
// The service and complaint records at 1M services and 100k complaints (complaints added,
// with plates and handlers, the first time): opening each list, searching it, opening its
// search window with the drop-downs filled and shown, and saving one record through the window.
QVector<Operation> recordsOperations(data::TDm1 &dm);
} // namespace bench
