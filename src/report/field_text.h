#pragma once
// The text of a text item: literal text with placeholders. "[会员姓名]" is a field of the data
// set, "[出生日期|yyyy年M月d日]" the same with a format, "[@页码]" a report variable; "[[" is a
// literal "[". A "[" without its "]" is literal text.
//
// Formats: a date or date-time field takes a Qt date format ("yyyy-MM-dd" when none is
// given); a number or money field takes a pattern such as "0.00", "#,##0.00" or "¥#,##0.00"
// (text before and after the digits is kept, "," groups thousands, the places after "."
// are the decimals), "money" is short for "#,##0.00"; a yes/no field takes "yes-text;no-text".

#include "data/schema.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace report {

struct TextPart {
    enum class Kind { Literal, Field, Variable };
    Kind kind = Kind::Literal;
    QString text;       // literal text, or the field or variable name
    QString format;
    bool operator==(const TextPart &) const = default;
};

QVector<TextPart> parseText(const QString &text);
// The placeholder text for a field, as the designer inserts it.
QString fieldPlaceholder(const QString &field);

QString formatValue(const QVariant &value, data::FieldType type, const QString &format);
// "#,##0.00" etc. applied to a number.
QString formatNumber(double value, const QString &pattern);

} // namespace report
