#pragma once
// The SMS outbox: one row per customer, reminder item and due date, whoever queues it and
// however often. A row moves 待发送 -> 发送中 -> 已发送 or 失败; one found 发送中 when no send
// run is under way (the program was killed, the connection dropped mid-request) becomes 存疑
// and is never sent again unless the clerk says so.

#include "data/db_error.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>

namespace data {
class Handle;
}

namespace sms {

namespace state {
inline const QString Queued = QStringLiteral("待发送");
inline const QString Sending = QStringLiteral("发送中");
inline const QString Sent = QStringLiteral("已发送");
inline const QString Failed = QStringLiteral("失败");
inline const QString InDoubt = QStringLiteral("存疑");
} // namespace state

// A reminder item as the outbox needs it: its place in 提醒功能初始表, label and wording.
struct OutboxItem {
    int position = 0;
    QString label;
    QString wording;
};

// Reads the items of 提醒功能初始表 in stored order (the first ten).
QVector<OutboxItem> readOutboxItems(data::Handle *db, data::DbError *error);

struct QueueRequest {
    QVector<OutboxItem> items;
    QVector<qint64> rows;       // rows of the reminder result (通用 ids); empty: all of them
    QDate today;
    QDateTime now;
    QString operatorName;
    QString club;               // 公司信息: 公司名称 and 联系电话
    QString clubPhone;
};

struct QueueOutcome {
    bool ok = false;
    data::DbError error;
    int added = 0;
    int alreadyThere = 0;       // queued, sent or in doubt before
    int declined = 0;           // customers who want no messages
    int noMobile = 0;           // no usable mobile number
    int notCustomers = 0;       // staff birthdays: no customer to write to
};

// Queues the listed reminders of the last reminder scan (all rows, or the given ones) in one
// transaction on the connection; the text is written with each row.
QueueOutcome queueReminders(data::Handle *db, const QueueRequest &request);

// The clerk's account of a queuing: what was added and what was left out and why.
QString queueReport(const QueueOutcome &outcome);

// Rows left 发送中 by a run that did not end become 存疑; how many.
int markInDoubt(data::Handle *db, data::DbError *error);

// The clerk's resend of rows in doubt or failed: back to 待发送 with their attempts
// forgotten. Rows in another state are left. How many were put back, -1 on failure.
int requeue(data::Handle *db, const QVector<qint64> &ids, data::DbError *error);

// A mobile number as the outbox sends it: blanks, dashes and brackets dropped, a +86 or 0086
// country prefix taken off; empty unless eleven digits of a Chinese mobile remain.
QString usableMobile(const QString &phone);
// The same as an SQL expression over a column, for queuing in one statement.
QString usableMobileSql(const QString &column);

} // namespace sms
