#pragma once
// A small generated club for the counting tests: customers, services and complaints with
// the values that tell counting forms apart: names contained in other names, %, _, \ and '
// in names, ASCII case variants, empty and missing names, rows without a stamp, stopped
// customers, times on the first and last second of days and months, birth dates on the
// bracket bounds of the pinned day.

#include "test_db.h"

#include <QDate>

namespace stats_fixture {

// The day the age brackets are computed for: a 29 February, so bounds fall on days that
// other years lack.
inline const QDate kToday{2024, 2, 29};

// Fills the lookup tables, 会员资料, 服务明细表 and 投诉明细表 of a fresh database.
void fill(TestDb &db, int customers = 400, int services = 1500, int complaints = 600);

// 通用 as rows of "texta|textb|textc|numbera", in the order given.
QStringList scratchRows(TestDb &db, const QString &orderLine);

} // namespace stats_fixture
