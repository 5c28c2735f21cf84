// Lists that follow the other seats: on the server, an open list learns of rows another seat
// saved, deleted or added as that seat's transaction commits, and shows them without moving
// the current row or touching what the clerk is typing. The other seat is a second
// connection of this process; every wait is on the notice itself.

#include "test_main.h"

#include "listwin/db_grid.h"
#include "listwin/list_window.h"

#include "data/connection.h"
#include "data/statement.h"
#include "scripted_ui.h"
#include "test_db.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace listwin;

namespace {

// The staff of the club still at work, as an editable list.
class StaffList : public ListWindow {
public:
    StaffList()
        : ListWindow(nullptr, data::Dm1()->q_change, data::Dm1()->ds_change)
    {
        ListWindowConfig c;
        c.caption = QStringLiteral("员工");
        c.commands = ListCommand::editingBar(QStringLiteral("基本资料"));
        c.columns = {GridColumn::of(QStringLiteral("员工姓名")), GridColumn::of(QStringLiteral("联系电话"))};
        c.entries = {{QStringLiteral("员工姓名")}, {QStringLiteral("联系电话"), EntryField::Kind::Line, false}};
        c.save.stamp = false;
        setUp(c);
    }
    QString cell(int row, int column) const { return grid()->view()->model()->index(row, column).data().toString(); }
    bool struckOut(int row) const
    {
        return grid()->view()->model()->index(row, 0).data(Qt::FontRole).value<QFont>().strikeOut();
    }
};

const QString kStaffList = QStringLiteral("select * from 公司员工 where 离职日期 is null");

} // namespace

class TestListFollow : public QObject {
    Q_OBJECT
private slots:
    void listsFollowOtherSeats_data();
    void listsFollowOtherSeats();
    void onlyTheServerIsFollowed_data();
    void onlyTheServerIsFollowed();
    void followsOnAfterTheListenerIsCut();
};

void TestListFollow::listsFollowOtherSeats_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("another seat saves a row") << "save";
    QTest::newRow("another seat deletes a row") << "delete";
    QTest::newRow("another seat deletes the row being typed into") << "delete current";
    QTest::newRow("another seat adds rows, one outside the list") << "add";
    QTest::newRow("another seat adds many rows in one statement") << "bulk add";
    QTest::newRow("the seat's own add is not offered again") << "own add";
}

