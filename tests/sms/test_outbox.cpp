// The SMS outbox: reminders queued once per customer, item and due date, whoever queues them
// and however often; customers who want no messages and numbers that are no mobile left out
// and counted; the text rendered as the wording window shows it; a send run through the
// gateway client library against the test gateway, every kind of answer recorded as sent,
// failed (tried again on later runs up to the limit) or in doubt (never again unasked).
#include "test_main.h"

#include "outbox_fixture.h"
#include "program_folder.h"
#include "test_gateway.h"

#include "sms/outbox/message_template.h"
#include "sms/outbox/send_run.h"
#include "sms/outbox/zq_sender.h"
#include "sms/sms_log.h"
#include "sms/sms_send.h"
#include "scripted_ui.h"

#include <QPushButton>

#include <QTcpServer>
#include <QTest>

using namespace testing;
using Answer = TestGateway::Answer;

// Registering Answer as a metatype is what lets QTest::addColumn<Answer> and QFETCH carry gateway
// answers through the data rows of eachAnswerOfTheGateway.
Q_DECLARE_METATYPE(TestGateway::Answer)

namespace {

// Each call builds a fresh ZqSender with fixed credentials and runs the whole outbox once on the
// database's system handle; a null cancel means the run cannot be cancelled, and an empty progress
// function reports nothing.
sms::SendOutcome sendAll(TestDb &db, const QString &folder, int retryLimit = 3, const std::atomic<bool> *cancel = nullptr,
                         std::function<void(const sms::SendProgress &)> progress = {})
{
    sms::ZqSender sender(folder, QStringLiteral("club"), QStringLiteral("secret"));
    sms::SendOptions options;
    options.retryLimit = retryLimit;
    options.operatorName = QStringLiteral("系统管理员");
    // The clock is pinned to 10:00 of kToday, so every recorded send time is predictable;
    // eachAnswerOfTheGateway compares 发送时间 against exactly 10:00:00.
    options.now = [] { return QDateTime(kToday, QTime(10, 0)); };
    options.cancel = cancel;
    options.progress = std::move(progress);
    return sms::runOutbox(db.dm().ADO_system.handle(), sender, options);
}

} // namespace

