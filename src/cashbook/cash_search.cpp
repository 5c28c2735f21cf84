/*
 * Checks the search dialog's criteria in a fixed order: dates, then debit bounds, then credit
 * bounds. It stops at the first refusal and puts the focus on that criterion. When all checks
 * pass, each filled text field adds a contains test and each given range adds its bounds to one
 * condition, which searchSql then frames.
 */
#include "cash_search.h"
#include "amount.h"

#include "data/day_range.h"

#include <QDate>

namespace cashbook {

namespace {

// One amount range: both bounds or none, the lower not above the upper.
bool amountRange(const QString &from, const QString &to, const QString &name, const QString &rangeMessage,
                 qint64 *lower, qint64 *upper, QString *refusal)
{
    const Amount a = parseAmount(from);
    const Amount b = parseAmount(to);
    // One bound typed and the other left blank is refused as a whole range. Both blank means no
    // range, and lower and upper are left untouched.
    if (a.empty() != b.empty()) {
        *refusal = rangeMessage;
        return false;
    }
    if (a.empty())
        return true;
    for (const Amount &x : {a, b})
        if (!x.ok()) {
            *refusal = amountMessage(name, x.error);
            return false;
        }
    // Example: 10 to 5 gives 100000 > 50000, which is refused with the range message; equal bounds
    // pass.
    if (a.value > b.value) {
        *refusal = rangeMessage;
        return false;
    }
    *lower = a.value;
    *upper = b.value;
    return true;
}

} // namespace

CashSearch buildCashSearch(const CashSearchCriteria &c)
{
    CashSearch s;
    const data::TypedDate from = data::TypedDate::fromText(c.dateFrom);
    const data::TypedDate to = data::TypedDate::fromText(c.dateTo);
    const data::DayRangeCheck dates = data::checkDayRange(from, to);
    if (dates == data::DayRangeCheck::Incomplete || dates == data::DayRangeCheck::Reversed) {
        s.refusal = dates == data::DayRangeCheck::Incomplete ? QStringLiteral("日期输入错误,请重新输入!")
                                                              : QStringLiteral("日期从大于日期到,请重新输入!");
        s.focus = SearchFocus::DateFrom;
        return s;
    }
    qint64 debitLow = 0, debitHigh = 0, creditLow = 0, creditHigh = 0;
    if (!amountRange(c.debitFrom, c.debitTo, QStringLiteral("借方金额"), QStringLiteral("借方金额输入错误,请重新输入!"),
                     &debitLow, &debitHigh, &s.refusal)) {
        s.focus = SearchFocus::DebitFrom;
        return s;
    }
    if (!amountRange(c.creditFrom, c.creditTo, QStringLiteral("贷方金额"), QStringLiteral("贷方金额输入错误,请重新输入!"),
                     &creditLow, &creditHigh, &s.refusal)) {
        s.focus = SearchFocus::CreditFrom;
        return s;
    }

    // Blank or whitespace-only fields add nothing. The field names go through fromUtf8 because
    // they are UTF-8 literals.
    const auto text = [&s](const char *field, const QString &typed) {
        const QString t = typed.trimmed();
        if (!t.isEmpty())
            s.condition.contains(QString::fromUtf8(field), t);
    };
    text("凭证号", c.voucher);
    text("摘要", c.summary);
    text("明细", c.detail);
    text("经办人", c.handler);
    text("备注", c.remark);
    if (dates == data::DayRangeCheck::Range)
        s.condition.dayRange(QStringLiteral("日期"), from.date, to.date);
    // amountRange has accepted the pair by now, so a filled lower bound means both bounds parsed.
    if (!c.debitFrom.trimmed().isEmpty())
        s.condition.moneyRange(QStringLiteral("借方"), debitLow, debitHigh);
    if (!c.creditFrom.trimmed().isEmpty())
        s.condition.moneyRange(QStringLiteral("贷方"), creditLow, creditHigh);
    if (s.condition.isEmpty())
        s.refusal = QStringLiteral("查询条件没有输入,请确认!");
    return s;
}

QStringList searchSql(const data::ConditionBuilder &condition)
{
    // Meant for an accepted condition: with an empty one the where line would end right after the
    // keyword.
    return {QStringLiteral("select * from 现金日记帐"), QStringLiteral(" where ") + condition.text(),
            QStringLiteral("order by 日期,编号")};
}

} // namespace cashbook
