/*
 * Holds the first and last day of one month and renders them as operator text, as a condition and
 * as its bound values. A default or invalid date leaves both days null, which contains, the texts
 * and values treat as no month.
 */
#include "settlement_month.h"

#include "data/condition_builder.h"
#include "data/session.h"
#include "data/sql_values.h"

namespace cashbook {

SettlementMonth::SettlementMonth(const QDate &accountingDate)
{
    if (!accountingDate.isValid())
        return;
    const int y = accountingDate.year();
    const int m = accountingDate.month();
    m_first = QDate(y, m, 1);
    // Example: 2012-2-15 gives 2012-2-1 to 2012-2-29, with monthEnd supplying the last day.
    m_last = QDate(y, m, data::monthEnd(y, m));
}

SettlementMonth SettlementMonth::current() { return SettlementMonth(data::AccountingDate()); }

bool SettlementMonth::contains(const QDate &day) const
{
    return isValid() && day.isValid() && day >= m_first && day <= m_last;
}

QString SettlementMonth::startText() const
{
    return isValid() ? QStringLiteral("%1-%2-1").arg(m_first.year()).arg(m_first.month()) : QString();
}

QString SettlementMonth::endText() const
{
    return isValid() ? QStringLiteral("%1-%2-%3").arg(m_last.year()).arg(m_last.month()).arg(m_last.day()) : QString();
}

QString SettlementMonth::condition() const
{
    data::ConditionBuilder c;
    c.dayRange(QStringLiteral("日期"), m_first, m_last);
    return c.text();
}

QVariantList SettlementMonth::values() const
{
    // An accounting date that was never set matches no entry rather than every entry.
    if (!isValid())
        return {QString(), QString()};
    // Whole days: the first day counts from its start and the last day up to its end.
    return {data::dayStartText(m_first), data::dayEndText(m_last)};
}

} // namespace cashbook
