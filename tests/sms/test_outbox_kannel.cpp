// From the reminder list to the SMS centre through a real Kannel: bearerbox and smsbox started
// by the test with a configuration it writes, Kannel's fakesmsc standing in for the operator's
// SMS centre. The clerk queues the listed reminders ("短信提醒"), sends them in the send
// window, finds them in "短信记录", and a second send reaches nobody twice. The text the SMS
// centre got decodes to the Chinese wording; the Kannel password is nowhere on disk.
#include "test_main.h"

#include "kannel_box.h"
#include "outbox_fixture.h"
#include "scripted_ui.h"
#include "window_run.h"

#include "listwin/db_grid.h"
#include "reminders/txgn.h"
#include "sms/outbox/kannel_sender.h"
#include "sms/outbox/outbox_settings.h"
#include "sms/outbox/send_run.h"
#include "sms/sms_log.h"
#include "sms/sms_send.h"

#include <QDirIterator>
#include <QLineEdit>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace testing;

namespace {

const QString kPassword = QStringLiteral("kannel-Pa55");

void writeOutboxSettings(const QString &folder, const QString &url)
{
    QSettings ini(folder + QStringLiteral("/sms.ini"), QSettings::IniFormat);
    ini.setValue(QStringLiteral("outbox/kind"), QStringLiteral("kannel"));
    ini.setValue(QStringLiteral("outbox/kannel_url"), url);
    ini.setValue(QStringLiteral("outbox/user"), QStringLiteral("club"));
    ini.setValue(QStringLiteral("outbox/rate_per_second"), 0);
    ini.sync();
}

// Files under a folder that hold the text.
QStringList filesHolding(const QString &folder, const QByteArray &text)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text))
            found << f.fileName();
    }
    return found;
}

void sendInWindow(platform::ScriptedUi &ui, const QString &password)
{
    ui.onModal<sms::TForm_sms_send>([password](sms::TForm_sms_send *w) {
        QCOMPARE(w->edit_user->text(), QStringLiteral("club"));
        QCOMPARE(w->edit_password->echoMode(), QLineEdit::Password);
        QTest::keyClicks(w->edit_password, password);
        w->bitbtn_sendClick();
        QVERIFY(w->edit_password->text().isEmpty());
    });
}

} // namespace

