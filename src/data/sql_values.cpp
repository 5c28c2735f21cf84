#include "sql_values.h"

namespace data {

namespace {
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
}

QString dateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00") : QString();
}

QString dateTimeText(const QDateTime &dt) { return dt.isValid() ? dt.toString(kDateTimeFormat) : QString(); }

QString dayStartText(const QDate &date) { return dateText(date); }

QString dayEndText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59") : QString();
}

QDate dateFromText(const QString &stored) { return QDate::fromString(stored.left(10), QStringLiteral("yyyy-MM-dd")); }

QDateTime dateTimeFromText(const QString &stored)
{
    if (stored.size() == 10)
        return QDateTime(dateFromText(stored), QTime(0, 0));
    return QDateTime::fromString(stored, kDateTimeFormat);
}

std::optional<qint64> currencyFromText(const QString &text)
{
    QString s = text.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
        negative = s.startsWith(QLatin1Char('-'));
        s.remove(0, 1);
    }
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? s : s.left(dot);
    QString frac = dot < 0 ? QString() : s.mid(dot + 1);
    if ((whole.isEmpty() && frac.isEmpty()) || frac.size() > 4 || whole.size() > 14)
        return std::nullopt;
    for (QChar ch : whole + frac)
        if (!ch.isDigit() || ch.unicode() > '9')
            return std::nullopt;
    frac = frac.leftJustified(4, QLatin1Char('0'));
    const qint64 v = (whole.isEmpty() ? 0 : whole.toLongLong()) * 10000 + frac.toLongLong();
    return negative ? -v : v;
}

QString currencyToText(qint64 v)
{
    const qint64 a = v < 0 ? -v : v;
    const qint64 frac = a % 10000;
    QString s = QString::number(a / 10000) + QLatin1Char('.');
    s += frac % 100 == 0 ? QStringLiteral("%1").arg(frac / 100, 2, 10, QLatin1Char('0'))
                         : QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0'));
    return v < 0 ? QLatin1Char('-') + s : s;
}

int monthEnd(int year, int month)
{
    switch (month) {
    case 4: case 6: case 9: case 11:
        return 30;
    case 2:
        return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 29 : 28;
    default:
        return 31;
    }
}

namespace {

// A stored date text, or NULL for an invalid date: an empty text would be refused by the
// column's format check, and an empty date box means "no date".
QVariant storedDate(const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); }

// Date or date-time text as typed or shown by a date box: "2011-6-30", "2011-06-30",
// optionally followed by a time "9:05" or "09:05:07". Invalid when it is none of these.
QDateTime parseDateTimeText(const QString &text)
{
    const QString s = text.simplified();
    const qsizetype blank = s.indexOf(QLatin1Char(' '));
    const QDate day = QDate::fromString(blank < 0 ? s : s.left(blank), QStringLiteral("yyyy-M-d"));
    if (!day.isValid())
        return {};
    if (blank < 0)
        return QDateTime(day, QTime(0, 0));
    const QString clock = s.mid(blank + 1);
    QTime time = QTime::fromString(clock, QStringLiteral("H:m:s"));
    if (!time.isValid())
        time = QTime::fromString(clock, QStringLiteral("H:m"));
    return time.isValid() ? QDateTime(day, time) : QDateTime();
}

} // namespace

QVariant toStored(const QVariant &value, FieldType type)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (type) {
    case FieldType::Date:
        if (value.typeId() == QMetaType::QDate)
            return storedDate(dateText(value.toDate()));
        if (value.typeId() == QMetaType::QDateTime)
            return storedDate(dateText(value.toDateTime().date()));
        if (value.typeId() == QMetaType::QString) {
            const QString s = value.toString().trimmed();
            if (s.isEmpty())
                return QVariant();
            const QDateTime dt = parseDateTimeText(s);
            // Text that is no date is passed on, so the file refuses it instead of it being lost.
            return dt.isValid() ? QVariant(dateText(dt.date())) : QVariant(s);
        }
        break;
    case FieldType::DateTime:
        if (value.typeId() == QMetaType::QDateTime)
            return storedDate(dateTimeText(value.toDateTime()));
        if (value.typeId() == QMetaType::QDate)
            return storedDate(dateText(value.toDate()));
        if (value.typeId() == QMetaType::QString) {
            const QString s = value.toString().trimmed();
            if (s.isEmpty())
                return QVariant();
            const QDateTime dt = parseDateTimeText(s);
            return dt.isValid() ? QVariant(dateTimeText(dt)) : QVariant(s);
        }
        break;
    case FieldType::YesNo:
        return value.toBool() ? 1 : 0;
    case FieldType::Currency:
        if (value.typeId() == QMetaType::QString) {
            const auto c = currencyFromText(value.toString());
            return c ? QVariant(*c) : QVariant();
        }
        if (value.typeId() == QMetaType::Double)
            return qint64(qRound64(value.toDouble() * 10000.0));
        return value.toLongLong();
    case FieldType::Integer:
    case FieldType::Key:
        if (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty())
            return QVariant();
        return value.toLongLong();
    case FieldType::Number:
        if (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty())
            return QVariant();
        return value.toDouble();
    case FieldType::Text:
    case FieldType::Memo:
        return value.toString();
    }
    return value;
}

QVariant fromStored(const QVariant &stored, FieldType type)
{
    if (!stored.isValid() || stored.isNull())
        return QVariant();
    switch (type) {
    case FieldType::Date: {
        const QDate d = dateFromText(stored.toString());
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case FieldType::DateTime: {
        const QDateTime dt = dateTimeFromText(stored.toString());
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case FieldType::YesNo:
        return stored.toLongLong() != 0;
    case FieldType::Currency:
    case FieldType::Integer:
    case FieldType::Key:
        return stored.toLongLong();
    case FieldType::Number:
        return stored.toDouble();
    case FieldType::Text:
    case FieldType::Memo:
        return stored.toString();
    }
    return stored;
}

} // namespace data
