#pragma once
// The restrictions a count runs under. Member counts: a join-date range, a policy-date
// range and the 范围 choice; service and complaint counts: one range of their date field.
// A range restricts only when both ends are given, and both ends are whole days.

#include "data/condition_builder.h"

#include <QDate>
#include <QString>

namespace stats {

enum class Scope { All, Active, Stopped };   // "全部", "有效", "失效"

struct DateRange {
    QDate from;   // invalid: the entry is empty
    QDate to;
    bool given() const { return from.isValid() && to.isValid(); }
};

struct MemberCriteria {
    DateRange joined;   // 入会时间
    DateRange issued;   // 出单日期
    Scope scope = Scope::All;
};

// What is wrong with a range typed into two date entries.
enum class RangeError { None, OneEnd, Reversed };
RangeError checkRange(const DateRange &range);

// The common condition of the member counts, bound values in order:
// (入会时间 between ? and ?)and(出单日期 between ? and ?)and(停用=?), as far as given.
data::ConditionBuilder memberCondition(const MemberCriteria &criteria);

// (field between ? and ?) over whole days.
data::ConditionBuilder dayCondition(const QString &field, const DateRange &range);

// " where " + the condition, or nothing for an empty one.
QString whereClause(const data::ConditionBuilder &condition);

} // namespace stats