void TestListFollow::listsFollowOtherSeats()
{
    QFETCH(QString, change);
    platform::ScriptedUi ui;
    TestDb db(data::Engine::Postgres);
    QVERIFY2(db.ok(), qPrintable(db.error()));
    for (const char *name : {"张三", "李四", "王五"})
        db.exec(QStringLiteral("insert into 公司员工 (员工姓名, 联系电话) values (?, '110')"), {QString::fromUtf8(name)});
    QVERIFY(data::TDm1::load(db.dm().q_change, {kStaffList, QStringLiteral("order by 员工姓名")}));
    StaffList w;
    w.show();
    QApplication::setActiveWindow(&w);
    data::Dataset &list = w.dataset();
    // Pinyin order: 李四, 王五, 张三.
    QCOMPARE(w.cell(0, 0), QStringLiteral("李四"));
    QCOMPARE(w.cell(2, 0), QStringLiteral("张三"));
    QLabel *hint = w.newRowsHint();
    QVERIFY(hint && !hint->isVisible());

    data::Connection other;
    other.setServer(db.path());
    QVERIFY2(other.open(), qPrintable(other.lastError()));
    const auto otherSeat = [&](const QString &sql) { QVERIFY2(other.exec(sql), qPrintable(other.lastError())); };

    if (change == QLatin1String("own add")) {
        QTest::mouseClick(w.command(QStringLiteral("bitbtn_add")), Qt::LeftButton);
        QTest::keyClicks(w.entryBox(QStringLiteral("员工姓名")), QStringLiteral("Zhao Liu"));
        QTest::mouseClick(w.command(QStringLiteral("bitbtn_save")), Qt::LeftButton);
        QCOMPARE(list.recordCount(), 4);
        // A notice after the own one, waited for: the own one has been read by then.
        otherSeat(QStringLiteral("update 公司员工 set 联系电话 = '555' where 员工姓名 = '张三'"));
        QTRY_COMPARE(w.cell(2, 1), QStringLiteral("555"));
        QVERIFY(!hint->isVisible());
        QCOMPARE(list.addedElsewhere(), 0);
        QVERIFY(ui.errors.isEmpty());
        return;
    }

    // The clerk stands on 王五 and is typing a new phone number.
    QVERIFY(list.moveTo(1));
    QTest::mouseClick(w.command(QStringLiteral("bitbtn_edit")), Qt::LeftButton);
    QCOMPARE(w.modes()->mode(), EditMode::Edit);
    auto *phone = qobject_cast<QLineEdit *>(w.entryBox(QStringLiteral("联系电话")));
    phone->setFocus();
    QTest::keyClick(phone, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(phone, QStringLiteral("13900000000"));
    const qint64 current = list.currentKey();

    if (change == QLatin1String("save")) {
        otherSeat(QStringLiteral("update 公司员工 set 联系电话 = '555' where 员工姓名 = '张三'"));
        QTRY_COMPARE(w.cell(2, 1), QStringLiteral("555"));
        QVERIFY(!list.isGone(2));
    } else if (change == QLatin1String("delete")) {
        otherSeat(QStringLiteral("delete from 公司员工 where 员工姓名 = '李四'"));
        QTRY_VERIFY(list.isGone(0));
        QVERIFY(w.struckOut(0));
        QCOMPARE(w.cell(0, 0), QStringLiteral("李四"));   // the last values read, marked
        QVERIFY(!w.struckOut(2));
        QCOMPARE(list.recordCount(), 3);
    } else if (change == QLatin1String("delete current")) {
        otherSeat(QStringLiteral("delete from 公司员工 where 员工姓名 = '王五'"));
        QTRY_VERIFY(list.isGone(1));
        QVERIFY(w.struckOut(1));
    } else if (change == QLatin1String("add")) {
        otherSeat(QStringLiteral("insert into 公司员工 (员工姓名, 离职日期) values ('钱七', '2025-01-01')"));
        otherSeat(QStringLiteral("insert into 公司员工 (员工姓名) values ('赵六')"));
        QTRY_VERIFY(hint->isVisible());
        // 钱七 has left: not a row of this list, so not offered.
        QCOMPARE(list.addedElsewhere(), 1);
        QCOMPARE(hint->accessibleName(), QStringLiteral("另有 1 条新记录,按刷新显示"));
        QCOMPARE(list.recordCount(), 3);
    } else if (change == QLatin1String("bulk add")) {
        otherSeat(QStringLiteral("insert into 公司员工 (员工姓名) select '员工' || n from generate_series(1, 600) n"));
        QTRY_VERIFY(hint->isVisible());
        QCOMPARE(hint->accessibleName(), QStringLiteral("另有 600 条新记录,按刷新显示"));
        QCOMPARE(list.recordCount(), 3);
    }

    // Neither the current row nor the typing moved.
    QCOMPARE(list.recNo(), 1);
    QCOMPARE(list.currentKey(), current);
    QCOMPARE(w.modes()->mode(), EditMode::Edit);
    QCOMPARE(phone->text(), QStringLiteral("13900000000"));
    QCOMPARE(w.grid()->view()->currentIndex().row(), 1);
    QVERIFY(ui.errors.isEmpty());
    if (change == QLatin1String("delete current"))
        return;

    // The clerk's save writes the typing and nothing of the other seat's work back.
    QTest::mouseClick(w.command(QStringLiteral("bitbtn_save")), Qt::LeftButton);
    QVERIFY(ui.errors.isEmpty());
    data::Statement phones(other.handle(), QStringLiteral("select 员工姓名, 联系电话 from 公司员工 where 员工姓名 in ('张三', '王五') order by 员工姓名"));
    QStringList stored;
    while (phones.step())
        stored << phones.text(0) + QLatin1Char('=') + phones.text(1);
    QCOMPARE(stored.join(QLatin1Char(' ')), QStringLiteral("王五=13900000000 张三=%1").arg(change == QLatin1String("save") ? "555" : "110"));

    // "刷新" in the hint shows the new rows and takes the hint away.
    if (hint->isVisible()) {
        const int added = list.addedElsewhere();
        emit hint->linkActivated(QStringLiteral("refresh"));
        QCOMPARE(list.recordCount(), 3 + added);
        QVERIFY(!hint->isVisible());
        QCOMPARE(list.value(QStringLiteral("员工姓名")).toString(), QStringLiteral("王五"));
    }
}

void TestListFollow::onlyTheServerIsFollowed_data() { addEngineRows(); }

// The file has one seat: nothing listens there, and the lists work as before.
void TestListFollow::onlyTheServerIsFollowed()
{
    QFETCH(data::Engine, engine);
    TestDb db(engine);
    QVERIFY2(db.ok(), qPrintable(db.error()));
    data::ChangeFeed &feed = db.dm().ADO_system.changes();
    QVERIFY(!feed.isListening());
    QVERIFY(data::TDm1::load(db.dm().q_change, {kStaffList, QStringLiteral("order by 员工姓名")}));
    QCOMPARE(feed.isListening(), engine == data::Engine::Postgres);
    db.dm().ADO_system.close();
    QVERIFY(!feed.isListening());
}

// The server ends the listening connection (a restart, an administrator): the seat listens
// again by itself and the list follows on.
void TestListFollow::followsOnAfterTheListenerIsCut()
{
    platform::ScriptedUi ui;
    TestDb db(data::Engine::Postgres);
    QVERIFY2(db.ok(), qPrintable(db.error()));
    db.exec(QStringLiteral("insert into 公司员工 (员工姓名, 联系电话) values ('张三', '110')"));
    QVERIFY(data::TDm1::load(db.dm().q_change, {kStaffList, QStringLiteral("order by 员工姓名")}));
    StaffList w;
    w.show();
    QCOMPARE(w.cell(0, 1), QStringLiteral("110"));

    data::Connection other;
    other.setServer(db.path());
    QVERIFY2(other.open(), qPrintable(other.lastError()));
    data::Statement cut(other.handle(), QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity "
                                                       "where datname = current_database() and application_name = 'rotaf changes'"));
    QVERIFY(cut.step());
    QVERIFY2(cut.ok(), qPrintable(cut.error()));
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            data::Statement listening(other.handle(), QStringLiteral("select count(*) from pg_stat_activity where datname = "
                                                                     "current_database() and application_name = 'rotaf changes'"));
            return listening.step() && listening.int64(0) == 1;
        }(),
        15000);
    QVERIFY(other.exec(QStringLiteral("update 公司员工 set 联系电话 = '555'")));
    QTRY_COMPARE(w.cell(0, 1), QStringLiteral("555"));
    QVERIFY(ui.errors.isEmpty());
}

ROTAF_TEST_MAIN(TestListFollow)
#include "test_list_follow.moc"
