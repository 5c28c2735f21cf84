#include "calendar_file.h"

#include "data/sql_values.h"
#include "data/statement.h"
#include "platform/whole_file.h"

#include <QCryptographicHash>
#include <QHash>

#include <string>
#include <string_view>

namespace reminders {

namespace {

const QString kStaffKey = QStringLiteral("公司员工");

} // namespace

namespace {

bool plainText(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || u == '\\' || u == ';' || u == ',')
            return false;
    }
    return true;
}

} // namespace

QString calendarEscape(const QString &text)
{
    // Most names and items need nothing: they are handed back as they are.
    if (plainText(text))
        return text;
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case ';': out += QLatin1String("\\;"); break;
        case ',': out += QLatin1String("\\,"); break;
        case '\r':
            // CRLF or a lone CR is one line end.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out += QLatin1String("\\n");
            break;
        case '\n': out += QLatin1String("\\n"); break;
        default:
            // Other control characters are not allowed in a TEXT value.
            if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
                out += c;
        }
    }
    return out;
}

namespace {

// The file is built in a std::string: appending a few bytes at a time is what it does a
// million times, and std::string does that inline.
using Bytes = std::string;

void add(Bytes &out, const QByteArray &bytes) { out.append(bytes.constData(), size_t(bytes.size())); }

void fold(Bytes &out, std::string_view line)
{
    size_t start = 0;
    size_t room = 75;       // a continuation line's leading space counts
    while (line.size() - start > room) {
        size_t end = start + room;
        // Back off to the first byte of a character: continuation bytes are 10xxxxxx.
        while (end > start && (uchar(line[end]) & 0xC0) == 0x80)
            --end;
        out.append(line.data() + start, end - start);
        out.append("\r\n ", 3);
        start = end;
        room = 74;
    }
    out.append(line.data() + start, line.size() - start);
    out.append("\r\n", 2);
}

// yyyyMMdd (or yyyy-MM-dd) without a formatter: a hundred thousand events ask for three each.
template <typename Out>
void appendDate(Out &out, const QDate &d, bool dashes = false)
{
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    const char text[10] = {char('0' + y / 1000 % 10), char('0' + y / 100 % 10), char('0' + y / 10 % 10),
                           char('0' + y % 10),        '-',                       char('0' + m / 10),
                           char('0' + m % 10),        '-',                       char('0' + day / 10),
                           char('0' + day % 10)};
    if (dashes) {
        out.append(text, 10);
        return;
    }
    out.append(text, 4);
    out.append(text + 5, 2);
    out.append(text + 8, 2);
}

void appendUid(Bytes &out, const QByteArray &key, const QByteArray &item, const QDate &due)
{
    QByteArray data;
    data.reserve(key.size() + item.size() + 10);
    data += key;
    data += '\x1f';
    data += item;
    data += '\x1f';
    appendDate(data, due);
    add(out, QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex());
    out += "@rotaf";
}

// A property whose value is TEXT, folded.
void appendText(Bytes &out, Bytes &line, std::string_view name, std::string_view escapedValue)
{
    line.assign(name);
    line += escapedValue;
    fold(out, line);
}

} // namespace

