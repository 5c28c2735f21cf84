#pragma once
// The reminder scan: which members have a watched date coming due (or already past) and
// whose birthday, or a staff member's, is near. The result replaces the rows of 通用 and is
// shown through q_tongyong in the order the rows were written: member by member (by name)
// with its items in their stored order, or item by item (members by card number) when one
// item is chosen; staff birthdays follow the member birthdays.
//
// A member's row carries the member's row key in numbera (staff rows none), so that what is
// done with a listed reminder (a message queued in the SMS outbox) reaches that customer.
//
// The whole scan is a handful of set-based statements in one transaction, so a failure
// leaves the previous result in place and the members cost one pass over the index kept
// for the scan (data/schema.h), which holds the active members in name order.

#include "data/db_error.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

namespace data {
class TDm1;
}

namespace reminders {

// The item that watches birthdays (members' 出生日期 and the staff's).
constexpr int kBirthdayItem = 7;

// The member date each item watches, by the item's stored position (1-based): the binding
// is the row's place in 提醒功能初始表, never its label.
const QStringList &watchedFields();

struct ReminderItem {
    int position = 0;       // 1..10
    QString label;          // 项目
    int leadDays = 0;       // 期限; empty reads as 0
};

// The items of 提醒功能初始表 in stored order, read through q_txcsb (left closed).
// Rows beyond the ten watched dates are ignored.
QVector<ReminderItem> readReminderItems(data::TDm1 &dm, data::DbError *error = nullptr);

// This year's birthday of someone born on the given day; 29 February falls on 28 February
// in a common year. Invalid for an invalid birth date.
QDate birthdayInYear(const QDate &birth, int year);

struct ScanOptions {
    QString item;           // an item label; empty: all items
    QString person;         // a person in charge; empty: every person in charge
    QDate today;
};

// Runs the scan and opens q_tongyong on its rows; false with the database's error, 通用
// then keeps the previous result.
bool runReminderScan(data::TDm1 &dm, const QVector<ReminderItem> &items, const ScanOptions &options,
                     data::DbError *error = nullptr);

} // namespace reminders
