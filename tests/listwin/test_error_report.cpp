// Failures of the database reach the operator in Chinese, with SQLite's code after the
// sentence, through the one report the frames connect: refused writes, rows and footer sums
// that cannot be read (which are marked in the grid, never left as blank cells), and the
// bulk work of the windows (整理, counts, 筛选, conversion, the reminder scan, 初始化).

#include "test_main.h"

#include "listwin/db_grid.h"
#include "listwin/list_window.h"
#include "listwin/report_error.h"

#include "admin/initialize.h"
#include "cashbook/journal.h"
#include "cashbook/xjrjz.h"
#include "customers/hyzlb.h"
#include "customers/hyzlb_fhy.h"
#include "data/db_error.h"
#include "data/session.h"
#include "data/statement.h"
#include "reminders/txgn.h"
#include "scripted_ui.h"
#include "stats/tj_windows.h"
#include "test_db.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "data/sqlite/sqlite_handle.h"

#include <sqlite3.h>

using namespace listwin;
using Kind = data::DbError::Kind;

namespace {

// A list window declared on the frame, as every list window is.
class JournalList : public ListWindow {
public:
    JournalList()
        : ListWindow(nullptr, data::Dm1()->q_xjrjz, data::Dm1()->ds_xjrjz)
    {
        ListWindowConfig c;
        c.caption = QStringLiteral("现金日记帐");
        c.commands = {ListCommand::standard(ListAction::Refresh, QStringLiteral("SpeedButton8"), QStringLiteral("刷新"))};
        c.columns = {GridColumn::of(QStringLiteral("日期")).footer(FooterKind::Count),
                     GridColumn::of(QStringLiteral("借方")).footer(FooterKind::Sum),
                     GridColumn::of(QStringLiteral("摘要"))};
        setUp(c);
    }
};

// A list on the frame: the staff, editable with their telephone in an entry panel, or a
// plain list that only deletes.
class StaffList : public ListWindow {
public:
    explicit StaffList(bool editable)
        : ListWindow(nullptr, data::Dm1()->q_change, data::Dm1()->ds_change)
    {
        ListWindowConfig c;
        c.caption = QStringLiteral("员工");
        c.commands = {ListCommand::standard(ListAction::Edit, QStringLiteral("bitbtn_edit"), QStringLiteral("编辑")),
                      ListCommand::standard(ListAction::Save, QStringLiteral("bitbtn_save"), QStringLiteral("存盘")),
                      ListCommand::standard(ListAction::Cancel, QStringLiteral("bitbtn_cancel"), QStringLiteral("取消")),
                      ListCommand::standard(ListAction::Delete, QStringLiteral("bitbtn_delete"), QStringLiteral("删除"))};
        c.columns = {GridColumn::of(QStringLiteral("员工姓名")), GridColumn::of(QStringLiteral("联系电话"))};
        if (editable)
            c.entries = {{QStringLiteral("员工姓名")}, {QStringLiteral("联系电话"), EntryField::Kind::Line, false}};
        c.save.stamp = false;
        setUp(c);
    }
};

// What stands in the database's way, and how it is lifted again.
struct Obstacle {
    std::function<void(TestDb &)> put;
    std::function<void(TestDb &)> lift;
};

sqlite3 *otherProgram = nullptr;

Obstacle obstacle(const QString &name)
{
    if (name == QLatin1String("locked"))
        // Another program in the middle of writing; the wait for it is cut to nothing.
        return {[](TestDb &db) {
                    sqlite3_busy_timeout(data::sqlite::rawOf(db.dm().ADO_system.handle()), 0);
                    QCOMPARE(sqlite3_open(db.path().toUtf8().constData(), &otherProgram), SQLITE_OK);
                    QCOMPARE(sqlite3_exec(otherProgram, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
                },
                [](TestDb &) {
                    sqlite3_exec(otherProgram, "ROLLBACK", nullptr, nullptr, nullptr);
                    sqlite3_close(otherProgram);
                    otherProgram = nullptr;
                }};
    if (name == QLatin1String("read-only"))
        // The tests run as root, whom a file's mode does not stop; the connection is made to
        // refuse writes as SQLite refuses them on a read-only file (SQLITE_READONLY).
        return {[](TestDb &db) { db.exec(QStringLiteral("PRAGMA query_only = 1")); },
                [](TestDb &db) { db.exec(QStringLiteral("PRAGMA query_only = 0")); }};
    // A rule of the file itself, refusing the change as a constraint.
    return {[](TestDb &db) {
                db.exec(QStringLiteral("create trigger refuse_update before update on 公司员工 "
                                       "begin select raise(abort, '电话号码已有人用'); end"));
                db.exec(QStringLiteral("create trigger refuse_delete before delete on 公司员工 "
                                       "begin select raise(abort, '电话号码已有人用'); end"));
            },
            [](TestDb &db) {
                db.exec(QStringLiteral("drop trigger refuse_update"));
                db.exec(QStringLiteral("drop trigger refuse_delete"));
            }};
}

// The work of a window that writes in bulk, run as its button runs it, with the answers its
// questions get.
void runBulkWork(const QString &work, TestDb &db, platform::ScriptedUi &ui)
{
    data::TDm1 &dm = db.dm();
    if (work == QLatin1String("arrange") || work == QLatin1String("cash delete")) {
        QVERIFY(cashbook::openMonth(dm.q_xjrjz, cashbook::SettlementMonth::current()));
        cashbook::TForm_xjrjz w;
        ui.answer(true);
        if (work == QLatin1String("arrange")) {
            w.bitbtn_arrangeClick();
        } else {
            ui.answer(true);   // the delete is followed by 整理, which asks too
            w.bitbtn_deleteClick();
        }
    } else if (work == QLatin1String("count")) {
        stats::TForm_tj_sex w;
        w.bitbtn_tjClick();
    } else if (work == QLatin1String("expiry")) {
        QVERIFY(data::TDm1::load(dm.q_hyzlb, {QStringLiteral("select * from 会员资料 where 客户类别='会员'"),
                                              QStringLiteral("order by 会员姓名")}));
        customers::TForm_hyzlb w;
        w.SpeedButton9Click();
    } else if (work == QLatin1String("convert")) {
        QVERIFY(data::TDm1::load(dm.q_hyzlb, {QStringLiteral("select * from 会员资料 where 客户类别='非会员'"),
                                              QStringLiteral("order by 会员姓名")}));
        customers::TForm_hyzlb_fhy w;
        ui.answer(true);
        w.N_convertClick();
    } else if (work == QLatin1String("remind")) {
        reminders::TForm_txgn w;
        w.bitbtn_txClick();
    } else if (work == QLatin1String("initialize")) {
        admin::TForm_initialize w;
        w.CheckBoxes.at(0)->setChecked(true);
        ui.answer(true);
        w.bitbtn_okClick();
    } else {
        QFAIL(qPrintable(QStringLiteral("no such work: ") + work));
    }
}

QString storedPhone(TestDb &db)
{
    data::Statement st(db.dm().ADO_system.handle(), QStringLiteral("select 联系电话 from 公司员工 where 员工姓名='张三'"));
    return st.step() ? st.text(0) : QStringLiteral("<no row>");
}

} // namespace

class TestErrorReport : public QObject {
    Q_OBJECT

private slots:
    void kindsReadInChinese_data();
    void kindsReadInChinese();
    void aRefusedWriteIsReportedWithItsCode();
    void refusedSaveAndDeleteReachTheOperator_data();
    void refusedSaveAndDeleteReachTheOperator();
    void unreadableRowsAndSumsAreMarkedAndReported();
    void aListOpensOverWhatItReads_data();
    void aListOpensOverWhatItReads();
    void aLaterChunkThatCannotBeReadIsReportedOnce();
    void lockedFileDuringBulkWorkReadsInChinese_data();
    void lockedFileDuringBulkWorkReadsInChinese();
};

void TestErrorReport::kindsReadInChinese_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("busy") << SQLITE_BUSY << "数据库正被其他程序占用，请稍后再试。";
    QTest::newRow("locked") << SQLITE_LOCKED << "数据库正被其他程序占用，请稍后再试。";
    QTest::newRow("disk full") << SQLITE_FULL << "磁盘空间已满，数据没有保存。";
    QTest::newRow("read-only file") << SQLITE_READONLY << "数据库文件是只读的，不能保存修改。";
    QTest::newRow("unique key") << SQLITE_CONSTRAINT_UNIQUE << "数据不符合数据库的要求，没有保存。";
    QTest::newRow("anything else") << SQLITE_CORRUPT << "数据库操作失败。";
}

void TestErrorReport::kindsReadInChinese()
{
    QFETCH(int, code);
    QFETCH(QString, sentence);
    platform::ScriptedUi ui;
    reportError(nullptr, data::DbError::fromSqlite(code, QStringLiteral("technical words")));
    QCOMPARE(ui.errors.size(), 1);
    const QString text = ui.errors.first();
    QVERIFY2(text.startsWith(sentence), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("technical words (SQLite %1)").arg(code)), qPrintable(text));
}

