#include "day_range.h"

namespace data {

TypedDate TypedDate::fromText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return empty();
    return {true, QDate::fromString(t, QStringLiteral("yyyy-M-d"))};
}

DayRangeCheck checkDayRange(const TypedDate &from, const TypedDate &to)
{
    // A box holding text that is no date is as unusable as an empty one beside a date.
    if (from.filled != to.filled || (from.filled && (!from.date.isValid() || !to.date.isValid())))
        return DayRangeCheck::Incomplete;
    if (!from.filled)
        return DayRangeCheck::Empty;
    return to.date < from.date ? DayRangeCheck::Reversed : DayRangeCheck::Range;
}

} // namespace data
