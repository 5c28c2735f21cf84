#include "due_counts.h"

#include "data/dm.h"
#include "data/handle.h"
#include "data/statement.h"

namespace reminders {

namespace {

QString quoted(const QString &name) { return QLatin1Char('"') + name + QLatin1Char('"'); }
QString dayStart(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd 00:00:00")); }
QString dayEnd(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd 23:59:59")); }
QString monthDay(const QDate &d) { return d.toString(QStringLiteral("MM-dd")); }

// The sums of a statement and the values they bind, in order: each value is bound where it
// is used, so that a statement binds nothing it does not use (the server refuses that).
struct Sums {
    QStringList sql;
    QVariantList values;
    QString bind(const QVariant &value)
    {
        values << value;
        return QStringLiteral("?");
    }
};

void addDateSums(Sums &s, const QString &column, const DuePeriods &p)
{
    for (const QDate &end : {p.today, p.weekEnd, p.monthEnd}) {
        const QString from = s.bind(dayStart(p.today));
        s.sql << QStringLiteral("sum(CASE WHEN %1 >= %2 AND %1 <= %3 THEN 1 ELSE 0 END)").arg(column, from, s.bind(dayEnd(end)));
    }
}

// A birthday falls in a period by its month and day; 29 February falls on the 28th in a
// common year, as the reminder scan has it. The week may run into the next year.
void addBirthdaySums(Sums &s, data::Handle *db, const QString &column, const DuePeriods &p)
{
    QString day = QStringLiteral("substr(%1, 6, 5)").arg(db->dateAsText(column));
    if (!QDate::isLeapYear(p.today.year()))
        day = QStringLiteral("replace(%1, '02-29', '02-28')").arg(day);
    s.sql << QStringLiteral("sum(CASE WHEN %1 = %2 THEN 1 ELSE 0 END)").arg(day, s.bind(monthDay(p.today)));
    const QString join = p.weekEnd.year() == p.today.year() ? QStringLiteral("AND") : QStringLiteral("OR");
    const QString from = s.bind(monthDay(p.today));
    s.sql << QStringLiteral("sum(CASE WHEN %1 >= %2 %3 %1 <= %4 THEN 1 ELSE 0 END)").arg(day, from, join, s.bind(monthDay(p.weekEnd)));
    const QString monthFrom = s.bind(monthDay(p.today));
    s.sql << QStringLiteral("sum(CASE WHEN %1 >= %2 AND %1 <= %3 THEN 1 ELSE 0 END)").arg(day, monthFrom, s.bind(monthDay(p.monthEnd)));
}

} // namespace

DuePeriods DuePeriods::of(const QDate &today)
{
    return {today, today.addDays(7 - today.dayOfWeek()), QDate(today.year(), today.month(), today.daysInMonth())};
}

QVector<DueCount> countDue(data::TDm1 &dm, const QVector<ReminderItem> &items, const QDate &today, data::DbError *error)
{
    data::Handle *db = dm.ADO_system.handle();
    const DuePeriods p = DuePeriods::of(today);
    QVector<DueCount> out;
    if (items.isEmpty())
        return out;
    Sums sums;
    for (const ReminderItem &item : items) {
        const QString column = QStringLiteral("m.") + quoted(watchedFields().value(item.position - 1));
        if (item.position == kBirthdayItem)
            addBirthdaySums(sums, db, column, p);
        else
            addDateSums(sums, column, p);
    }
    data::Statement members(db, QStringLiteral("SELECT %1 FROM \"会员资料\" m WHERE m.\"客户类别\" = '会员' AND m.\"停用\" = 0")
                                    .arg(sums.sql.join(QStringLiteral(", "))),
                            sums.values);
    if (!members.step()) {
        if (error)
            *error = members.dbError();
        return {};
    }
    for (int i = 0; i < items.size(); ++i)
        out.append({items.at(i), int(members.int64(3 * i)), int(members.int64(3 * i + 1)), int(members.int64(3 * i + 2))});
    // The staff's birthdays are reminded with the members'.
    for (DueCount &count : out) {
        if (count.item.position != kBirthdayItem)
            continue;
        Sums birthdays;
        addBirthdaySums(birthdays, db, QStringLiteral("m.\"出生日期\""), p);
        data::Statement staff(db, QStringLiteral("SELECT %1 FROM \"公司员工\" m").arg(birthdays.sql.join(QStringLiteral(", "))),
                              birthdays.values);
        if (!staff.step()) {
            if (error)
                *error = staff.dbError();
            return {};
        }
        count.today += int(staff.int64(0));
        count.week += int(staff.int64(1));
        count.month += int(staff.int64(2));
    }
    return out;
}

} // namespace reminders
