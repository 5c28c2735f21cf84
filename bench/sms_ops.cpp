#include "sms_ops.h"
#include "must_work.h"

#include "data/dm.h"
#include "data/statement.h"
#include "platform/places.h"
#include "reminders/reminder_scan.h"
#include "sms/gateway_library.h"
#include "sms/outbox/outbox.h"
#include "sms/outbox/send_run.h"
#include "sms/outbox/zq_sender.h"
#include "test_gateway.h"

#include <QFile>
#include <QLibrary>
#include <QSettings>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <memory>

namespace bench {

namespace {

volatile qint64 sink = 0;

const QDate kToday(2027, 7, 1);
constexpr int kMessages = 1000;

void run(data::Handle *db, const QString &sql, const QVariantList &values = {})
{
    data::Statement st(db, sql, values);
    mustWork(st.ok() && st.run(), st);
}

// Every reminder of the scan listed, the outbox empty.
void listEveryReminder(data::TDm1 &dm)
{
    const auto items = reminders::readReminderItems(dm);
    mustWork(reminders::runReminderScan(dm, items, {QString(), QString(), kToday}), dm.ADO_system);
    run(dm.ADO_system.handle(), QStringLiteral("DELETE FROM 短信发件箱"));
}

// The same rows by hand: the items by label, one insert of the listed rows with their text.
void rawQueue(data::Handle *db)
{
    run(db, QStringLiteral("BEGIN IMMEDIATE"));
    run(db, QStringLiteral("CREATE TEMP TABLE raw_items AS SELECT 项目 AS label, id AS k, 短信内容 AS wording "
                           "FROM 提醒功能初始表 ORDER BY id LIMIT 10"));
    const QString phone = QStringLiteral("replace(replace(replace(replace(replace(coalesce(m.会员联系电话, ''), ' ', ''), '-', ''), "
                                         "'(', ''), ')', ''), '　', '')");
    const QString mobile = QStringLiteral("(CASE WHEN (CASE WHEN %1 GLOB '+86*' THEN substr(%1, 4) WHEN %1 GLOB '0086*' THEN "
                                          "substr(%1, 5) ELSE %1 END) GLOB '1[3-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]' "
                                          "THEN (CASE WHEN %1 GLOB '+86*' THEN substr(%1, 4) WHEN %1 GLOB '0086*' THEN substr(%1, 5) "
                                          "ELSE %1 END) END)")
                               .arg(phone);
    run(db,
        QStringLiteral("INSERT INTO 短信发件箱 (会员编号, 会员卡号, 会员姓名, 手机号码, 提醒序号, 提醒项目, 截止日期, 短信内容, 状态, "
                       "发送次数, 加入时间, 操作员) "
                       "SELECT m.id, m.会员卡号, m.会员姓名, %1, i.k, i.label, g.datea, "
                       "replace(replace(replace(replace(replace(replace(replace(i.wording, '{姓名}', coalesce(m.会员姓名, '')), "
                       "'{车牌号}', coalesce(m.车牌号, '')), '{项目}', i.label), '{日期}', substr(g.datea, 1, 10)), "
                       "'{天数}', CAST(julianday(substr(g.datea, 1, 10)) - julianday('2027-07-01') AS INTEGER)), "
                       "'{公司}', '汽车俱乐部'), '{电话}', '020-12345678'), '待发送', 0, '2027-07-01 09:00:00', '系统管理员' "
                       "FROM 通用 g JOIN raw_items i ON i.label = g.textb JOIN 会员资料 m ON m.id = g.numbera "
                       "WHERE m.短信提醒 = 1 AND %1 IS NOT NULL ON CONFLICT DO NOTHING")
            .arg(mobile));
    run(db, QStringLiteral("DROP TABLE raw_items"));
    run(db, QStringLiteral("COMMIT"));
}

// The tests' gateway answering at once, and a program folder of the bench's own pointing the
// gateway client library at it.
struct Gateway {
    testing::TestGateway gateway;
    QTemporaryDir folder;

