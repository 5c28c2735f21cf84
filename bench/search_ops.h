#pragma once
#include "bench_runner.h"

namespace data { class TDm1; }

namespace bench {
// The main window's search box: each keystroke of a four-character query typed into it, its
// hits listed and painted, beside the index query alone.
QVector<Operation> searchOperations(data::TDm1 &dm);
} // namespace bench
