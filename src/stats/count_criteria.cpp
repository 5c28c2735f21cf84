#include "count_criteria.h"

namespace stats {

RangeError checkRange(const DateRange &range)
{
    if (range.from.isValid() != range.to.isValid())
        return RangeError::OneEnd;
    if (range.given() && range.from > range.to)
        return RangeError::Reversed;
    return RangeError::None;
}

data::ConditionBuilder memberCondition(const MemberCriteria &criteria)
{
    data::ConditionBuilder w;
    if (criteria.joined.given())
        w.dayRange(QStringLiteral("入会时间"), criteria.joined.from, criteria.joined.to);
    if (criteria.issued.given())
        w.dayRange(QStringLiteral("出单日期"), criteria.issued.from, criteria.issued.to);
    if (criteria.scope != Scope::All)
        w.yesNo(QStringLiteral("停用"), criteria.scope == Scope::Stopped);
    return w;
}

data::ConditionBuilder dayCondition(const QString &field, const DateRange &range)
{
    data::ConditionBuilder w;
    if (range.given())
        w.dayRange(field, range.from, range.to);
    return w;
}

QString whereClause(const data::ConditionBuilder &condition)
{
    return condition.isEmpty() ? QString() : QStringLiteral(" where ") + condition.text();
}

} // namespace stats