void TestErrorReport::aRefusedWriteIsReportedWithItsCode()
{
    platform::ScriptedUi ui;
    TestDb db;
    QVERIFY(db.ok());
    db.exec(QStringLiteral("insert into 公司员工 (员工姓名) values ('张三')"));
    db.exec(QStringLiteral("create trigger refuse before update on 公司员工 begin select raise(abort, 'refused'); end"));
    data::Dataset &q = db.dm().q_change;
    QVERIFY(data::TDm1::load(q, {QStringLiteral("select * from 公司员工"), QStringLiteral("order by 员工姓名")}));
    QVERIFY(q.edit());
    QVERIFY(q.setValue(QStringLiteral("联系电话"), QStringLiteral("110")));
    QVERIFY(!q.post());
    QCOMPARE(q.lastDbError().code & 0xff, SQLITE_CONSTRAINT);
    QCOMPARE(q.lastDbError().kind, Kind::Constraint);
    reportError(nullptr, q);
    QVERIFY2(ui.errors.value(0).startsWith(QStringLiteral("数据不符合数据库的要求，没有保存。")), qPrintable(ui.errors.value(0)));
    QVERIFY(ui.errors.value(0).contains(QStringLiteral("refused")));

    q.cancel();
    QVERIFY(!q.moveTo(5));
    QCOMPARE(q.lastDbError().kind, Kind::NoCurrentRow);
}