    Gateway()
    {
        QFile::copy(platform::appLibraryDir() + QLatin1Char('/') + QLatin1String(sms::kGatewayLibraryFile),
                    folder.filePath(QLatin1String(sms::kGatewayLibraryFile)));
        QSettings ini(folder.filePath(QStringLiteral("sms.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("gateway/host"), QStringLiteral("127.0.0.1"));
        ini.setValue(QStringLiteral("gateway/port"), gateway.port());
        ini.setValue(QStringLiteral("gateway/product_id"), QStringLiteral("12345678"));
        ini.setValue(QStringLiteral("gateway/source_number"), QStringLiteral("10690012345"));
        ini.sync();
    }
};

void queueMessages(data::Handle *db)
{
    run(db, QStringLiteral("DELETE FROM 短信发件箱"));
    run(db, QStringLiteral("INSERT INTO 短信发件箱 (会员编号, 会员卡号, 会员姓名, 手机号码, 提醒序号, 提醒项目, 截止日期, 短信内容, "
                           "状态, 发送次数, 加入时间) SELECT id, 会员卡号, 会员姓名, '13800138000', 3, '保险到期', "
                           "'2027-07-10 00:00:00', '尊敬的' || 会员姓名 || '：您的爱车保险将于2027-07-10到期，请及时办理。', "
                           "'待发送', 0, '2027-07-01 09:00:00' FROM 会员资料 ORDER BY id LIMIT ?"),
        {kMessages});
}

// The same messages straight through the library: a login and a ZQ_SendMsg each, no outbox.
void rawSend(data::Handle *db, const QString &folder)
{
    QLibrary library(folder + QLatin1Char('/') + QLatin1String(sms::kGatewayLibraryFile));
    const sms::GatewayCalls calls = library.load() ? sms::lookUpGatewayCalls(library) : sms::GatewayCalls();
    if (!calls.httpLogin)
        qFatal("benchmark step failed: no gateway library in %s", qPrintable(folder));
    QSettings ini(folder + QStringLiteral("/sms.ini"), QSettings::IniFormat);
    int handle = 0;
    calls.httpLogin("127.0.0.1", ini.value(QStringLiteral("gateway/port")).toInt(), "club", "secret", "12345678", &handle);
    data::Statement rows(db, QStringLiteral("SELECT 手机号码, 短信内容 FROM 短信发件箱 ORDER BY id"));
    while (rows.step())
        sink = sink + calls.sendMsg(handle, "10690012345", rows.text(0).toUtf8().constData(), rows.text(1).toUtf8().constData(), "");
    calls.logout(handle);
}

} // namespace

QVector<Operation> smsOperations(data::TDm1 &dm)
{
    QVector<Operation> ops;
    ops.append({QStringLiteral("queue_reminders_100k"),
                [&dm] {
                    sms::QueueRequest request;
                    request.items = sms::readOutboxItems(dm.ADO_system.handle(), nullptr);
                    request.today = kToday;
                    request.now = QDateTime(kToday, QTime(9, 0));
                    request.operatorName = QStringLiteral("系统管理员");
                    request.club = QStringLiteral("汽车俱乐部");
                    request.clubPhone = QStringLiteral("020-12345678");
                    const sms::QueueOutcome outcome = sms::queueReminders(dm.ADO_system.handle(), request);
                    if (!outcome.ok)
                        qFatal("benchmark step failed: %s", qPrintable(outcome.error.detail));
                    sink = sink + outcome.added;
                },
                [&dm] { rawQueue(dm.ADO_system.handle()); },
                [&dm] { listEveryReminder(dm); }});
    auto gateway = std::make_shared<Gateway>();
    ops.append({QStringLiteral("send_1000"),
                [&dm, gateway] {
                    sms::ZqSender sender(gateway->folder.path(), QStringLiteral("club"), QStringLiteral("secret"));
                    sms::SendOptions options;
                    options.ratePerSecond = 0;
                    const sms::SendOutcome outcome = sms::runOutbox(dm.ADO_system.handle(), sender, options);
                    if (!outcome.ok || outcome.counts.sent != kMessages)
                        qFatal("benchmark step failed: %d sent", outcome.counts.sent);
                },
                [&dm, gateway] { rawSend(dm.ADO_system.handle(), gateway->folder.path()); },
                [&dm] { queueMessages(dm.ADO_system.handle()); }});
    return ops;
}

} // namespace bench
