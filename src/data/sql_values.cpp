/*
 * Converts values between what the program shows and what the database stores, by field type.
 * Dates are stored as text yyyy-MM-dd HH:mm:ss, a plain date at 00:00:00, yes/no as 0 or 1, and
 * currency as whole ten-thousandths. toStored turns a shown or typed value into that form and
 * returns nullopt for a value it refuses, which refusalText words for the operator. fromStored
 * turns a stored value back into QDate, QDateTime, bool, Money, qlonglong, double or QString, and
 * the helpers in the unnamed namespaces each read one kind of value.
 */
#include "sql_values.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace data {

namespace {
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Money in a QVariant reads as its ten-thousandths where a number is asked for (grids,
// footers, export writers) and as its text where text is.
const bool moneyConverts = [] {
    QMetaType::registerConverter<Money, qlonglong>(&Money::tenThousandths);
    QMetaType::registerConverter<Money, QString>(&Money::toText);
    return true;
}();
} // namespace

QString Money::toText() const
{
    Q_UNUSED(moneyConverts);
    return currencyToText(m_v);
}

QString dateText(const QDate &date)
{
    // An invalid date gives empty text, and a valid one gets midnight appended, as yyyy-MM-dd
    // 00:00:00.
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00") : QString();
}

QString dateTimeText(const QDateTime &dt) { return dt.isValid() ? dt.toString(kDateTimeFormat) : QString(); }

QString dayStartText(const QDate &date) { return dateText(date); }

QString dayEndText(const QDate &date)
{
    // The last second of the day, so stored texts between dayStartText and dayEndText of one date
    // take in every time of that day, since fixed-width texts compare in time order.
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59") : QString();
}

// Only the first ten characters are read, so a stored date and a stored date-time both give their
// day.
QDate dateFromText(const QString &stored) { return QDate::fromString(stored.left(10), QStringLiteral("yyyy-MM-dd")); }

QDate typedDate(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return {};
    // The usual form straight, without a format parse: a file of many lines gives it often.
    if (t.size() == 10 && t.at(4) == QLatin1Char('-') && t.at(7) == QLatin1Char('-')) {
        const auto digits = [t](int from, int count) {
            int v = 0;
            for (int i = from; i < from + count; ++i) {
                const char16_t c = t.at(i).unicode();
                if (c < u'0' || c > u'9')
                    return -1;
                v = v * 10 + (c - u'0');
            }
            return v;
        };
        const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
        if (y >= 0 && m >= 0 && d >= 0)
            return QDate::isValid(y, m, d) ? QDate(y, m, d) : QDate();
    }
    // Tried in order, and the first valid date wins; yyyyMMdd takes eight digits without
    // separators.
    static const QString formats[] = {QStringLiteral("yyyy-M-d"), QStringLiteral("yyyyMMdd"), QStringLiteral("yyyy/M/d"),
                                      QStringLiteral("yyyy.M.d")};
    const QString s = t.toString();
    for (const QString &format : formats) {
        const QDate d = QDate::fromString(s, format);
        if (d.isValid())
            return d;
    }
    return {};
}

QDateTime dateTimeFromText(const QString &stored)
{
    // A ten-character text is a date without a time and reads as midnight.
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
    // One leading sign is allowed; a second sign fails the digit check below.
    if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
        negative = s.startsWith(QLatin1Char('-'));
        s.remove(0, 1);
    }
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? s : s.left(dot);
    const QString frac = dot < 0 ? QString() : s.mid(dot + 1);
    // A lone dot or a bare sign is refused. At most 14 whole digits keeps whole times 10000 inside
    // qint64.
    if ((whole.isEmpty() && frac.isEmpty()) || whole.size() > 14)
        return std::nullopt;
    for (QChar ch : whole + frac)
        if (ch.unicode() < '0' || ch.unicode() > '9')
            return std::nullopt;
    // 12.5 gives 12 × 10000 + 5000 = 125000: the fraction is padded to four digits, and a longer
    // one is cut here and rounded below.
    qint64 v = (whole.isEmpty() ? 0 : whole.toLongLong()) * 10000 + frac.left(4).leftJustified(4, QLatin1Char('0')).toLongLong();
    if (frac.size() > 4) {
        // Half to even on the fifth decimal and what follows it.
        const int fifth = frac.at(4).unicode() - '0';
        const bool beyond = frac.mid(5).contains(QRegularExpression(QStringLiteral("[1-9]")));
        // 0.00005 stays 0.0000 because v is even, 0.00015 becomes 0.0002 because v is odd, and
        // 0.000051 goes up to 0.0001.
        if (fifth > 5 || (fifth == 5 && (beyond || v % 2 == 1)))
            ++v;
    }
    // The sign is applied after rounding, so halves round the same way for either sign.
    return negative ? -v : v;
}