void TestErrorReport::refusedSaveAndDeleteReachTheOperator_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("editable");
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<int>("code");
    const QString busy = QStringLiteral("数据库正被其他程序占用，请稍后再试。");
    const QString readOnly = QStringLiteral("数据库文件是只读的，不能保存修改。");
    const QString constraint = QStringLiteral("数据不符合数据库的要求，没有保存。");
    QTest::newRow("save, database locked") << "locked" << "save" << true << busy << "database is locked" << SQLITE_BUSY;
    QTest::newRow("save, read-only file") << "read-only" << "save" << true << readOnly << "readonly database" << SQLITE_READONLY;
    QTest::newRow("save, constraint") << "constraint" << "save" << true << constraint << "电话号码已有人用"
                                      << SQLITE_CONSTRAINT_TRIGGER;
    QTest::newRow("delete, database locked") << "locked" << "delete" << true << busy << "database is locked" << SQLITE_BUSY;
    QTest::newRow("delete from a plain list, read-only file") << "read-only" << "delete" << false << readOnly << "readonly database"
                                            << SQLITE_READONLY;
    QTest::newRow("delete from a plain list, constraint") << "constraint" << "delete" << false << constraint << "电话号码已有人用"
                                        << SQLITE_CONSTRAINT_TRIGGER;
}

// Before, a save the database refused dropped what was typed without a word, and so did a
// refused delete: the operator saw the old row again and had no reason why.
void TestErrorReport::refusedSaveAndDeleteReachTheOperator()
{
    QFETCH(QString, obstacle);
    QFETCH(QString, command);
    QFETCH(bool, editable);
    QFETCH(QString, sentence);
    QFETCH(QString, detail);
    QFETCH(int, code);

    platform::ScriptedUi ui;
    TestDb db;
    QVERIFY(db.ok());
    db.exec(QStringLiteral("insert into 公司员工 (员工姓名, 联系电话) values ('张三', '110')"));
    QVERIFY(data::TDm1::load(db.dm().q_change, {QStringLiteral("select * from 公司员工"), QStringLiteral("order by 员工姓名")}));
    StaffList w(editable);
    w.show();
    QApplication::setActiveWindow(&w);
    auto *phone = qobject_cast<QLineEdit *>(w.entryBox(QStringLiteral("联系电话")));
    QCOMPARE(phone != nullptr, editable);

    const Obstacle o = ::obstacle(obstacle);
    if (command == QLatin1String("save")) {
        QTest::mouseClick(w.command(QStringLiteral("bitbtn_edit")), Qt::LeftButton);
        phone->setFocus();
        QTest::keyClick(phone, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(phone, QStringLiteral("119"));
        o.put(db);
        QTest::mouseClick(w.command(QStringLiteral("bitbtn_save")), Qt::LeftButton);
    } else {
        o.put(db);
        ui.answer(true);
        QTest::mouseClick(w.command(QStringLiteral("bitbtn_delete")), Qt::LeftButton);
    }

    QCOMPARE(ui.errors.size(), 1);
    const QString text = ui.errors.first();
    QVERIFY2(text.startsWith(sentence + QStringLiteral("\n\n")), qPrintable(text));
    QVERIFY2(text.contains(detail), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("(SQLite %1)").arg(code)), qPrintable(text));
    o.lift(db);
    QCOMPARE(storedPhone(db), QStringLiteral("110"));

    if (command == QLatin1String("save")) {
        // The typing is still there, and once the obstacle is gone the same save goes through.
        QCOMPARE(w.modes()->mode(), EditMode::Edit);
        QCOMPARE(phone->text(), QStringLiteral("119"));
        QTest::mouseClick(w.command(QStringLiteral("bitbtn_save")), Qt::LeftButton);
        QCOMPARE(ui.errors.size(), 1);
        QCOMPARE(storedPhone(db), QStringLiteral("119"));
    } else {
        QCOMPARE(w.dataset().recordCount(), 1);
        ui.answer(true);
        QTest::mouseClick(w.command(QStringLiteral("bitbtn_delete")), Qt::LeftButton);
        QCOMPARE(ui.errors.size(), 1);
        QCOMPARE(storedPhone(db), QStringLiteral("<no row>"));
    }
}

