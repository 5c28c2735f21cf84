#pragma once
#include "bench_runner.h"

namespace data { class TDm1; }

namespace bench {
// The archive sheet: a thousand customers through the member template to a PDF.
QVector<Operation> reportOperations(data::TDm1 &dm);
} // namespace bench
