#include "age_brackets.h"

namespace stats {

namespace {

// The latest birth date of someone who is at least `age` whole years old today. Someone
// born on 29 February has the birthday on 28 February in a common year, as the reminder
// scan has it, so on that day the leap day of the birth year counts as reached.
QDate bornBy(const QDate &today, int age)
{
    const QDate day = today.addYears(-age);
    if (today.month() == 2 && today.day() == 28 && !QDate::isLeapYear(today.year()) && QDate::isLeapYear(day.year()))
        return QDate(day.year(), 2, 29);
    return day;
}

// The earliest birth date of someone who is at most `age` whole years old today.
QDate bornAfter(const QDate &today, int age) { return bornBy(today, age + 1).addDays(1); }

} // namespace

QVector<AgeBracket> ageBrackets(const QDate &today, int step)
{
    step = qBound(kMinAgeStep, step, kMaxAgeStep);
    QVector<AgeBracket> rows;
    rows.append({QStringLiteral("20岁以下"), bornAfter(today, 19), today});
    int g = 19;
    while (g + step < 60) {
        const int a = g + 1;
        const int b = g + step;
        rows.append({QStringLiteral("%1岁-%2岁").arg(a).arg(b), bornAfter(today, b), bornBy(today, a)});
        g = b;
    }
    rows.append({QStringLiteral("%1岁以上").arg(g + 1), bornBy(today, 100), bornBy(today, g + 1)});
    return rows;
}

} // namespace stats
