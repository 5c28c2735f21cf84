#pragma once
// Conversions between the values windows work with and their stored form. Dates are
// stored only as 'yyyy-MM-dd HH:mm:ss' text, money only as integer ten-thousandths.

#include "schema.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace data {

QString dateText(const QDate &date);            // "2011-06-30 00:00:00"; empty for an invalid date
QString dateTimeText(const QDateTime &dt);      // "2011-06-30 14:05:09"
QString dayStartText(const QDate &date);        // "... 00:00:00"
QString dayEndText(const QDate &date);          // "... 23:59:59"
QDate dateFromText(const QString &stored);
// A date as a clerk types it or a file gives it: "2020-01-02", "2020-1-2", "20200102", also
// with "/" or "." between the parts, blanks around ignored; invalid for empty text and for
// text that is no date (2009-13-45).
QDate typedDate(QStringView text);
QDateTime dateTimeFromText(const QString &stored);

// An amount of money exact to a ten-thousandth of the unit, as a currency field holds it.
// Handing a Money to a dataset stores exactly that amount; a currency field reads back as
// one. As a QVariant it converts to its ten-thousandths (toLongLong) and to its text.
class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromTenThousandths(qint64 v) { return Money(v); }
    constexpr qint64 tenThousandths() const { return m_v; }
    QString toText() const;
    friend constexpr Money operator+(Money a, Money b) { return Money(a.m_v + b.m_v); }
    friend constexpr Money operator-(Money a, Money b) { return Money(a.m_v - b.m_v); }
    friend constexpr auto operator<=>(Money, Money) = default;

private:
    explicit constexpr Money(qint64 v) : m_v(v) {}
    qint64 m_v = 0;
};

// Money text: "12.5" -> 125000. An optional sign, digits, a decimal point; more than four
// decimals round to four (half to even, as a currency field rounds). Nothing else.
std::optional<qint64> currencyFromText(const QString &text);
QString currencyToText(qint64 tenThousandths);  // 125000 -> "12.50"

// Last day of a month: 31, 30, or February 29 in a Gregorian leap year and 28 otherwise.
int monthEnd(int year, int month);

// What a value becomes when bound into a statement for a column of the given type; nothing
// when it does not fit the type (text that is no number, amount or date; a fraction for an
// integer; an amount beyond the currency range). A null value or empty text is NULL (false
// for yes/no). A currency value means the same amount whatever its type: an integer or a
// double is whole units (rounded to four decimals), text is parsed, a Money is exact.
std::optional<QVariant> toStored(const QVariant &value, FieldType type);
// Why toStored refused a value, naming the field.
QString refusalText(const QString &field, const QVariant &value, FieldType type);
// What a stored value means to the program (QDate, QDateTime, bool, Money, qint64, double,
// QString).
QVariant fromStored(const QVariant &stored, FieldType type);

} // namespace data

Q_DECLARE_METATYPE(data::Money)
