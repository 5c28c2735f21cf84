/*
 * Turns an operator's typed amount into ten-thousandths or a reason for refusal, and turns amounts
 * and errors back into text. parseAmount normalizes the text, splits it at the first point, checks
 * the digits and the scale, then builds the integer without any floating point.
 */
#include "amount.h"

#include "data/sql_values.h"

namespace cashbook {

Amount parseAmount(const QString &text)
{
    // NFKC turns full-width digits, signs and points into their plain forms.
    QString s = text.normalized(QString::NormalizationForm_KC).trimmed();
    // Tested before the sign is removed, so "-" alone is NotANumber, not Empty.
    if (s.isEmpty())
        return {0, AmountError::Empty};
    bool negative = false;
    if (s.front() == QLatin1Char('-') || s.front() == QLatin1Char('+')) {
        negative = s.front() == QLatin1Char('-');
        s.remove(0, 1);
    }
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? s : s.left(dot);
    const QString frac = dot < 0 ? QString() : s.mid(dot + 1);
    // Either part may be empty: ".5" is 5000 and "7." is 70000. Only "." or a bare sign is refused
    // here.
    if (whole.isEmpty() && frac.isEmpty())
        return {0, AmountError::NotANumber};
    // A second point lands in frac and fails here, as does any sign after the first character.
    for (QChar ch : whole + frac)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return {0, AmountError::NotANumber};
    if (frac.size() > 4)
        return {0, AmountError::TooManyDecimals};
    // Leading zeros say nothing; the whole part is compared by its digits so no overflow
    // can happen before the range check.
    QString digits = whole;
    while (digits.size() > 1 && digits.front() == QLatin1Char('0'))
        digits.remove(0, 1);
    if (digits.size() > 9)
        return {0, AmountError::OutOfRange};
    // Worked case "12.5": 12 × 10000 + "5000" = 125000. The fraction is padded on the right, so
    // "0.01" becomes 100.
    const qint64 v = (digits.isEmpty() ? 0 : digits.toLongLong()) * 10000
                     + QString(frac).leftJustified(4, QLatin1Char('0')).toLongLong();
    if (v > kMaxAmount)
        return {0, AmountError::OutOfRange};
    return {negative ? -v : v, AmountError::None};
}

Amount parseAmountOrZero(const QString &text)
{
    Amount a = parseAmount(text);
    // Only Empty turns into zero; every other error passes through unchanged.
    if (a.empty())
        a.error = AmountError::None;
    return a;
}

QString amountText(qint64 tenThousandths) { return data::currencyToText(tenThousandths); }

QString amountMessage(const QString &fieldName, AmountError error)
{
    switch (error) {
    case AmountError::None:
        return {};
    case AmountError::Empty:
        return fieldName + QStringLiteral("不能为空,请重新输入!");
    case AmountError::NotANumber:
        return fieldName + QStringLiteral("不是有效的金额,请重新输入!");
    case AmountError::TooManyDecimals:
        return fieldName + QStringLiteral("最多只能有四位小数,请重新输入!");
    case AmountError::OutOfRange:
        return fieldName + QStringLiteral("超出范围(最大999999999.9999),请重新输入!");
    }
    return {};
}

} // namespace cashbook
