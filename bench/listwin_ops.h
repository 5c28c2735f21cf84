#pragma once
#include "bench_runner.h"

namespace data { class TDm1; }

namespace bench {
// Operations of the list windows: title-click sorting, printing and exporting.
QVector<Operation> listwinOperations(data::TDm1 &dm);
} // namespace bench
