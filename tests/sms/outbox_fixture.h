#pragma once
// The club of the outbox tests: members due for their insurance, the reminder scan over them,
// and the outbox queued and read back.

#include "test_db.h"

#include "data/statement.h"
#include "reminders/reminder_scan.h"
#include "sms/outbox/outbox.h"

#include <QDate>
#include <QStringList>

namespace testing {

// Today of the tests: a common year, so 29 February birthdays fall on the 28th.
inline const QDate kToday(2027, 2, 25);

struct Member {
    QString name;
    QString phone;
    QString insuranceDue;       // yyyy-MM-dd or empty
    QString birth;              // yyyy-MM-dd or empty
    bool wantsMessages = true;
};

inline qint64 addMember(TestDb &db, const Member &m)
{
    const auto date = [](const QString &d) { return d.isEmpty() ? QVariant() : QVariant(d + QStringLiteral(" 00:00:00")); };
    db.exec(QStringLiteral("INSERT INTO 会员资料 (会员卡号, 客户类别, 会员姓名, 会员联系电话, 车牌号, 保险截止时间, 出生日期, 停用, 短信提醒) "
                           "VALUES (?, '会员', ?, ?, ?, ?, ?, 0, ?)"),
            {QStringLiteral("C") + m.name, m.name, m.phone, QStringLiteral("粤A") + m.name.right(1), date(m.insuranceDue),
             date(m.birth), m.wantsMessages ? 1 : 0});
    data::Statement id(db.dm().ADO_system.handle(), QStringLiteral("SELECT max(id) FROM 会员资料"));
    return id.step() ? id.int64(0) : 0;
}

inline bool scan(TestDb &db, const QDate &today = kToday)
{
    data::DbError error;
    const auto items = reminders::readReminderItems(db.dm(), &error);
    return reminders::runReminderScan(db.dm(), items, {QString(), QString(), today}, &error);
}

inline sms::QueueOutcome queueAll(TestDb &db, const QVector<qint64> &rows = {}, const QDate &today = kToday)
{
    sms::QueueRequest request;
    request.items = sms::readOutboxItems(db.dm().ADO_system.handle(), nullptr);
    request.rows = rows;
    request.today = today;
    request.now = QDateTime(today, QTime(9, 0));
    request.operatorName = QStringLiteral("系统管理员");
    request.club = QStringLiteral("汽车俱乐部");
    request.clubPhone = QStringLiteral("020-12345678");
    return sms::queueReminders(db.dm().ADO_system.handle(), request);
}

// Members due for their insurance on 10 March, each with a mobile, scanned and queued; how
// many were queued.
inline int queueDue(TestDb &db, const QStringList &names)
{
    int n = 0;
    for (const QString &name : names)
        addMember(db, {name, QStringLiteral("1380013800%1").arg(n++), QStringLiteral("2027-03-10"), QString()});
    return scan(db) ? queueAll(db).added : -1;
}

// name|mobile|item|due day|state|code|attempts, by id.
inline QStringList outboxRows(TestDb &db)
{
    QStringList rows;
    data::Statement st(db.dm().ADO_system.handle(),
                       QStringLiteral("SELECT 会员姓名, 手机号码, 提醒项目, substr(截止日期, 1, 10), 状态, coalesce(网关代码, ''), 发送次数 "
                                      "FROM 短信发件箱 ORDER BY id"));
    while (st.step()) {
        QStringList cells;
        for (int c = 0; c < st.columnCount(); ++c)
            cells << st.text(c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

inline QStringList outboxColumn(TestDb &db, const QString &column)
{
    QStringList values;
    data::Statement st(db.dm().ADO_system.handle(), QStringLiteral("SELECT %1 FROM 短信发件箱 ORDER BY id").arg(column));
    while (st.step())
        values << st.text(0);
    return values;
}

} // namespace testing