// Before, rows of a table that could not be read showed as blank cells and a footer sum that
// failed as an empty footer, without a word.
void TestErrorReport::unreadableRowsAndSumsAreMarkedAndReported()
{
    platform::ScriptedUi ui;
    TestDb db;
    QVERIFY(db.ok());
    db.exec(QStringLiteral("insert into 现金日记帐 (日期, 借方, 摘要) values ('2026-01-02 00:00:00', 1000000, '收款')"));
    QVERIFY(data::TDm1::load(db.dm().q_xjrjz, {QStringLiteral("select * from 现金日记帐"), QStringLiteral("order by 日期")}));
    JournalList w;
    w.show();
    QCOMPARE(w.grid()->footerText(1), QStringLiteral("100.00"));
    QVERIFY(ui.errors.isEmpty());

    db.exec(QStringLiteral("drop table 现金日记帐"));
    QVERIFY(db.dm().q_xjrjz.refresh());   // the rows are read again
    w.grid()->invalidateFooter();
    const QModelIndex cell = w.grid()->view()->model()->index(0, 2);
    QCOMPARE(cell.data().toString(), QStringLiteral("（无法读取）"));
    QCOMPARE(w.grid()->footerText(1), QStringLiteral("?"));
    QTRY_COMPARE(ui.errors.size(), 2);   // the rows once, the sum once
    for (const QString &e : ui.errors)
        QVERIFY2(e.startsWith(QStringLiteral("数据库操作失败。")) && e.contains(QStringLiteral("SQLite")), qPrintable(e));
}

void TestErrorReport::aListOpensOverWhatItReads_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("unread");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<int>("rows");
    QTest::newRow("read") << "公司员工" << int(UnreadList::DoNotOpen) << true << 1;
    QTest::newRow("unread, opens empty") << "没有这个表" << int(UnreadList::OpenEmpty) << true << 0;
    QTest::newRow("unread, does not open") << "没有这个表" << int(UnreadList::DoNotOpen) << false << 0;
}

void TestErrorReport::aListOpensOverWhatItReads()
{
    QFETCH(QString, table);
    QFETCH(int, unread);
    QFETCH(bool, opens);
    QFETCH(int, rows);
    platform::ScriptedUi ui;
    TestDb db;
    db.exec(QStringLiteral("insert into 公司员工 (员工姓名) values ('张三')"));
    data::Dataset &q = db.dm().q_change;
    int shownRows = -1;
    if (opens)
        ui.onModal<ListWindow>([&](ListWindow *w) { shownRows = w->grid()->model()->rowCount(); });
    {
        StaffList w(false);
        w.showOver({QStringLiteral("select * from ") + table, QStringLiteral("order by 员工姓名")}, {},
                   UnreadList(unread));
    }
    QCOMPARE(ui.shown.size(), opens ? 1 : 0);
    QCOMPARE(ui.errors.size(), table == QStringLiteral("公司员工") ? 0 : 1);
    if (opens)
        QCOMPARE(shownRows, rows);
    // No rows stay behind for the next window over the same query.
    QVERIFY(!q.isActive());
}