QString currencyToText(qint64 v)
{
    // 125000 gives 12.50 and 123456 gives 12.3456: two decimals when the last two are zero, four
    // otherwise.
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
        // Gregorian leap years: divisible by 4 but not by 100, or divisible by 400.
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
    // simplified() collapses runs of blanks, so the first blank separates the day from the time.
    const QString s = text.simplified();
    const qsizetype blank = s.indexOf(QLatin1Char(' '));
    const QDate day = QDate::fromString(blank < 0 ? s : s.left(blank), QStringLiteral("yyyy-M-d"));
    if (!day.isValid())
        return {};
    if (blank < 0)
        return QDateTime(day, QTime(0, 0));
    const QString clock = s.mid(blank + 1);
    // Seconds are optional: H:m:s is tried first, then H:m.
    QTime time = QTime::fromString(clock, QStringLiteral("H:m:s"));
    if (!time.isValid())
        time = QTime::fromString(clock, QStringLiteral("H:m"));
    // A time part that reads as neither makes the whole text invalid instead of falling back to
    // midnight.
    return time.isValid() ? QDateTime(day, time) : QDateTime();
}

} // namespace

namespace {

bool isIntegral(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloating(const QVariant &v) { return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float; }
bool isText(const QVariant &v) { return v.typeId() == QMetaType::QString; }
bool isMoney(const QVariant &v) { return v.metaType() == QMetaType::fromType<Money>(); }

std::optional<qint64> wholeNumber(const QVariant &v)
{
    // A bool counts as 0 or 1 before the integral check.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    // Unsigned values above the qint64 maximum are refused instead of wrapping.
    if (v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::ULong) {
        const quint64 u = v.toULongLong();
        return u <= quint64(std::numeric_limits<qint64>::max()) ? std::optional<qint64>(qint64(u)) : std::nullopt;
    }
    if (isIntegral(v))
        return v.toLongLong();
    if (isFloating(v)) {
        const double d = v.toDouble();
        // Beyond 2^53 a double no longer holds every whole number.
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9007199254740992.0)
            return std::nullopt;
        return qint64(d);
    }
    if (isText(v)) {
        bool ok = false;
        // The text must hold a whole integer after trimming, so "12.0" is refused.
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<double> realNumber(const QVariant &v)
{
    double d = 0;
    // Money reads as units: 125000 ten-thousandths is 12.5.
    if (isMoney(v))
        d = double(v.value<Money>().tenThousandths()) / 10000.0;
    else if (isIntegral(v) || isFloating(v) || v.typeId() == QMetaType::Bool)
        d = v.toDouble();
    else if (isText(v)) {
        bool ok = false;
        d = v.toString().trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
    } else
        return std::nullopt;
    // Infinite or NaN results are refused.
    return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

// The largest whole amount whose ten-thousandths still fit in qint64.
constexpr qint64 kMaxUnits = std::numeric_limits<qint64>::max() / 10000;

std::optional<qint64> money(const QVariant &v)
{
    if (isMoney(v))
        return v.value<Money>().tenThousandths();
    if (isText(v))
        return currencyFromText(v.toString());
    if (isFloating(v)) {
        // The shortest text that reads back as the same double, rounded as typed text is:
        // 0.1 + 0.2 is 0.3, not 0.30000000000000004 cut at the fourth decimal.
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return std::nullopt;
        // 'f' never uses an exponent, so currencyFromText reads plain digits, and a value with
        // more than 14 whole digits is refused there.
        return currencyFromText(QString::number(d, 'f', QLocale::FloatingPointShortest));
    }
    if (isIntegral(v) || v.typeId() == QMetaType::Bool) {
        const std::optional<qint64> units = wholeNumber(v);
        // Whole numbers count as whole currency units: 12 becomes 120000.
        if (!units || *units > kMaxUnits || *units < -kMaxUnits)
            return std::nullopt;
        return *units * 10000;
    }
    return std::nullopt;
}

std::optional<QVariant> yesNo(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    if (isText(v)) {
        const QString s = v.toString().trimmed().toLower();
        // Empty text counts as no, and any text in neither list is refused.
        if (s.isEmpty() || s == QLatin1String("0") || s == QLatin1String("false") || s == QStringLiteral("否"))
            return 0;
        if (s == QLatin1String("1") || s == QLatin1String("-1") || s == QLatin1String("true") || s == QStringLiteral("是")
            || s == QStringLiteral("√"))
            return 1;
        return std::nullopt;
    }
    // -1 is how the older engine stored true.
    const std::optional<qint64> n = wholeNumber(v);
    // Any other number, such as 2, is refused.
    if (n && (*n == 0 || *n == 1 || *n == -1))
        return *n != 0 ? 1 : 0;
    return std::nullopt;
}

std::optional<QVariant> dateValue(const QVariant &v, bool withTime)
{
    // A QDate or QDateTime is converted directly, and an invalid one becomes NULL through
    // storedDate.
    if (v.typeId() == QMetaType::QDate)
        return storedDate(dateText(v.toDate()));
    if (v.typeId() == QMetaType::QDateTime)
        return storedDate(withTime ? dateTimeText(v.toDateTime()) : dateText(v.toDateTime().date()));
    if (isText(v)) {
        const QString s = v.toString().trimmed();
        // Blank text means no date and stores NULL, while text that does not parse is refused.
        if (s.isEmpty())
            return QVariant();
        const QDateTime dt = parseDateTimeText(s);
        if (!dt.isValid())
            return std::nullopt;
        // A Date column drops any typed time and stores 00:00:00 in its place.
        return QVariant(withTime ? dateTimeText(dt) : dateText(dt.date()));
    }
    return std::nullopt;
}

// A number read by parse; an empty box stores NULL.
template <typename Parse>
std::optional<QVariant> numberValue(const QVariant &v, Parse parse)
{
    if (isText(v) && v.toString().trimmed().isEmpty())
        return QVariant();
    const auto n = parse(v);
    return n ? std::optional<QVariant>(*n) : std::nullopt;
}

} // namespace

std::optional<QVariant> toStored(const QVariant &value, FieldType type)
{
    // A missing value stores NULL, except for yes/no, which stores 0 instead.
    if (!value.isValid() || value.isNull())
        return type == FieldType::YesNo ? QVariant(0) : QVariant();
    switch (type) {
    case FieldType::Date:
        return dateValue(value, false);
    case FieldType::DateTime:
        return dateValue(value, true);
    case FieldType::YesNo:
        return yesNo(value);
    case FieldType::Currency:
        return numberValue(value, money);
    case FieldType::Integer:
    case FieldType::Key:
        return numberValue(value, wholeNumber);
    case FieldType::Number:
        return numberValue(value, realNumber);
    case FieldType::Text:
    case FieldType::Memo:
        // Any value that QVariant can turn into text is accepted as text.
        if (!value.canConvert<QString>())
            return std::nullopt;
        return value.toString();
    }
    return std::nullopt;
}

QString refusalText(const QString &field, const QVariant &value, FieldType type)
{
    QString kind;
    switch (type) {
    case FieldType::Date: kind = QStringLiteral("日期"); break;
    case FieldType::DateTime: kind = QStringLiteral("日期时间"); break;
    case FieldType::YesNo: kind = QStringLiteral("是否值"); break;
    case FieldType::Currency: kind = QStringLiteral("金额"); break;
    case FieldType::Integer:
    case FieldType::Key: kind = QStringLiteral("整数"); break;
    case FieldType::Number: kind = QStringLiteral("数值"); break;
    case FieldType::Text:
    case FieldType::Memo: kind = QStringLiteral("文字"); break;
    }
    // A value with no text form is shown by its type name.
    const QString shown = value.canConvert<QString>() ? value.toString() : QString::fromLatin1(value.typeName());
    return QStringLiteral("“%1”不是有效的%2，字段“%3”未保存。").arg(shown, kind, field);
}

QVariant fromStored(const QVariant &stored, FieldType type)
{
    // NULL reads back as an invalid QVariant for every type, yes/no included.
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
        // Any nonzero stored value reads as true, so a stored -1 is true as well.
        return stored.toLongLong() != 0;
    case FieldType::Currency:
        // Wrapped as Money, so grids and writers reach the converters registered above.
        return QVariant::fromValue(Money::fromTenThousandths(stored.toLongLong()));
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
