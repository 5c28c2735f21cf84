#pragma once
#include "bench_runner.h"

namespace data { class TDm1; }

namespace bench {
// The reminder scan over every item and person in charge, and the login with the
// automatic reminder.
QVector<Operation> remindersOperations(data::TDm1 &dm);
} // namespace bench