QByteArray calendarText(const QVector<CalendarEvent> &events, const QDateTime &stamp)
{
    Bytes out;
    out.reserve(256 + size_t(events.size()) * 600);
    const std::string dtstamp =
        "DTSTAMP:" + stamp.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toStdString() + "\r\n";
    out += "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Ostrivel//rotaf//ZH\r\nCALSCALE:GREGORIAN\r\n"
           "METHOD:PUBLISH\r\n";
    fold(out, ("X-WR-CALNAME:" + calendarEscape(QStringLiteral("提醒功能清单"))).toStdString());
    // The description's labels, each after an escaped line end.
    const std::string customerLabel = QStringLiteral("DESCRIPTION:客户：").toStdString();
    const std::string itemLabel = QStringLiteral("\\n提醒项目：").toStdString();
    const std::string dueLabel = QStringLiteral("\\n截止日期：").toStdString();
    const std::string plateLabel = QStringLiteral("\\n车牌号：").toStdString();
    const std::string phoneLabel = QStringLiteral("\\n联系电话：").toStdString();
    // The ten items' texts are made once, not once per event.
    struct ItemText {
        QByteArray raw;
        std::string escaped;
    };
    QHash<QString, ItemText> items;
    Bytes line;
    Bytes summary;
    for (const CalendarEvent &e : events) {
        if (!e.due.isValid())
            continue;
        auto item = items.find(e.item);
        if (item == items.end())
            item = items.insert(e.item, {e.item.toUtf8(), calendarEscape(e.item).toStdString()});
        const QByteArray key = e.customerKey.toUtf8();

        out += "BEGIN:VEVENT\r\nUID:";
        appendUid(out, key, item->raw, e.due);
        out += "\r\n";
        out += dtstamp;
        out += "DTSTART;VALUE=DATE:";
        appendDate(out, e.due);
        out += "\r\nDTEND;VALUE=DATE:";
        appendDate(out, e.due.addDays(1));
        out += "\r\n";
        summary.clear();
        add(summary, calendarEscape(e.customer).toUtf8());
        const size_t nameEnd = summary.size();
        summary += ' ';
        summary += item->escaped;
        appendText(out, line, "SUMMARY:", summary);

        line.assign(customerLabel);
        line.append(summary, 0, nameEnd);
        if (!e.customerKey.startsWith(kStaffKey)) {
            line += ' ';
            add(line, calendarEscape(e.customerKey).toUtf8());
        }
        line += itemLabel;
        line += item->escaped;
        line += dueLabel;
        appendDate(line, e.due, true);
        if (!e.plate.isEmpty()) {
            line += plateLabel;
            add(line, calendarEscape(e.plate).toUtf8());
        }
        if (!e.phone.isEmpty()) {
            line += phoneLabel;
            add(line, calendarEscape(e.phone).toUtf8());
        }
        fold(out, line);
        appendText(out, line, "CATEGORIES:", item->escaped);
        out += "TRANSP:TRANSPARENT\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\n";
        appendText(out, line, "DESCRIPTION:", summary);
        out += "TRIGGER:-P";
        out += std::to_string(std::max(0, e.leadDays));
        out += "D\r\nEND:VALARM\r\nEND:VEVENT\r\n";
    }
    out += "END:VCALENDAR\r\n";
    return QByteArray(out.data(), qsizetype(out.size()));
}

namespace {

// "yyyy-MM-dd HH:mm:ss" read by its digits; anything else through the general reading.
QDate storedDate(const QString &text)
{
    const auto digit = [&](int i) { return text.at(i).unicode() - '0'; };
    const auto digits = [&] {
        for (const int i : {0, 1, 2, 3, 5, 6, 8, 9})
            if (digit(i) < 0 || digit(i) > 9)
                return false;
        return true;
    };
    if (text.size() >= 10 && text.at(4) == QLatin1Char('-') && text.at(7) == QLatin1Char('-') && digits()) {
        const QDate d(digit(0) * 1000 + digit(1) * 100 + digit(2) * 10 + digit(3), digit(5) * 10 + digit(6),
                      digit(8) * 10 + digit(9));
        if (d.isValid())
            return d;
    }
    return data::fromStored(text, data::FieldType::Date).toDate();
}

} // namespace

QVector<CalendarEvent> listedDueDates(data::Handle *db, data::DbError *error)
{
    QVector<CalendarEvent> events;
    QHash<QString, int> leads;
    {
        data::Statement st(db, QStringLiteral("select 项目, 期限 from 提醒功能初始表"));
        while (st.step())
            leads.insert(st.text(0), int(st.int64(1)));
        if (!st.ok()) {
            if (error)
                *error = st.dbError();
            return {};
        }
    }
    data::Statement st(db, QStringLiteral("select texta, textb, textc, textd, textf, datea from 通用 order by id"));
    while (st.step()) {
        CalendarEvent e;
        e.customer = st.text(2);
        e.customerKey = st.text(0) == kStaffKey ? kStaffKey + QLatin1Char(' ') + e.customer : st.text(0);
        e.item = st.text(1);
        e.plate = st.text(3);
        e.phone = st.text(4);
        e.due = storedDate(st.text(5));
        e.leadDays = leads.value(e.item);
        events.append(std::move(e));
    }
    if (!st.ok()) {
        if (error)
            *error = st.dbError();
        return {};
    }
    return events;
}

bool writeCalendarFile(const QString &path, const QByteArray &text, QString *error)
{
    return platform::writeWholeFile(path, [&](QIODevice &file, QString *) { return file.write(text) == text.size(); }, error);
}

} // namespace reminders
