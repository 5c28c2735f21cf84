// Several seats on one server database, as the customer editor meets them: a customer another
// seat saved or deleted while this seat was typing (the save refused with who and when, the
// typing kept, the clerk's choice), a delete of a customer another seat changed, two seats
// adding the same card number at the same moment, and a seat killed in the middle of a save.

#include "test_main.h"

#include "customers/hyzlb_edit.h"

#include "customer_fixtures.h"
#include "data/transaction.h"
#include "listwin/delete_row.h"
#include "scripted_ui.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <atomic>
#include <csignal>
#include <thread>

#ifndef SEAT_KILL_CHILD
#error "SEAT_KILL_CHILD names the child program"
#endif

using fixtures::typeInto;
using platform::ScriptedUi;

namespace {

const QDateTime kNow(QDate(2024, 5, 20), QTime(10, 30, 0));

// A second seat: its own connection to the same server database.
struct Seat {
    data::Connection connection;
    data::Dataset customers{&connection, QStringLiteral("seat_customers")};

    explicit Seat(const QString &server)
    {
        connection.setServer(server);
        expectOk(connection.open(), connection);
        customers.setSql({QStringLiteral("select * from 会员资料 "), QStringLiteral("order by 会员卡号")});
        expectOk(customers.open(), customers);
    }
    // Saves a phone number and a remark as 李四 at 09:15.
    void change(const QString &card)
    {
        expectOk(customers.locate(QStringLiteral("会员卡号"), card), customers);
        expectOk(customers.edit() && customers.setValue(QStringLiteral("会员联系电话"), QStringLiteral("222"))
                     && customers.setValue(QStringLiteral("备注"), QStringLiteral("李四的备注"))
                     && customers.setValue(QStringLiteral("操作员"), QStringLiteral("李四"))
                     && customers.setValue(QStringLiteral("操作日期"), QDateTime(QDate(2024, 5, 20), QTime(9, 15, 0)))
                     && customers.post(),
                 customers);
    }
    void remove(const QString &card)
    {
        expectOk(customers.locate(QStringLiteral("会员卡号"), card), customers);
        expectOk(customers.remove(), customers);
    }
};

QString storedText(TestDb &db, const QString &card, const QString &field)
{
    data::Statement st(db.dm().ADO_system.handle(), QStringLiteral("select \"%1\" from 会员资料 where 会员卡号 = ?").arg(field),
                       {card});
    return st.step() ? st.text(0) : QStringLiteral("(none)");
}

int count(TestDb &db, const QString &sql, const QVariantList &values = {})
{
    data::Statement st(db.dm().ADO_system.handle(), sql, values);
    return st.step() ? int(st.int64(0)) : -1;
}

QString boxText(customers::CustomerEditorWindow &w, const QString &field)
{
    auto *e = qobject_cast<QLineEdit *>(w.box(field));
    return e ? e->text() : QString();
}

} // namespace

class TestCustomerSeats : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> db;
    std::unique_ptr<ScriptedUi> ui;

    void addMember(const QString &card, const QString &name)
    {
        db->exec(QStringLiteral("insert into 会员资料 (会员卡号, 会员姓名, 客户类别, 所属区域, 性别, 会员联系电话, 备注) "
                                "values (?, ?, '会员', '东区', '男', '000', '')"),
                 {card, name});
    }

    std::unique_ptr<customers::CustomerEditorWindow> openEditor()
    {
        if (!data::TDm1::load(data::Dm1()->q_hyzlb, {QStringLiteral("select * from 会员资料 "), QStringLiteral("order by 会员卡号")}))
            qWarning("%s", qPrintable(data::Dm1()->q_hyzlb.lastError()));
        auto w = std::make_unique<customers::TForm_hyzlb_edit>();
        w->show();
        QCoreApplication::processEvents();
        return w;
    }