class TestOutbox : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY(!QTest::currentTestFailed()); }

    // Who is queued, and what the clerk is told about the others.
    void queueing_data()
    {
        addEngineColumn();
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("wants");
        QTest::addColumn<QString>("mobile");      // empty: no row
        QTest::addColumn<QString>("report");
        // Every row runs on each engine. Accepted numbers show blanks, dashes and a +86 or 0086
        // prefix dropped down to 11 digits. Ten digits, a trailing letter, full-width digits, a
        // second digit of 2 and a landline are refused. A customer who wants no messages is
        // counted apart from an unusable number, and the report gains a second line only when
        // something was left out.
        for (const data::Engine e : engines()) {
            engineRow(e, "a mobile") << "13800138000" << true << "13800138000" << "已加入短信发件箱 1 条。";
            engineRow(e, "blanks and dashes") << "138-0013 8000" << true << "13800138000" << "已加入短信发件箱 1 条。";
            engineRow(e, "+86 prefix") << "+86 13800138000" << true << "13800138000" << "已加入短信发件箱 1 条。";
            engineRow(e, "stop") << "13800138000" << false << ""
                                  << "已加入短信发件箱 0 条。\n1 条的客户不接收短信提醒，没有加入。";
            engineRow(e, "a landline") << "020-87654321" << true << ""
                                        << "已加入短信发件箱 0 条。\n1 条没有可用的手机号码，没有加入。";
            engineRow(e, "no number") << "" << true << "" << "已加入短信发件箱 0 条。\n1 条没有可用的手机号码，没有加入。";
            engineRow(e, "too short") << "1380013800" << true << "" << "已加入短信发件箱 0 条。\n1 条没有可用的手机号码，没有加入。";
            engineRow(e, "0086 prefix") << "0086-139 0013 9000" << true << "13900139000" << "已加入短信发件箱 1 条。";
            engineRow(e, "second digit 2") << "12800138000" << true << "" << "已加入短信发件箱 0 条。\n1 条没有可用的手机号码，没有加入。";
            engineRow(e, "a letter") << "1380013800x" << true << "" << "已加入短信发件箱 0 条。\n1 条没有可用的手机号码，没有加入。";
            engineRow(e, "full-width digits") << "１３８００１３８０００" << true << "" << "已加入短信发件箱 0 条。\n1 条没有可用的手机号码，没有加入。";
        }
    }
    void queueing()
    {
        QFETCH(QString, phone);
        QFETCH(bool, wants);
        QFETCH(QString, mobile);
        QFETCH(QString, report);
        QFETCH(data::Engine, engine);
        TestDb db(engine);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        QVERIFY(db.ok());
        addMember(db, {QStringLiteral("张三"), phone, QStringLiteral("2027-03-10"), QString(), wants});
        QVERIFY(scan(db));
        const sms::QueueOutcome outcome = queueAll(db);
        QVERIFY(outcome.ok);
        QCOMPARE(sms::queueReport(outcome), report);
        // When nothing is queued the outbox has no row, so the expected column is an empty list,
        // not a list holding an empty string.
        QCOMPARE(outboxColumn(db, QStringLiteral("手机号码")), mobile.isEmpty() ? QStringList() : QStringList{mobile});
        // usableMobile is checked only for customers who want messages: in the "stop" row the
        // expected mobile is empty even though the number itself is a valid mobile.
        if (wants)
            QCOMPARE(sms::usableMobile(phone), mobile);
    }

    // Queued twice, by anyone, or after it was sent or put in doubt: still one row.
    void aReminderIsQueuedOnce_data()
    {
        addEngineColumn();
        QTest::addColumn<QString>("stateBefore");
        for (const data::Engine e : engines()) {
            engineRow(e, "queued") << sms::state::Queued;
            engineRow(e, "sent") << sms::state::Sent;
            engineRow(e, "in doubt") << sms::state::InDoubt;
            engineRow(e, "failed") << sms::state::Failed;
        }
    }
    void aReminderIsQueuedOnce()
    {
        QFETCH(QString, stateBefore);
        QFETCH(data::Engine, engine);
        TestDb db(engine);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        addMember(db, {QStringLiteral("张三"), QStringLiteral("13800138000"), QStringLiteral("2027-03-10"), QString()});
        addMember(db, {QStringLiteral("李四"), QStringLiteral("13900139000"), QStringLiteral("2027-03-01"), QString()});
        QVERIFY(scan(db));
        QCOMPARE(queueAll(db).added, 2);
        // Forcing every row into the state under test shows that each state, failed included,
        // keeps a second queuing from adding a row.
        db.exec(QStringLiteral("UPDATE 短信发件箱 SET 状态 = ?"), {stateBefore});
        QVERIFY(scan(db));   // a new scan, rows of new ids
        // Queuing as a different operator shows that the duplicate check ignores who queued the
        // first time.
        TestDb::loginAs(QStringLiteral("另一个操作员"), data::permissionFields());
        const sms::QueueOutcome again = queueAll(db);
        QVERIFY(again.ok);
        QCOMPARE(again.added, 0);
        QCOMPARE(again.alreadyThere, 2);
        // Queuing again leaves existing rows untouched; it neither resets their state nor adds
        // copies.
        QCOMPARE(outboxColumn(db, QStringLiteral("状态")), (QStringList{stateBefore, stateBefore}));
        // A new due date is a new reminder.
        db.exec(QStringLiteral("UPDATE 会员资料 SET 保险截止时间 = '2027-03-20 00:00:00' WHERE 会员姓名 = '张三'"));
        QVERIFY(scan(db));
        QCOMPARE(queueAll(db).added, 1);
    }

    // The chosen rows of the list only; staff birthdays have nobody to write to.
    void chosenRowsAndStaff_data() { addEngineRows(); }
    void chosenRowsAndStaff()
    {
        QFETCH(data::Engine, engine);
        TestDb db(engine);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        addMember(db, {QStringLiteral("张三"), QStringLiteral("13800138000"), QStringLiteral("2027-03-10"), QString()});
        addMember(db, {QStringLiteral("李四"), QStringLiteral("13900139000"), QStringLiteral("2027-03-01"), QString()});
        db.exec(QStringLiteral("INSERT INTO 公司员工 (员工姓名, 出生日期) VALUES ('王五', '1980-02-27 00:00:00')"));
        QVERIFY(scan(db));
        // The scanned list rows live in 通用, with the customer's name in textc; the id of 李四's row
        // is what queueAll takes as the chosen set.
        data::Statement li(db.dm().ADO_system.handle(), QStringLiteral("SELECT id FROM 通用 WHERE textc = '李四'"));
        QVERIFY(li.step());
        const sms::QueueOutcome chosen = queueAll(db, {li.int64(0)});
        QVERIFY(chosen.ok);
        QCOMPARE(chosen.added, 1);
        QCOMPARE(outboxColumn(db, QStringLiteral("会员姓名")), QStringList{QStringLiteral("李四")});
        // With no ids, queueAll takes the whole list. 张三 is added, 李四 counts as already there, and
        // the staff birthday counts as not a customer, so each count is 1.
        const sms::QueueOutcome rest = queueAll(db);
        QCOMPARE(rest.added, 1);
        QCOMPARE(rest.alreadyThere, 1);
        QCOMPARE(rest.notCustomers, 1);
        QVERIFY(sms::queueReport(rest).contains(QStringLiteral("1 条是公司员工的生日，不发短信。")));
    }

    // The text written with the row is the wording window's preview of it; a birthday on
    // 29 February is due on the 28th in a common year.
    void theTextIsTheWordingFilledIn_data()
    {
        addEngineColumn();
        QTest::addColumn<QString>("insurance");
        QTest::addColumn<QString>("birth");
        // item is a 1-based position in the list readOutboxItems returns, hence the item - 1 at
        // the lookup below.
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("due");
        for (const data::Engine e : engines()) {
            engineRow(e, "insurance") << "2027-03-10" << "" << 3 << "2027-03-10";
            engineRow(e, "insurance past") << "2027-02-20" << "" << 3 << "2027-02-20";
            // The birthday keeps its month and day in the due year. With no 29 February in that
            // year the due date falls back to the 28th, and both the stored due date and the text
            // must show the 28th.
            engineRow(e, "29 February birthday") << "" << "1992-02-29" << 7 << "2027-02-28";
        }
    }
    void theTextIsTheWordingFilledIn()
    {
        QFETCH(QString, insurance);
        QFETCH(QString, birth);
        QFETCH(int, item);
        QFETCH(QString, due);
        QFETCH(data::Engine, engine);
        TestDb db(engine);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        addMember(db, {QStringLiteral("张三"), QStringLiteral("13800138000"), insurance, birth});
        QVERIFY(scan(db));
        QCOMPARE(queueAll(db).added, 1);
        const sms::OutboxItem wording = sms::readOutboxItems(db.dm().ADO_system.handle(), nullptr).at(item - 1);
        // The field order must follow MessageFields. The plate, club name and phone here must
        // equal what queuing filled in, or the rendered preview will not match the stored text.
        sms::MessageFields fields{QStringLiteral("张三"), QStringLiteral("粤A三"), wording.label, QDate::fromString(due, Qt::ISODate),
                                  kToday, QStringLiteral("汽车俱乐部"), QStringLiteral("020-12345678")};
        QCOMPARE(outboxColumn(db, QStringLiteral("短信内容")), QStringList{sms::renderMessage(wording.wording, fields)});
        // dateAsText gives the engine's own text form of 截止日期. The first ten characters are the
        // yyyy-MM-dd part, which makes the comparison the same on every engine.
        QCOMPARE(outboxColumn(db, QStringLiteral("substr(%1, 1, 10)").arg(db.dm().ADO_system.handle()->dateAsText(QStringLiteral("截止日期")))),
                 QStringList{due});
        QVERIFY(outboxColumn(db, QStringLiteral("短信内容")).constFirst().contains(due));
    }

    void messageCost_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("parts");
        // Worked part counts: a text with any Chinese character counts as unicode. Up to 70 such
        // characters make one part, and beyond that 67 per part: 71 and 134 (2×67) give 2 parts,
        // 135 gives 3. Latin text fits 160 in one part, and 161 gives 2. One Chinese character
        // among 100 Latin ones makes 101 unicode characters, which is over 70, so 2 parts.
        QTest::addColumn<bool>("unicode");
        QTest::newRow("empty") << QString() << 0 << false;
        QTest::newRow("70 Chinese") << QString(70, QChar(u'保')) << 1 << true;
        QTest::newRow("71 Chinese") << QString(71, QChar(u'保')) << 2 << true;
        QTest::newRow("134 Chinese") << QString(134, QChar(u'保')) << 2 << true;
        QTest::newRow("135 Chinese") << QString(135, QChar(u'保')) << 3 << true;
        QTest::newRow("160 Latin") << QString(160, QLatin1Char('a')) << 1 << false;
        QTest::newRow("161 Latin") << QString(161, QLatin1Char('a')) << 2 << false;
        QTest::newRow("one Chinese among Latin") << QString(100, QLatin1Char('a')) + QChar(u'保') << 2 << true;
    }
    void messageCost()
    {
        QFETCH(QString, text);
        QFETCH(int, parts);
        QFETCH(bool, unicode);
        const sms::MessageCost cost = sms::messageCost(text);
        QCOMPARE(cost.parts, parts);
        QCOMPARE(cost.unicode, unicode);
        // characters is the QString length, so it counts UTF-16 units, not parts or bytes.
        QCOMPARE(cost.characters, int(text.size()));
    }

    // One message, each answer of the gateway: what the row says, and whether the next run
    // sends it again.
    void eachAnswerOfTheGateway_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("sendsOnTheNextRun");
        // Any numeric answer from the gateway settles the row: 0 is Sent, and every other code,
        // even one not listed, is Failed with the code kept and a resend on the next run. A
        // dropped connection or a reply that is not an answer are both recorded InDoubt as -16,
        // and a timeout as -11; none of those is sent again.
        QTest::newRow("taken") << Answer::code(0) << sms::state::Sent << "0" << 0;
        QTest::newRow("no balance") << Answer::code(-7) << sms::state::Failed << "-7" << 1;
        QTest::newRow("refused number") << Answer::code(-9) << sms::state::Failed << "-9" << 1;
        QTest::newRow("too frequent") << Answer::code(-21) << sms::state::Failed << "-21" << 1;
        QTest::newRow("an unknown code") << Answer::code(-20) << sms::state::Failed << "-20" << 1;
        QTest::newRow("dropped after the request") << Answer::dropped() << sms::state::InDoubt << "-16" << 0;
        QTest::newRow("an answer that is no answer") << Answer::raw("<html>") << sms::state::InDoubt << "-16" << 0;
        QTest::newRow("slower than the timeout") << Answer::slow(3000) << sms::state::InDoubt << "-11" << 0;
    }
    void eachAnswerOfTheGateway()
    {
        QFETCH(Answer, answer);
        QFETCH(QString, state);
        QFETCH(QString, code);
        QFETCH(int, sendsOnTheNextRun);
        TestDb db;
        TestGateway gateway;
        ProgramFolder folder;
        // The second argument is what the timeout row's Answer::slow(3000) has to outlast.
        folder.writeSettings(gateway.port(), 1000);
        QCOMPARE(queueDue(db, {QStringLiteral("张三")}), 1);
        gateway.script("/api/send", answer);
        const sms::SendOutcome first = sendAll(db, folder.path());
        QVERIFY(first.ok);
        // done is 1 for every answer, so it counts messages whose outcome was recorded, not only
        // successes.
        QCOMPARE(first.counts.done, 1);
        QCOMPARE(outboxColumn(db, QStringLiteral("状态")), QStringList{state});
        QCOMPARE(outboxColumn(db, QStringLiteral("网关代码")), QStringList{code});
        QCOMPARE(outboxColumn(db, QStringLiteral("发送时间")), QStringList{QStringLiteral("2027-02-25 10:00:00")});
        const QList<TestGateway::Request> sent = gateway.received("/api/send");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).text("destination"), QStringLiteral("13800138000"));
        // The content the gateway received must be the stored 短信内容 itself, so what is sent is
        // exactly what the log shows.
        QCOMPARE(sent.at(0).text("content"), outboxColumn(db, QStringLiteral("短信内容")).constFirst());

        // The second run has no scripted answer. The request count grows by one only for rows left
        // Failed.
        const sms::SendOutcome second = sendAll(db, folder.path());
        QVERIFY(second.ok);
        QCOMPARE(gateway.received("/api/send").size(), 1 + sendsOnTheNextRun);
        QCOMPARE(second.counts.done, sendsOnTheNextRun);
    }

    // A failed message goes again on each run until it has been tried the limit's number of
    // times; the clerk's resend starts it afresh.
    void failedIsTriedUpToTheLimit()
    {
        TestDb db;
        TestGateway gateway;
        ProgramFolder folder;
        folder.writeSettings(gateway.port());
        QCOMPARE(queueDue(db, {QStringLiteral("张三")}), 1);
        // The retry limit is 2. Runs 1 and 2 get -7 and fail, and runs 3 and 4 find the attempt
        // count at the limit and send nothing, so exactly 2 requests arrive.
        for (int run = 1; run <= 4; ++run) {
            if (run <= 2)
                gateway.script("/api/send", Answer::code(-7));
            QVERIFY(sendAll(db, folder.path(), 2).ok);
        }
        QCOMPARE(gateway.received("/api/send").size(), 2);
        // The last field of the row is the attempt count, which stays at 2 once the limit stops
        // further tries.
        QCOMPARE(outboxRows(db), QStringList{QStringLiteral("张三|13800138000|保险到期|2027-03-10|失败|-7|2")});
        data::Statement id(db.dm().ADO_system.handle(), QStringLiteral("SELECT id FROM 短信发件箱"));
        QVERIFY(id.step());
        // requeue returns the number of rows it put back. After that, the same limit of 2 no
        // longer holds the row back, and with nothing scripted the third request ends in Sent.
        QCOMPARE(sms::requeue(db.dm().ADO_system.handle(), {id.int64(0)}, nullptr), 1);
        QVERIFY(sendAll(db, folder.path(), 2).ok);
        QCOMPARE(gateway.received("/api/send").size(), 3);
        QCOMPARE(outboxColumn(db, QStringLiteral("状态")), QStringList{sms::state::Sent});
    }

    // No connection at the login: nothing leaves, nothing changes, the next run sends.
    void noGatewayLeavesTheOutboxAsItWas()
    {
        TestDb db;
        ProgramFolder folder;
        quint16 closed = 0;
        {
            // The server listens on a free local port and closes when the block ends, which leaves
            // a port number that nothing answers on.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            closed = probe.serverPort();
        }
        folder.writeSettings(closed, 1000);
        QCOMPARE(queueDue(db, {QStringLiteral("张三")}), 1);
        const sms::SendOutcome outcome = sendAll(db, folder.path());
        QVERIFY(outcome.ok);
        // A failed login is reported through gatewayProblem while ok stays true; the run as a
        // whole did not fail.
        QVERIFY(outcome.gatewayProblem.contains(QStringLiteral("连接失败")));
        // The row is just as queuing left it: waiting to be sent, with no gateway code and zero
        // attempts.
        QCOMPARE(outboxRows(db), QStringList{QStringLiteral("张三|13800138000|保险到期|2027-03-10|待发送||0")});
        QVERIFY(sms::sendReport(outcome).contains(QStringLiteral("没有发送任何短信")));
    }

    // Cancel stops after the message under way, which is recorded; the rest stay queued.
    void cancelStopsAfterTheCurrentMessage()
    {
        TestDb db;
        TestGateway gateway;
        ProgramFolder folder;
        folder.writeSettings(gateway.port());
        QCOMPARE(queueDue(db, {QStringLiteral("甲一"), QStringLiteral("乙二"), QStringLiteral("丙三")}), 3);
        std::atomic<bool> cancel{false};
        // The progress callback sets cancel at the first report. The run checks the flag only
        // between messages, so the first message is still recorded as Sent and the other two stay
        // queued.
        const sms::SendOutcome outcome = sendAll(db, folder.path(), 3, &cancel, [&cancel](const sms::SendProgress &) { cancel = true; });
        QVERIFY(outcome.cancelled);
        QCOMPARE(outcome.counts.sent, 1);
        QCOMPARE(gateway.received("/api/send").size(), 1);
        QCOMPARE(outboxColumn(db, QStringLiteral("状态")), (QStringList{sms::state::Sent, sms::state::Queued, sms::state::Queued}));
    }

    // Rows left 发送中 by a run that never ended are in doubt at the next run and not sent.
    void sendingFoundLaterIsInDoubt()
    {
        TestDb db;
        TestGateway gateway;
        ProgramFolder folder;
        folder.writeSettings(gateway.port());
        addMember(db, {QStringLiteral("张三"), QStringLiteral("13800138000"), QStringLiteral("2027-03-10"), QString()});
        addMember(db, {QStringLiteral("李四"), QStringLiteral("13900139000"), QStringLiteral("2027-03-10"), QString()});
        QVERIFY(scan(db));
        QCOMPARE(queueAll(db).added, 2);
        // Marking 张三 as Sending with one attempt makes the row look like one a run started and
        // never finished.
        db.exec(QStringLiteral("UPDATE 短信发件箱 SET 状态 = ?, 发送次数 = 1 WHERE 会员姓名 = '张三'"), {sms::state::Sending});
        const sms::SendOutcome outcome = sendAll(db, folder.path());
        // The next run turns that row InDoubt and counts it in foundInDoubt instead of sending it.
        // Only 李四's number reaches the gateway.
        QCOMPARE(outcome.foundInDoubt, 1);
        QCOMPARE(gateway.received("/api/send").size(), 1);
        QCOMPARE(gateway.received("/api/send").at(0).text("destination"), QStringLiteral("13900139000"));
        QCOMPARE(outboxColumn(db, QStringLiteral("会员姓名 || ' ' || 状态")),
                 (QStringList{QStringLiteral("李四 ") + sms::state::Sent, QStringLiteral("张三 ") + sms::state::InDoubt}));
    }

    // "重发" of the log: a row in doubt or failed goes back to be sent after a question that
    // says what may happen; a sent row is not resent; without the flag the commands are off.
    void resendFromTheLog_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("after");
        // yes is the clerk's answer to the confirmation. A Sent row never raises a question, so
        // its yes value is not used.
        QTest::newRow("in doubt, yes") << sms::state::InDoubt << true << sms::state::Queued;
        QTest::newRow("in doubt, no") << sms::state::InDoubt << false << sms::state::InDoubt;
        QTest::newRow("failed, yes") << sms::state::Failed << true << sms::state::Queued;
        QTest::newRow("sent") << sms::state::Sent << false << sms::state::Sent;
    }
    void resendFromTheLog()
    {
        QFETCH(QString, state);
        QFETCH(bool, yes);
        QFETCH(QString, after);
        platform::ScriptedUi ui;
        TestDb db;
        QCOMPARE(queueDue(db, {QStringLiteral("张三")}), 1);
        // Three attempts is the default retry limit, so a Failed row would not go again by itself;
        // here only the resend command brings it back to Queued.
        db.exec(QStringLiteral("UPDATE 短信发件箱 SET 状态 = ?, 发送次数 = 3"), {state});
        const bool asked = state != sms::state::Sent;
        // The answer has to be queued before the window opens, because the question is asked while
        // the modal handler runs the command.
        if (asked)
            ui.answer(yes);
        // onModal registers a handler that runs when that window type opens modally; runSmsLog
        // below is what opens it.
        ui.onModal<sms::TForm_sms_log>([](sms::TForm_sms_log *log) {
            QVERIFY(log->command(QStringLiteral("bitbtn_resend"))->isEnabled());
            log->runCommand(QStringLiteral("bitbtn_resend"));
        });
        // After the handler returns, the state shows whether the resend requeued the row (yes) or
        // left it alone (no, or a Sent row).
        sms::runSmsLog(nullptr);
        QCOMPARE(outboxColumn(db, QStringLiteral("状态")), QStringList{after});
        QCOMPARE(ui.questions.size(), asked ? 1 : 0);
        if (state == sms::state::InDoubt)
            QVERIFY(ui.questions.at(0).startsWith(QStringLiteral("这条短信可能已经发出，重发后客户可能收到两次。")));
        if (!asked)
            QCOMPARE(ui.lastText(), QStringLiteral("只有“存疑”或“失败”的短信可以重发。"));

        // The new login has only the 日常业务五 permission, and the handler expects both resend and
        // send to be disabled for it.
        TestDb::loginAs(QStringLiteral("王会计"), {QStringLiteral("日常业务五")});
        ui.onModal<sms::TForm_sms_log>([](sms::TForm_sms_log *log) {
            QVERIFY(!log->command(QStringLiteral("bitbtn_resend"))->isEnabled());
            QVERIFY(!log->command(QStringLiteral("bitbtn_send"))->isEnabled());
        });
        sms::runSmsLog(nullptr);
    }

    // "发送" of the log while the log is open on the outbox: the run writes through a
    // connection of its own, and the list shows what it wrote.
    void sendFromTheLog()
    {
        platform::ScriptedUi ui;
        TestDb db;
        TestGateway gateway;
        ProgramFolder folder;
        folder.writeSettings(gateway.port());
        QCOMPARE(queueDue(db, {QStringLiteral("张三"), QStringLiteral("李四")}), 2);
        int sentShown = -1;
        // The send window's handler is registered inside the log's handler because that window
        // opens only when the log runs its send command.
        ui.onModal<sms::TForm_sms_log>([&](sms::TForm_sms_log *log) {
            ui.onModal<sms::TForm_sms_send>([](sms::TForm_sms_send *w) {
                QTest::keyClicks(w->edit_password, QStringLiteral("secret"));
                w->bitbtn_sendClick();
            });
            log->runCommand(QStringLiteral("bitbtn_send"));
            // Filtering on Sent and searching again after the send shows whether the list re-reads
            // what the send run wrote through its own connection.
            log->ComboBox_state->setCurrentText(sms::state::Sent);
            log->bitbtn_findClick();
            sentShown = log->dataset().recordCount();
        });
        sms::runSmsLog(nullptr, folder.path());
        // lastText is the summary the send window shows after the run: two sent, none failed or in
        // doubt.
        QCOMPARE(ui.lastText(), QStringLiteral("已发送 2 条，失败 0 条，存疑 0 条。"));
        QCOMPARE(sentShown, 2);
        QCOMPARE(gateway.received("/api/send").size(), 2);
        // The password typed into the send window is the one the gateway got at login.
        QCOMPARE(gateway.received("/api/login").at(0).text("password"), QStringLiteral("secret"));
    }
};

ROTAF_TEST_MAIN(TestOutbox)
#include "test_outbox.moc"