class TestOutboxKannel : public QObject {
    Q_OBJECT

private slots:
    void fromTheReminderListToTheSmsCentre()
    {
        TestDb db;
        QVERIFY(db.ok());
        KannelBox kannel(QStringLiteral("club"), kPassword);
        QVERIFY2(kannel.start(), qPrintable(kannel.problem()));
        QTemporaryDir folder;
        writeOutboxSettings(folder.path(), kannel.sendsmsUrl());
        addMember(db, {QStringLiteral("张三"), QStringLiteral("13800138000"), QStringLiteral("2027-03-10"), QString()});
        addMember(db, {QStringLiteral("李四"), QStringLiteral("+86 139-0013-9000"), QString(), QStringLiteral("1992-02-29")});
        addMember(db, {QStringLiteral("王五"), QStringLiteral("13700137000"), QStringLiteral("2027-03-01"), QString(), false});

        platform::ScriptedUi ui;
        ui.pinNow(QDateTime(kToday, QTime(9, 0)));
        reminders::TForm_txgn list;
        list.setSmsFolder(folder.path());
        QVERIFY(list.fillItems());
        list.bitbtn_txClick();
        QCOMPARE(list.dataset().recordCount(), 3);
        list.grid()->view()->selectAll();
        ui.answer(true);    // 现在发送吗？
        sendInWindow(ui, kPassword);
        list.runCommand(QStringLiteral("bitbtn_sms"));
        QCOMPARE(ui.questions.size(), 1);
        QVERIFY(ui.questions.at(0).startsWith(QStringLiteral("已加入短信发件箱 2 条。\n1 条的客户不接收短信提醒，没有加入。")));
        QCOMPARE(ui.lastText(), QStringLiteral("已发送 2 条，失败 0 条，存疑 0 条。"));

        const QList<KannelBox::Received> got = kannel.received(2);
        QCOMPARE(got.size(), 2);
        const QStringList texts = outboxColumn(db, QStringLiteral("短信内容"));
        QStringList reached;
        for (const KannelBox::Received &r : got) {
            QCOMPARE(r.coding, QStringLiteral("ucs-2"));
            reached << r.to + QLatin1Char(' ') + r.text;
        }
        reached.sort();
        const QStringList mobiles = outboxColumn(db, QStringLiteral("手机号码"));
        QStringList expected{mobiles.value(0) + QLatin1Char(' ') + texts.value(0), mobiles.value(1) + QLatin1Char(' ') + texts.value(1)};
        expected.sort();
        QCOMPARE(reached, expected);
        QCOMPARE(mobiles, (QStringList{QStringLiteral("13900139000"), QStringLiteral("13800138000")}));   // by name: li, zhang
        QVERIFY(texts.value(1).startsWith(QStringLiteral("尊敬的张三：您的爱车粤A三保险将于2027-03-10到期")));
        QVERIFY(texts.value(0).contains(QStringLiteral("2027-02-28是您的生日")));
        QCOMPARE(outboxColumn(db, QStringLiteral("状态")), (QStringList{sms::state::Sent, sms::state::Sent}));
        QVERIFY(outboxColumn(db, QStringLiteral("网关代码")).constFirst().startsWith(QStringLiteral("HTTP 202")));

        // The log shows both; a second send and a second queuing reach nobody again.
        ui.onModal<sms::TForm_sms_log>([](sms::TForm_sms_log *log) {
            QCOMPARE(log->dataset().recordCount(), 2);
            log->ComboBox_state->setCurrentText(sms::state::Sent);
            log->bitbtn_findClick();
            QCOMPARE(log->dataset().recordCount(), 2);
            log->ComboBox_state->setCurrentText(sms::state::InDoubt);
            log->bitbtn_findClick();
            QCOMPARE(log->dataset().recordCount(), 0);
        });
        sms::runSmsLog(nullptr, folder.path());
        list.runCommand(QStringLiteral("bitbtn_sms"));   // nothing new: the report, no offer to send
        QCOMPARE(ui.questions.size(), 1);
        QCOMPARE(ui.lastText(), QStringLiteral("已加入短信发件箱 0 条。\n2 条已在发件箱中（待发送、已发送或存疑），没有再加入。\n"
                                               "1 条的客户不接收短信提醒，没有加入。"));
        sendInWindow(ui, kPassword);
        sms::runSmsSend(nullptr, folder.path());
        QCOMPARE(ui.lastText(), QStringLiteral("已发送 0 条，失败 0 条，存疑 0 条。"));
        QTest::qWait(1000);
        QCOMPARE(kannel.received(3, 500).size(), 2);
        QCOMPARE(outboxRows(db).size(), 2);

        // The password was typed, used and forgotten: no file of the program's holds it.
        QVERIFY(filesHolding(folder.path(), kPassword.toUtf8()).isEmpty());
        QVERIFY(filesHolding(db.dir(), kPassword.toUtf8()).isEmpty());
    }

    // Kannel refusing the account: a definite failure, retried later; nothing reached the centre.
    void aRefusedAccountIsAFailure()
    {
        TestDb db;
        KannelBox kannel(QStringLiteral("club"), kPassword);
        QVERIFY2(kannel.start(), qPrintable(kannel.problem()));
        addMember(db, {QStringLiteral("张三"), QStringLiteral("13800138000"), QStringLiteral("2027-03-10"), QString()});
        QVERIFY(scan(db));
        QCOMPARE(queueAll(db).added, 1);
        sms::OutboxSettings settings;
        settings.kannelUrl = kannel.sendsmsUrl();
        sms::KannelSender sender(settings, QStringLiteral("club"), QStringLiteral("wrong"));
        const sms::SendOutcome outcome = sms::runOutbox(db.dm().ADO_system.handle(), sender, {});
        QVERIFY(outcome.ok);
        QCOMPARE(outcome.counts.failed, 1);
        QCOMPARE(outboxColumn(db, QStringLiteral("状态")), QStringList{sms::state::Failed});
        QVERIFY(outboxColumn(db, QStringLiteral("网关代码")).constFirst().startsWith(QStringLiteral("HTTP 403")));
        QCOMPARE(kannel.received(1, 1000).size(), 0);
    }
};

ROTAF_TEST_MAIN(TestOutboxKannel)
#include "test_outbox_kannel.moc"
