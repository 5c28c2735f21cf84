#pragma once
// The due board's figures: for each reminder item, how many active members' dates (for the
// birthday item, members' and staff birthdays) come due today, from today to the end of this
// week (Sunday) and from today to the end of this month. Dates already past are not counted:
// the reminder list shows those. One pass over the members for every item at once.

#include "reminder_scan.h"

#include <QDate>
#include <QVector>

namespace data {
class TDm1;
struct DbError;
}

namespace reminders {

struct DuePeriods {
    QDate today;
    QDate weekEnd;      // the Sunday of today's week
    QDate monthEnd;
    static DuePeriods of(const QDate &today);
};

struct DueCount {
    ReminderItem item;
    int today = 0;
    int week = 0;
    int month = 0;
};

// One row per item, in the items' order; empty with *error when the database fails.
QVector<DueCount> countDue(data::TDm1 &dm, const QVector<ReminderItem> &items, const QDate &today,
                           data::DbError *error = nullptr);

} // namespace reminders
