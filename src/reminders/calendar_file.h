#pragma once
// The reminder list as an iCalendar file (RFC 5545) that a desk calendar or a phone imports:
// one all-day event per listed due date or birthday, with the customer and the item in its
// summary and description and an alarm the item's lead time before. Each event's UID comes
// from the customer, the item and the date, so importing a later export of the same dates
// updates the events instead of adding them twice.
//
// Our own writer rather than libical: only writing is needed, and the whole of it (escaping,
// folding at 75 octets without splitting a character, CRLF) is a few dozen lines; libical's
// component tree would cost a run-time dependency and an object per property for 100,000
// events, and its folding of UTF-8 differs between its releases.

#include "data/db_error.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>

namespace data { class Handle; }

namespace reminders {

struct CalendarEvent {
    QString customerKey;    // the card number; a staff member's birthday: "公司员工" and the name
    QString customer;       // the name
    QString plate;
    QString phone;
    QString item;           // the reminder item's label (提醒项目)
    QDate due;
    int leadDays = 0;       // the item's lead time
};

// The text of a TEXT value with "\", ";", "," and line ends escaped.
QString calendarEscape(const QString &text);
// The whole file; stamp is the DTSTAMP of every event (converted to UTC). Content lines are
// folded at 75 octets, never inside a character, and end in CRLF; each UID is "<SHA-1 of the
// customer key, the item and the date in hex>@rotaf".
QByteArray calendarText(const QVector<CalendarEvent> &events, const QDateTime &stamp);

// The rows of the last reminder scan (通用, in the list's order), each with its item's lead
// time from 提醒功能初始表.
QVector<CalendarEvent> listedDueDates(data::Handle *db, data::DbError *error);

// Writes the file whole or not at all: a file written over keeps its permissions, a new one is
// private. False with the reason in Chinese.
bool writeCalendarFile(const QString &path, const QByteArray &text, QString *error);

} // namespace reminders
