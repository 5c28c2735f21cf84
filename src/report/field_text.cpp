#include "field_text.h"

#include "data/sql_values.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace report {

QVector<TextPart> parseText(const QString &text)
{
    QVector<TextPart> parts;
    QString literal;
    auto flush = [&] {
        if (!literal.isEmpty())
            parts.append({TextPart::Kind::Literal, literal, {}});
        literal.clear();
    };
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('[')) {
            literal += c;
            ++i;
            continue;
        }
        if (i + 1 < n && text.at(i + 1) == QLatin1Char('[')) {
            literal += c;
            i += 2;
            continue;
        }
        const int close = int(text.indexOf(QLatin1Char(']'), i + 1));
        if (close < 0) {
            literal += text.mid(i);
            break;
        }
        QString inner = text.mid(i + 1, close - i - 1);
        QString format;
        const int bar = int(inner.indexOf(QLatin1Char('|')));
        if (bar >= 0) {
            format = inner.mid(bar + 1);
            inner.truncate(bar);
        }
        inner = inner.trimmed();
        if (inner.isEmpty() || inner == QLatin1String("@")) {
            literal += text.mid(i, close - i + 1);
        } else {
            flush();
            if (inner.startsWith(QLatin1Char('@')))
                parts.append({TextPart::Kind::Variable, inner.mid(1).trimmed(), format});
            else
                parts.append({TextPart::Kind::Field, inner, format});
        }
        i = close + 1;
    }
    flush();
    return parts;
}

QString fieldPlaceholder(const QString &field)
{
    return QLatin1Char('[') + field + QLatin1Char(']');
}

QString formatNumber(double value, const QString &pattern)
{
    const QString p = pattern == QLatin1String("money") ? QStringLiteral("#,##0.00") : pattern;
    auto isDigitMark = [](QChar c) { return c == QLatin1Char('#') || c == QLatin1Char('0'); };
    int first = -1, last = -1;
    for (int i = 0; i < p.size(); ++i) {
        if (isDigitMark(p.at(i))) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return QString::number(value, 'g', 15);
    const QString prefix = p.left(first);
    const QString body = p.mid(first, last - first + 1);
    const QString suffix = p.mid(last + 1);
    const bool group = body.contains(QLatin1Char(','));
    const int dot = int(body.indexOf(QLatin1Char('.')));
    const int decimals = dot < 0 ? 0 : int(body.size()) - dot - 1;

    QString digits = QString::number(std::fabs(value), 'f', decimals);
    // A value that rounds to zero prints without a sign.
    const bool negative =
        value < 0 && std::any_of(digits.cbegin(), digits.cend(), [](QChar c) { return c.isDigit() && c != QLatin1Char('0'); });
    if (group) {
        int intEnd = int(digits.indexOf(QLatin1Char('.')));
        if (intEnd < 0)
            intEnd = int(digits.size());
        for (int k = intEnd - 3; k > 0; k -= 3)
            digits.insert(k, QLatin1Char(','));
    }
    return prefix + (negative ? QStringLiteral("-") : QString()) + digits + suffix;
}

QString formatValue(const QVariant &value, data::FieldType type, const QString &format)
{
    if (value.isNull() || !value.isValid())
        return {};
    using data::FieldType;
    switch (type) {
    case FieldType::Date:
    case FieldType::DateTime: {
        QDateTime dt;
        if (value.typeId() == QMetaType::QDate)
            dt = QDateTime(value.toDate(), QTime(0, 0));
        else if (value.typeId() == QMetaType::QDateTime)
            dt = value.toDateTime();
        else
            dt = data::dateTimeFromText(value.toString());
        if (!dt.isValid())
            return value.toString();
        const QString f = !format.isEmpty() ? format
                          : type == FieldType::Date ? QStringLiteral("yyyy-MM-dd")
                                                    : QStringLiteral("yyyy-MM-dd HH:mm:ss");
        return dt.toString(f);
    }
    case FieldType::Currency: {
        const double amount = double(value.toLongLong()) / 10000.0;
        return format.isEmpty() ? data::currencyToText(value.toLongLong()) : formatNumber(amount, format);
    }
    case FieldType::Number:
    case FieldType::Integer:
    case FieldType::Key: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            return value.toString();
        return format.isEmpty() ? QString::number(d, 'g', 15) : formatNumber(d, format);
    }
    case FieldType::YesNo: {
        const QStringList words = format.split(QLatin1Char(';'));
        if (words.size() == 2)
            return value.toBool() ? words[0] : words[1];
        return value.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    }
    case FieldType::Text:
    case FieldType::Memo:
        break;
    }
    return value.toString();
}

} // namespace report
