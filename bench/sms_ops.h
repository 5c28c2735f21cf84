#pragma once
#include "bench_runner.h"

namespace data { class TDm1; }

namespace bench {
// The SMS outbox: queuing the reminders of every customer, and a send run of 1000 messages
// through the gateway client library to the tests' gateway, which answers at once.
QVector<Operation> smsOperations(data::TDm1 &dm);
} // namespace bench
