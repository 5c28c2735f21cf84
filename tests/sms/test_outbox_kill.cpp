// A send run killed while a message is on its way: the child process has marked the row
// 发送中 and sent the request, the gateway has not answered, the test kills the child. The
// row is found 发送中, becomes 存疑 at the next run and is not sent a second time; the rows
// after it are sent.
#include "test_main.h"

#include "outbox_fixture.h"
#include "program_folder.h"
#include "test_gateway.h"

#include "sms/outbox/send_run.h"
#include "sms/outbox/zq_sender.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <csignal>

#ifndef OUTBOX_KILL_CHILD
#error "OUTBOX_KILL_CHILD names the child program"
#endif

using namespace testing;
using Answer = TestGateway::Answer;

class TestOutboxKill : public QObject {
    Q_OBJECT

private slots:
    void killedWhileSending()
    {
        TestDb db;
        QVERIFY(db.ok());
        TestGateway gateway;
        ProgramFolder folder;
        folder.writeSettings(gateway.port(), 60000);
        addMember(db, {QStringLiteral("张三"), QStringLiteral("13800138000"), QStringLiteral("2027-03-10"), QString()});
        addMember(db, {QStringLiteral("李四"), QStringLiteral("13900139000"), QStringLiteral("2027-03-11"), QString()});
        QVERIFY(scan(db));
        QCOMPARE(queueAll(db).added, 2);
        gateway.script("/api/send", Answer::slow(60000));
        db.dm().ADO_system.release();   // the child has the file (and its lock) to itself

        QProcess child;
        child.start(QStringLiteral(OUTBOX_KILL_CHILD), {db.path(), folder.path()});
        QVERIFY(child.waitForStarted());
        QVERIFY(child.waitForReadyRead(30000));
        QCOMPARE(child.readLine().trimmed(), QByteArray("ready"));
        QElapsedTimer t;
        t.start();
        while (gateway.received("/api/send").isEmpty() && t.elapsed() < 30000 && child.state() == QProcess::Running)
            QThread::msleep(10);
        QVERIFY2(!gateway.received("/api/send").isEmpty(), qPrintable(QString::fromUtf8(child.readAllStandardError())));
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        QVERIFY(db.dm().ADO_system.open());
        // Queued in the list's order, by name: 李四 before 张三.
        QCOMPARE(outboxColumn(db, QStringLiteral("会员姓名 || ' ' || 状态")),
                 (QStringList{QStringLiteral("李四 ") + sms::state::Sending, QStringLiteral("张三 ") + sms::state::Queued}));
        sms::ZqSender sender(folder.path(), QStringLiteral("club"), QStringLiteral("secret"));
        sms::SendOptions options;
        const sms::SendOutcome next = sms::runOutbox(db.dm().ADO_system.handle(), sender, options);
        QVERIFY(next.ok);
        QCOMPARE(next.foundInDoubt, 1);
        QCOMPARE(outboxColumn(db, QStringLiteral("会员姓名 || ' ' || 状态")),
                 (QStringList{QStringLiteral("李四 ") + sms::state::InDoubt, QStringLiteral("张三 ") + sms::state::Sent}));
        const QList<TestGateway::Request> sent = gateway.received("/api/send");
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0).text("destination"), QStringLiteral("13900139000"));
        QCOMPARE(sent.at(1).text("destination"), QStringLiteral("13800138000"));
    }
};

ROTAF_TEST_MAIN(TestOutboxKill)
#include "test_outbox_kill.moc"
