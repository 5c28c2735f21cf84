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
QDateTime dateTimeFromText(const QString &stored);

// Money: "12.5" -> 125000. Accepts an optional sign and up to four decimals.
std::optional<qint64> currencyFromText(const QString &text);
QString currencyToText(qint64 tenThousandths);  // 125000 -> "12.50"

// Last day of a month: 31, 30, or February 29 in a Gregorian leap year and 28 otherwise.
int monthEnd(int year, int month);

// What a value becomes when bound into a statement for a column of the given type.
QVariant toStored(const QVariant &value, FieldType type);
// What a stored value means to the program (QDate, QDateTime, bool, qint64, double, QString).
QVariant fromStored(const QVariant &stored, FieldType type);

} // namespace data
