#pragma once
#include "bench_runner.h"

namespace data { class TDm1; }

namespace bench {
// The cash journal with 100k entries in the settlement month (added to the database the
// first time): opening the journal, rebalancing the month, saving an entry.
QVector<Operation> cashbookOperations(data::TDm1 &dm);
// The settlement month's entries, added the first time.
void prepareCashMonth(data::TDm1 &dm);
} // namespace bench