private slots:
    void init()
    {
        db = std::make_unique<TestDb>(data::Engine::Postgres);
        QVERIFY2(db->ok(), qPrintable(db->error()));
        ui = std::make_unique<ScriptedUi>();
        ui->pinNow(kNow);
    }
    void cleanup()
    {
        data::Dm1()->q_hyzlb.close();
        ui.reset();
        db.reset();
    }

    // Seat two saves (or deletes) the customer seat one is typing into. Seat one's save is
    // refused with who and when, nothing of seat two's is overwritten, and the clerk's choice
    // decides: read again (the typing goes), or go on (the typing stays and the next save
    // writes the typed field over seat two's change, keeping seat two's other fields).
    void savedMeanwhileBySecondSeat_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<bool>("reload");
        QTest::addColumn<QString>("question");
        const QString changed = QStringLiteral("该记录已被操作员“李四”于 2024-05-20 09:15:00 修改，您的修改没有存盘。");
        QTest::newRow("changed, read again") << false << true << changed;
        QTest::newRow("changed, go on editing") << false << false << changed;
        // Who deleted it comes from the history where the server keeps one.
        const QString gone = QStringLiteral("删除，您的修改没有存盘。");
        QTest::newRow("deleted, read again") << true << true << gone;
        QTest::newRow("deleted, go on editing") << true << false << gone;
    }
    void savedMeanwhileBySecondSeat()
    {
        QFETCH(bool, deleted);
        QFETCH(bool, reload);
        QFETCH(QString, question);
        addMember(QStringLiteral("A001"), QStringLiteral("甲"));
        addMember(QStringLiteral("A002"), QStringLiteral("乙"));
        auto w = openEditor();
        QCOMPARE(boxText(*w, QStringLiteral("会员卡号")), QStringLiteral("A001"));
        typeInto(w->box(QStringLiteral("会员联系电话")), QStringLiteral("111"));

        Seat second(db->path());
        if (deleted)
            second.remove(QStringLiteral("A001"));
        else
            second.change(QStringLiteral("A001"));

        ui->answer(reload);
        QTest::mouseClick(w->bitbtn_save, Qt::LeftButton);
        QCOMPARE(ui->questions.size(), 1);
        QVERIFY2(ui->questions.first().startsWith(QStringLiteral("该记录已被")) && ui->questions.first().contains(question),
                 qPrintable(ui->questions.first()));
        QCOMPARE(ui->texts(), ui->questions);     // the question alone
        QVERIFY(ui->errors.isEmpty());
        // Nothing of seat two's was written over.
        QCOMPARE(storedText(*db, QStringLiteral("A001"), QStringLiteral("会员联系电话")),
                 deleted ? QStringLiteral("(none)") : QStringLiteral("222"));
        if (reload) {
            QVERIFY(!data::Dm1()->q_hyzlb.isEditing());
            // The stored row in the boxes; a deleted one has left the list.
            QCOMPARE(boxText(*w, QStringLiteral("会员卡号")), deleted ? QStringLiteral("A002") : QStringLiteral("A001"));
            QCOMPARE(boxText(*w, QStringLiteral("会员联系电话")), deleted ? QStringLiteral("000") : QStringLiteral("222"));
            QCOMPARE(data::Dm1()->q_hyzlb.recordCount(), deleted ? 1 : 2);
            return;
        }
        // The typing stays.
        QCOMPARE(boxText(*w, QStringLiteral("会员联系电话")), QStringLiteral("111"));
        QVERIFY(data::Dm1()->q_hyzlb.isEditing());
        ui->clear();
        if (deleted) {
            // Still nothing to save into: told again, nothing written.
            ui->answer(false);
            QTest::mouseClick(w->bitbtn_save, Qt::LeftButton);
            QCOMPARE(ui->questions.size(), 1);
            QCOMPARE(count(*db, QStringLiteral("select count(*) from 会员资料 where 会员卡号 = 'A001'")), 0);
            return;
        }
        // The clerk has seen the change and saves the typed field over it.
        QTest::mouseClick(w->bitbtn_save, Qt::LeftButton);
        QVERIFY(ui->questions.isEmpty());
        QCOMPARE(ui->texts(), QStringList{QStringLiteral("存盘完毕！")});
        QCOMPARE(storedText(*db, QStringLiteral("A001"), QStringLiteral("会员联系电话")), QStringLiteral("111"));
        QCOMPARE(storedText(*db, QStringLiteral("A001"), QStringLiteral("备注")), QStringLiteral("李四的备注"));
    }

    // "删除" of a customer another seat changed since the list read it asks again, naming who;
    // No keeps it.
    void deletingARowChangedMeanwhile_data()
    {
        QTest::addColumn<bool>("stillDelete");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    void deletingARowChangedMeanwhile()
    {
        QFETCH(bool, stillDelete);
        addMember(QStringLiteral("A001"), QStringLiteral("甲"));
        data::Dataset &list = data::Dm1()->q_hyzlb;
        QVERIFY(data::TDm1::load(list, {QStringLiteral("select * from 会员资料 "), QStringLiteral("order by 会员卡号")}));
        QCOMPARE(list.asString(QStringLiteral("会员联系电话")), QStringLiteral("000"));
        Seat second(db->path());
        second.change(QStringLiteral("A001"));
        ui->answer(true);
        ui->answer(stillDelete);
        QCOMPARE(listwin::deleteCurrentRow(nullptr, list), stillDelete);
        QCOMPARE(ui->questions,
                 QStringList({QStringLiteral("要删除当前记录吗? "),
                              QStringLiteral("该记录已被操作员“李四”于 2024-05-20 09:15:00 修改，仍要删除吗? ")}));
        QVERIFY(ui->errors.isEmpty());
        QCOMPARE(count(*db, QStringLiteral("select count(*) from 会员资料")), stillDelete ? 0 : 1);
    }

    // Two seats add the same card number at the same moment: seat two's row is written but
    // not yet committed when seat one's check before saving looks (and finds nothing). Seat
    // one's insert waits for seat two and is then refused by the database: one row, and seat
    // one reads the check's own message with the typing kept.
    void sameCardAtTheSameMoment()
    {
        auto w = openEditor();
        QTest::mouseClick(w->bitbtn_add, Qt::LeftButton);
        typeInto(w->box(QStringLiteral("会员卡号")), QStringLiteral("A777"));
        typeInto(w->box(QStringLiteral("会员姓名")), QStringLiteral("甲"));
        qobject_cast<QLineEdit *>(w->box(QStringLiteral("所属区域")))->setText(QStringLiteral("东区"));
        fixtures::clickRadio(w->RadioButton1);

        std::atomic<bool> written{false};
        std::atomic<bool> failed{false};
        const QString server = db->path();
        std::thread second([&] {
            data::Connection c;
            c.setServer(server);
            const bool ok = c.open() && c.transaction()
                            && c.exec(QStringLiteral("insert into 会员资料 (会员卡号, 会员姓名, 客户类别) values ('A777', '乙', '会员')"));
            failed = !ok;
            written = true;
            if (!ok)
                return;
            QThread::msleep(300);
            failed = !c.commit();
        });
        while (!written)
            QThread::msleep(5);
        QTest::mouseClick(w->bitbtn_save, Qt::LeftButton);
        second.join();
        QVERIFY(!failed);
        QCOMPARE(ui->texts(), QStringList{QStringLiteral("会员卡号重复,请重新输入!")});
        QVERIFY(ui->errors.isEmpty());
        QCOMPARE(count(*db, QStringLiteral("select count(*) from 会员资料 where 会员卡号 = 'A777'")), 1);
        QCOMPARE(storedText(*db, QStringLiteral("A777"), QStringLiteral("会员姓名")), QStringLiteral("乙"));
        // The typing stays for the clerk to mend.
        QVERIFY(data::Dm1()->q_hyzlb.isEditing());
        QCOMPARE(boxText(*w, QStringLiteral("会员卡号")), QStringLiteral("A777"));
        QCOMPARE(boxText(*w, QStringLiteral("会员姓名")), QStringLiteral("甲"));
    }

    // A seat killed at a random moment of its saves (each one the customer and a service of
    // theirs in one transaction) leaves the database as before the save it was in: the
    // customer's count of saves and the services always agree, and the customer's row is
    // free for the next seat at once.
    void seatKilledMidSave()
    {
        addMember(QStringLiteral("A001"), QStringLiteral("甲"));
        db->exec(QStringLiteral("update 会员资料 set 会员联系电话 = '0'"));
        QRandomGenerator rng(20240520);
        for (int round = 0; round < 8; ++round) {
            QProcess child;
            child.start(QStringLiteral(SEAT_KILL_CHILD), {db->path(), QStringLiteral("A001")});
            QVERIFY(child.waitForStarted());
            while (!child.canReadLine())
                QVERIFY2(child.waitForReadyRead(30000), qPrintable(QString::fromUtf8(child.readAllStandardError())));
            QCOMPARE(child.readLine().trimmed(), QByteArray("ready"));
            QThread::usleep(rng.bounded(2000, 60000));
            QVERIFY2(child.state() == QProcess::Running, qPrintable(QString::fromUtf8(child.readAllStandardError())));
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished(30000));
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);

            const int saves = storedText(*db, QStringLiteral("A001"), QStringLiteral("会员联系电话")).toInt();
            QCOMPARE(count(*db, QStringLiteral("select count(*) from 服务明细表")), saves);
            // The killed seat's locks went with it.
            QVERIFY2(db->dm().ADO_system.exec(QStringLiteral("update 会员资料 set 会员联系电话 = '0' where 会员卡号 = 'A001'")),
                     qPrintable(db->dm().ADO_system.lastError()));
            db->exec(QStringLiteral("delete from 服务明细表"));
        }
    }
};

ROTAF_TEST_MAIN(TestCustomerSeats)
#include "test_customer_seats.moc"
