#pragma once
#include "bench_runner.h"

namespace data { class TDm1; }

namespace bench {
// The customer's dossier of a customer with 500 services to a PDF, and the reminder list of
// 100,000 due dates exported as an iCalendar file.
QVector<Operation> dossierOperations(data::TDm1 &dm);
} // namespace bench
