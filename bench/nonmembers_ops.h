#pragma once
#include "bench_runner.h"

namespace data { class TDm1; }

namespace bench {
// Operations of the non-member list: the CSV import of new and of known vehicles, and the
// conversion of a non-member into a member.
QVector<Operation> nonMembersOperations(data::TDm1 &dm);
} // namespace bench