// Before, rows of a long list whose keys could not be read later (another program writing)
// showed as blank rows, and nobody was told.
void TestErrorReport::aLaterChunkThatCannotBeReadIsReportedOnce()
{
    platform::ScriptedUi ui;
    TestDb db;
    QVERIFY(db.ok());
    constexpr int kRows = 1500;     // more than the keys read for the first screen
    db.exec(QStringLiteral("begin"));
    for (int i = 0; i < kRows; ++i)
        db.exec(QStringLiteral("insert into 公司员工 (员工姓名, 联系电话) values (?, ?)"),
                {QStringLiteral("员工%1").arg(i, 4, 10, QLatin1Char('0')), QString::number(i)});
    db.exec(QStringLiteral("commit"));
    QVERIFY(data::TDm1::load(db.dm().q_change, {QStringLiteral("select * from 公司员工")}));
    StaffList w(false);
    w.show();
    QTableView *view = w.grid()->view();
    const QAbstractItemModel *model = view->model();
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("员工0000"));

    // Another program writing: it holds the lock that keeps readers out.
    sqlite3_busy_timeout(data::sqlite::rawOf(db.dm().ADO_system.handle()), 0);
    QCOMPARE(sqlite3_open(db.path().toUtf8().constData(), &otherProgram), SQLITE_OK);
    QCOMPARE(sqlite3_exec(otherProgram, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The operator scrolls down through rows not read yet, repaint after repaint.
    for (const int row : {1000, 1200, kRows - 1}) {
        view->scrollTo(model->index(row, 0));
        view->viewport()->repaint();
        QApplication::processEvents();
        QCOMPARE(model->index(row, 0).data().toString(), QStringLiteral("（无法读取）"));
    }
    QCOMPARE(model->rowCount(), kRows);
    QCOMPARE(ui.errors.size(), 1);
    QVERIFY2(ui.errors.first().startsWith(QStringLiteral("数据库正被其他程序占用，请稍后再试。\n\n")), qPrintable(ui.errors.first()));
    QVERIFY2(ui.errors.first().contains(QStringLiteral("(SQLite %1)").arg(SQLITE_BUSY)), qPrintable(ui.errors.first()));

    // Once the other program is done, the next repaint shows the rows.
    sqlite3_exec(otherProgram, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(otherProgram);
    otherProgram = nullptr;
    view->viewport()->repaint();
    QApplication::processEvents();
    QCOMPARE(model->index(1200, 0).data().toString(), QStringLiteral("员工1200"));
    QCOMPARE(model->index(kRows - 1, 1).data().toString(), QString::number(kRows - 1));
    QCOMPARE(ui.errors.size(), 1);
}

void TestErrorReport::lockedFileDuringBulkWorkReadsInChinese_data()
{
    QTest::addColumn<QString>("work");
    QTest::newRow("整理 of the cash journal") << "arrange";
    QTest::newRow("删除 in the cash journal") << "cash delete";
    QTest::newRow("统计 (a count on its own connection)") << "count";
    QTest::newRow("筛选 of the member list") << "expiry";
    QTest::newRow("将非会员转成会员") << "convert";
    QTest::newRow("提醒 (the reminder scan)") << "remind";
    QTest::newRow("初始化") << "initialize";
}

// Before, each of these showed SQLite's English text alone ("database is locked").
void TestErrorReport::lockedFileDuringBulkWorkReadsInChinese()
{
    QFETCH(QString, work);
    platform::ScriptedUi ui;
    TestDb db;
    QVERIFY(db.ok());
    data::setAccountingDate(QDate(2011, 6, 15));
    db.exec(QStringLiteral("insert into 现金日记帐 (日期, 摘要, 借方, 余额) values ('2011-06-10 00:00:00', '收入', 10000, 0)"));
    db.exec(QStringLiteral("insert into 会员资料 (会员卡号, 会员姓名, 客户类别, 级别结束日期, 停用, 操作员) values "
                           "('M1', '王一', '会员', '2000-01-01 00:00:00', 0, '甲'), "
                           "('', '王二', '非会员', null, 0, '甲')"));
    db.exec(QStringLiteral("insert into 公司员工 (员工姓名) values ('张三')"));

    const Obstacle locked = obstacle(QStringLiteral("locked"));
    locked.put(db);
    runBulkWork(work, db, ui);
    locked.lift(db);

    QVERIFY(!ui.errors.isEmpty());
    for (const QString &text : std::as_const(ui.errors)) {
        QVERIFY2(text.startsWith(QStringLiteral("数据库正被其他程序占用，请稍后再试。\n\n")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("(SQLite %1)").arg(SQLITE_BUSY)), qPrintable(text));
    }
}

ROTAF_TEST_MAIN(TestErrorReport)
#include "test_error_report.moc"
