/*
 * Builds a search condition as text plus a matching list of bound values. Each helper adds one
 * bracketed clause through add() and appends the values for its ? marks in the same order, so
 * text() and values() line up when bound. Field names are double-quoted, and text searched with
 * LIKE is escaped first.
 */
#include "condition_builder.h"
#include "sql_values.h"

namespace data {

// Puts a backslash before each \, % and _, so "50%_a" becomes "50\%\_a" and the escape '\' clause
// of contains() reads them as literal characters.
QString ConditionBuilder::escapeLike(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('%') || ch == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += ch;
    }
    return out;
}

// Doubles any embedded quote, so a"b becomes "a""b".
QString ConditionBuilder::quoteName(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

void ConditionBuilder::add(const QString &condition)
{
    // Two conditions give (x)and(y). Nothing separates the clauses, and the brackets keep each one
    // from mixing with the next.
    m_text += (m_text.isEmpty() ? QStringLiteral("(") : QStringLiteral("and(")) + condition + QLatin1Char(')');
}

void ConditionBuilder::equals(const QString &field, const QVariant &value)
{
    add(quoteName(field) + QStringLiteral("=?"));
    m_values << value;
}

void ConditionBuilder::contains(const QString &field, const QString &text)
{
    add(quoteName(field) + QStringLiteral(" like ? escape '\\'"));
    m_values << QLatin1Char('%') + escapeLike(text) + QLatin1Char('%');
}

void ConditionBuilder::dayRange(const QString &field, const QDate &from, const QDate &to)
{
    add(quoteName(field) + QStringLiteral(" between ? and ?"));
    // The from-day's start text is pushed before the to-day's end text, in the order of the two ?
    // marks.
    m_values << dayStartText(from) << dayEndText(to);
}

void ConditionBuilder::monthRange(const QString &field, int year, int month)
{
    // The last day of the month comes from monthEnd.
    dayRange(field, QDate(year, month, 1), QDate(year, month, monthEnd(year, month)));
}

void ConditionBuilder::moneyRange(const QString &field, qint64 from, qint64 to)
{
    add(quoteName(field) + QStringLiteral(" between ? and ?"));
    m_values << from << to;
}

void ConditionBuilder::yesNo(const QString &field, bool value)
{
    add(quoteName(field) + QStringLiteral("=?"));
    m_values << (value ? 1 : 0);
}

void ConditionBuilder::raw(const QString &condition, const QVariantList &values)
{
    add(condition);
    // The caller's values follow all earlier ones, so the ? marks in condition must come in that
    // order.
    m_values += values;
}

} // namespace data
