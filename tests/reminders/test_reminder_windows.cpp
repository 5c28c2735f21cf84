// The reminder windows: the lead-time list and its editor (checks, messages, the stamp,
// Enter, return after a refused save), the reminder list (both lists, the empty start, the
// scan from its button, colours by date, gates, a staff row's double-click) and the
// reminder after login through the main window.

#include "test_main.h"

#include "reminders/txcsb.h"
#include "reminders/txcsb_edit.h"
#include "reminders/txcsb_sms.h"
#include "reminders/txgn.h"

#include "app/due_board.h"
#include "app/mainform.h"
#include "reminders/due_counts.h"
#include "customers/hyzlb_edit.h"
#include "app/wiring.h"
#include "data/dm.h"
#include "data/session.h"
#include "data/sql_values.h"
#include "data/statement.h"
#include "listwin/db_grid.h"
#include "operators/enter.h"
#include "scripted_ui.h"
#include "test_db.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using platform::ScriptedUi;
using reminders::TForm_txcsb;
using reminders::TForm_txcsb_edit;
using reminders::TForm_txgn;

namespace {

// Fixed day that every pinned clock and every test date is built from, so offsets such as
// addDays(-1) give the same colours and counts on each run; the board rows below treat it as a
// Tuesday, which puts the week's Sunday five days later.
const QDate kToday(2027, 6, 15);

// Reads the first column of the first row straight from the system connection, bypassing the
// windows' datasets, so assertions see what was written to the table rather than what a grid
// shows. With no row it returns an invalid QVariant, which toInt() reads as 0 and toString() as
// empty.
QVariant stored(TestDb &db, const QString &sql, const QVariantList &values = {})
{
    data::Statement st(db.dm().ADO_system.handle(), sql, values);
    return st.step() ? st.value(0) : QVariant();
}

// The field is spliced into the column list by arg(), so it must be a column of 会员资料 holding a
// date; each member gets 客户类别 '会员', and an empty person stores NULL in 责任人 rather than an empty
// string.
void addMember(TestDb &db, const QString &card, const QString &name, const QString &field, const QDate &date,
               const QString &person = QString())
{
    db.exec(QStringLiteral("insert into 会员资料 (会员卡号, 会员姓名, 客户类别, 责任人, %1) values (?, ?, '会员', ?, ?)").arg(field),
            {card, name, person.isEmpty() ? QVariant() : QVariant(person), data::dateText(date)});
}

// Staff rows carry only a name and a birth date; they fill the person list of the reminder list
// and take part in the birthday item.
void addStaff(TestDb &db, const QString &name, const QDate &birth)
{
    db.exec(QStringLiteral("insert into 公司员工 (员工姓名, 出生日期) values (?, ?)"), {name, data::dateText(birth)});
}

// Collects the texts in index order, so comparisons check the order of entries as well as their
// contents.
QStringList itemsOf(const QComboBox *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

// Item labels in id order, the order both windows are expected to follow; the tests take index 2
// as the row with id 3, the one they update and read back by id.
QStringList labels(TestDb &db)
{
    QStringList l;
    data::Statement st(db.dm().ADO_system.handle(), QStringLiteral("select 项目 from 提醒功能初始表 order by id"));
    while (st.step())
        l << st.text(0);
    return l;
}

// The single click makes the row current before the double click, and the handlers act on the
// current record; the member-row test relies on this to open the second row rather than the first.
void doubleClickRow(listwin::DbGrid *grid, int row)
{
    QTableView *view = grid->view();
    const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

// Logs in as the first operator with an empty password.
void scriptLogin(ScriptedUi &ui)
{
    // Registers a handler for the next login dialog: it selects the administrator entry by its
    // text, calls ComboBox1Change with that index as the dialog's change handler would be, and
    // confirms with the empty password.
    ui.onModal<operators::TForm_Enter>([](operators::TForm_Enter *login) {
        login->operatorList()->setCurrentIndex(login->operatorList()->findText(QStringLiteral("系统管理员")));
        login->ComboBox1Change(login->operatorList()->currentIndex());
        login->bitbtn_okClick();
    });
}

} // namespace

// Each private slot is one QtTest case; a slot ending in _data supplies the rows for the case of
// the same name.
class TestReminderWindows : public QObject {
    Q_OBJECT

private slots:
    void leadTimeListShowsTheRowsInStoredOrder();
    void leadTimeSave_data();
    void leadTimeSave();
    void returnAfterARefusedSaveKeepsTheStoredValue();
    void reminderListStartsEmptyWithBothLists();
    void scanFromTheWindow();
    void allTakesAListBackToNoChoice_data();
    void allTakesAListBackToNoChoice();
    void rowColours_data();
    void rowColours();
    void gates_data();
    void gates();
    void doubleClickOnAStaffRowOpensNothing();
    void doubleClickOnAMemberRowShowsTheRecord();
    void reminderAfterLogin_data();
    void reminderAfterLogin();
    void messageWording();
    void dueBoardCounts_data();
    void dueBoardCounts();
    void dueBoardOpensTheReminderListOnItsItem();
};

// The lead-time list must keep stored id order: id 3 is renamed to sort first alphabetically and
// must still come third. A title click must neither set a sort mark nor rewrite the query, the
// list has no print command, and its dataset is closed once the window returns.
void TestReminderWindows::leadTimeListShowsTheRowsInStoredOrder()
{
    ScriptedUi ui;
    TestDb db;
    // A label renamed to sort first stays on its row.
    db.exec(QStringLiteral("update 提醒功能初始表 set 项目 = 'A 保险' where id = 3"));
    QStringList shown;
    QStringList titles;
    QString footer;
    bool sorted = true;
    ui.onModal<TForm_txcsb>([&](TForm_txcsb *w) {
        data::Dataset &q = w->dataset();
        for (q.first(); !q.eof(); q.next())
            shown << q.asString(QStringLiteral("项目"));
        for (int c = 0; c < w->grid()->columnCount(); ++c)
            titles << w->grid()->column(c).title();
        // The two footer cells are joined, so the expected text is the caption followed by the
        // count of the ten fixture rows.
        footer = w->grid()->footerText(0) + w->grid()->footerText(1);
        w->grid()->titleClick(0, false);
        // Counts as sorted if the title click left any sort mark or changed the dataset's SQL in
        // any way.
        sorted = !w->grid()->sortMarking().marks().isEmpty() || q.sqlText() != QStringLiteral("select * from 提醒功能初始表");
        QVERIFY(!w->command(QStringLiteral("bitbtn_print")));
        QCOMPARE(w->windowTitle(), QStringLiteral("提醒功能初始表"));
        QCOMPARE(w->exportName(), QStringLiteral("提醒功能初始表"));
    });
    // The handler registered above runs inside this modal call, so every value it captured is
    // ready once the call returns.
    reminders::runReminderSettings(nullptr);
    QCOMPARE(ui.shown, QStringList{QStringLiteral("reminders::TForm_txcsb")});
    QCOMPARE(shown, labels(db));
    QCOMPARE(shown.at(2), QStringLiteral("A 保险"));
    QCOMPARE(titles, QStringList({QStringLiteral("提醒项目"), QStringLiteral("提前提醒单位(天)"), QStringLiteral("备注")}));
    QCOMPARE(footer, QStringLiteral("记录数10"));
    QVERIFY(!sorted);
    QVERIFY(!db.dm().q_txcsb.isActive());
}

// "<keep>" means the field is not cleared and the stored value is saved as it is. The number edit
// refuses a keystroke that would break its rules: "-5" loses the minus and stores 5; "5001" stores
// 500 because the final 1 would pass 5000, while "5000" itself is accepted; "9999" stops at 999.
// Zero, an empty field and a stored negative are all refused.
void TestReminderWindows::leadTimeSave_data()
{
    QTest::addColumn<QVariant>("before");    // stored lead time
    QTest::addColumn<QString>("typed");      // keystrokes after clearing; "<enter>" saves by Enter
    QTest::addColumn<QString>("message");
    QTest::addColumn<QVariant>("after");

    const QString refused = QStringLiteral("提前提醒单位必须大于零，请重新输入！");
    const QString saved = QStringLiteral("存盘完毕！");
    QTest::newRow("zero") << QVariant(30) << "0" << refused << QVariant(30);
    QTest::newRow("emptied") << QVariant(30) << "" << refused << QVariant(30);
    QTest::newRow("stored negative, unchanged") << QVariant(-3) << "<keep>" << refused << QVariant(-3);
    QTest::newRow("minus sign not taken") << QVariant(30) << "-5" << saved << QVariant(5);
    QTest::newRow("one") << QVariant(30) << "1" << saved << QVariant(1);
    QTest::newRow("5000") << QVariant(30) << "5000" << saved << QVariant(5000);
    QTest::newRow("5001 not taken") << QVariant(30) << "5001" << saved << QVariant(500);
    QTest::newRow("9999 not taken") << QVariant(30) << "9999" << saved << QVariant(999);
    QTest::newRow("unchanged") << QVariant(30) << "<keep>" << saved << QVariant(30);
    QTest::newRow("Enter saves") << QVariant(30) << "12<enter>" << saved << QVariant(12);
}

// Opens the editor on id 3 through the list's edit command, then checks that exactly one message
// appeared, titled 提示 with a warning icon whether the save was refused or not. 期限 must end up as
// the expected value, and 操作员 is filled with the logged-in operator only when the save went
// through.
void TestReminderWindows::leadTimeSave()
{
    QFETCH(QVariant, before);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QVariant, after);
    ScriptedUi ui;
    TestDb db;
    // Logs in with no rights flags; the editor is still reachable, and a successful save must
    // stamp this operator's name.
    TestDb::loginAs(QStringLiteral("王会计"), {});
    // 操作员 is cleared first, so any name found there afterwards can only have come from this save.
    db.exec(QStringLiteral("update 提醒功能初始表 set 期限 = ?, 操作员 = NULL where id = 3"), {before});
    const QString label = labels(db).at(2);
    bool labelReadOnly = false;
    bool focusOnLead = false;
    bool editingAfterRefusal = false;
    ui.onModal<TForm_txcsb>([&](TForm_txcsb *list) {
        expectOk(list->dataset().moveTo(2), list->dataset());
        ui.onModal<TForm_txcsb_edit>([&](TForm_txcsb_edit *w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("提醒功能初始表编辑"));
            QCOMPARE(w->DBEdit1->text(), label);
            labelReadOnly = w->DBEdit1->isReadOnly();
            // The editor must open with focus on the lead-time field, not on the read-only label.
            QCOMPARE(QApplication::focusWidget(), w->DBNumberEdit1);
            if (typed != QLatin1String("<keep>")) {
                w->DBNumberEdit1->clear();
                QString keys = typed;
                // A trailing "<enter>" is stripped from the keys and pressed as Return instead; on
                // this path no button is clicked, so the message and the stored value come from
                // Enter alone.
                const bool enter = keys.endsWith(QLatin1String("<enter>"));
                keys.remove(QStringLiteral("<enter>"));
                QTest::keyClicks(w->DBNumberEdit1, keys);
                if (enter) {
                    QTest::keyClick(w->DBNumberEdit1, Qt::Key_Return);
                    QCOMPARE(w->DBNumberEdit1->text(), keys);   // the key itself is swallowed
                    return;
                }
            }
            // Focus and edit state are read straight after the save and before return, since
            // return ends the edit.
            w->bitbtn_save->click();
            focusOnLead = QApplication::focusWidget() == w->DBNumberEdit1;
            editingAfterRefusal = w->editor()->dataset().isEditing();
            w->bitbtn_return->click();
        });
        list->runCommand(QStringLiteral("bitbtn_edit"));
    });
    reminders::runReminderSettings(nullptr);
    // The list and the editor, in that order; nothing else may open.
    QCOMPARE(ui.shown.size(), 2);
    QVERIFY(labelReadOnly);
    QCOMPARE(ui.texts(), QStringList{message});
    QCOMPARE(ui.messages.value(0).title, QStringLiteral("提示"));
    QCOMPARE(ui.messages.value(0).icon, platform::Icon::Warning);
    QCOMPARE(stored(db, QStringLiteral("select 期限 from 提醒功能初始表 where id = 3")).toInt(), after.toInt());
    const bool wasSaved = message == QStringLiteral("存盘完毕！");
    QCOMPARE(stored(db, QStringLiteral("select 操作员 from 提醒功能初始表 where id = 3")).toString(),
             wasSaved ? QStringLiteral("王会计") : QString());
    // The Enter path returns before the flags are set, so only refusals made with the save button
    // check that focus went back to the field with the record still in edit.
    if (!wasSaved && !typed.endsWith(QLatin1String("<enter>"))) {
        QVERIFY(focusOnLead);
        QVERIFY(editingAfterRefusal);
    }
    // The label field is read-only, so saving must never change the item's name.
    QCOMPARE(labels(db).at(2), label);
}

// After a refused zero, return must cancel the edit: the list shows the stored 30 again, is no
// longer editing, and the table still holds 30. This time the editor is opened by a double-click
// on row 0 (id 1).
void TestReminderWindows::returnAfterARefusedSaveKeepsTheStoredValue()
{
    ScriptedUi ui;
    TestDb db;
    QString listShows;
    ui.onModal<TForm_txcsb>([&](TForm_txcsb *list) {
        expectOk(list->dataset().moveTo(0), list->dataset());
        ui.onModal<TForm_txcsb_edit>([&](TForm_txcsb_edit *w) {
            w->DBNumberEdit1->clear();
            QTest::keyClicks(w->DBNumberEdit1, QStringLiteral("0"));
            w->bitbtn_save->click();
            w->bitbtn_return->click();
        });
        doubleClickRow(list->grid(), 0);
        listShows = list->dataset().asString(QStringLiteral("期限"));
        QVERIFY(!list->dataset().isEditing());
    });
    reminders::runReminderSettings(nullptr);
    QCOMPARE(ui.shown.size(), 2);   // the double-click opened the editor
    QCOMPARE(listShows, QStringLiteral("30"));
    QCOMPARE(stored(db, QStringLiteral("select 期限 from 提醒功能初始表 where id = 1")).toInt(), 30);
}

// Opening the list runs no scan: the dataset is active but empty, and both lists start with
// nothing selected. The person list is 全部 followed by the staff names sorted, so "An" precedes
// "Zhang" although inserted after it. The leftover row in 通用 is gone once the window has run, and
// q_change is closed.
void TestReminderWindows::reminderListStartsEmptyWithBothLists()
{
    ScriptedUi ui;
    TestDb db;
    addStaff(db, QStringLiteral("Zhang"), QDate(1980, 1, 1));
    addStaff(db, QStringLiteral("An"), QDate(1980, 1, 1));
    db.exec(QStringLiteral("insert into 通用 (texta) values ('left from a count')"));
    ui.onModal<TForm_txgn>([&](TForm_txgn *w) {
        QCOMPARE(w->windowTitle(), QStringLiteral("提醒功能清单"));
        QCOMPARE(itemsOf(w->ComboBox1), QStringList{QStringLiteral("全部")} + labels(db));
        QCOMPARE(itemsOf(w->ComboBox2), QStringList({QStringLiteral("全部"), QStringLiteral("An"), QStringLiteral("Zhang")}));
        QCOMPARE(w->ComboBox1->currentIndex(), -1);
        QCOMPARE(w->ComboBox2->currentIndex(), -1);
        QVERIFY(!w->ComboBox1->isEditable());
        QCOMPARE(w->ComboBox1->maxVisibleItems(), 20);
        QVERIFY(w->dataset().isActive());
        QCOMPARE(w->dataset().recordCount(), 0);
        QStringList titles;
        for (int c : w->grid()->visibleColumns())
            titles << w->grid()->column(c).title();
        QCOMPARE(titles, QStringList({"会员卡号", "会员姓名", "车牌号", "截止日期/生日", "提醒项目", "会员联系地址",
                                      "会员联系电话", "责任人"}));
        // Only the colour legend's presence is checked; its wording is not pinned down.
        QVERIFY(w->findChild<QLabel *>(QStringLiteral("Label_colours")));
        QCOMPARE(w->findChild<QLabel *>(QStringLiteral("Label_staff"))->text(),
                 QStringLiteral("提示：生日提醒包括公司员工的生日！"));
        QCOMPARE(w->printTitle(), QStringLiteral("Quenvar汽车俱乐部提醒功能清单打印清单"));
        QCOMPARE(w->exportName(), QStringLiteral("提醒功能清单"));
    });
    reminders::runReminderList(nullptr);
    QCOMPARE(ui.shown, QStringList{QStringLiteral("reminders::TForm_txgn")});
    QVERIFY(ui.errors.isEmpty());
    QCOMPARE(stored(db, QStringLiteral("select count(*) from 通用")).toInt(), 0);
    QVERIFY(!db.dm().q_change.isActive());
}

// Three members are due today, spread over two items and two persons in charge; choosing the
// insurance item and one person leaves exactly K1, read as card number (texta) plus item label
// (textb). The scan must give back the override cursor and re-enable grid updates, close
// q_tongyong, and leave its one result row in 通用 after the window closes.
void TestReminderWindows::scanFromTheWindow()
{
    ScriptedUi ui;
    ui.pinNow(QDateTime(kToday, QTime(9, 30)));
    TestDb db;
    addMember(db, QStringLiteral("K1"), QStringLiteral("甲"), QStringLiteral("保险截止时间"), kToday, QStringLiteral("张三"));
    addMember(db, QStringLiteral("K2"), QStringLiteral("乙"), QStringLiteral("保险截止时间"), kToday, QStringLiteral("李四"));
    addMember(db, QStringLiteral("K3"), QStringLiteral("丙"), QStringLiteral("养路费截止时间"), kToday, QStringLiteral("张三"));
    // This staff member's birthday is tomorrow, but the item choice excludes birthdays, so it must
    // not appear among the results.
    addStaff(db, QStringLiteral("张三"), QDate(1980, 6, 16));
    addStaff(db, QStringLiteral("李四"), QDate(1980, 1, 1));
    const QString insurance = labels(db).at(2);
    QStringList cards;
    bool busyLeft = true;
    bool gridFrozen = true;
    ui.onModal<TForm_txgn>([&](TForm_txgn *w) {
        w->ComboBox1->setCurrentIndex(w->ComboBox1->findText(insurance));
        w->ComboBox2->setCurrentIndex(w->ComboBox2->findText(QStringLiteral("张三")));
        QTest::mouseClick(w->command(QStringLiteral("bitbtn_tx")), Qt::LeftButton);
        for (w->dataset().first(); !w->dataset().eof(); w->dataset().next())
            cards << w->dataset().asString(QStringLiteral("texta")) + w->dataset().asString(QStringLiteral("textb"));
        busyLeft = QApplication::overrideCursor() != nullptr;
        gridFrozen = !w->grid()->updatesEnabled();
    });
    reminders::runReminderList(nullptr);
    QCOMPARE(cards, QStringList{QStringLiteral("K1") + insurance});
    QVERIFY(!busyLeft);
    QVERIFY(!gridFrozen);
    QVERIFY(!db.dm().q_tongyong.isActive());
    QCOMPARE(stored(db, QStringLiteral("select count(*) from 通用")).toInt(), 1);   // the rows stay
}

// Once an item or a person in charge is chosen, 全部 (the first entry) scans as no choice.
void TestReminderWindows::allTakesAListBackToNoChoice_data()
{
    QTest::addColumn<bool>("items");
    QTest::newRow("提醒项目") << true;
    QTest::newRow("责任人") << false;
}

// Narrowing either list gives one card; choosing index 0 (全部) and scanning again must bring back
// both. The cards are sorted because the scan's row order is not under test.
void TestReminderWindows::allTakesAListBackToNoChoice()
{
    QFETCH(bool, items);
    ScriptedUi ui;
    ui.pinNow(QDateTime(kToday, QTime(9, 30)));
    TestDb db;
    addMember(db, QStringLiteral("K1"), QStringLiteral("甲"), QStringLiteral("保险截止时间"), kToday, QStringLiteral("张三"));
    addMember(db, QStringLiteral("K2"), QStringLiteral("乙"), QStringLiteral("养路费截止时间"), kToday, QStringLiteral("李四"));
    // Staff birthdays fall in January, far from the pinned June date, so they add no rows to
    // either scan.
    addStaff(db, QStringLiteral("张三"), QDate(1980, 1, 1));
    addStaff(db, QStringLiteral("李四"), QDate(1980, 1, 1));
    QStringList narrowed;
    QStringList all;
    ui.onModal<TForm_txgn>([&](TForm_txgn *w) {
        QComboBox *list = items ? w->ComboBox1 : w->ComboBox2;
        const auto scan = [w] {
            QStringList cards;
            QTest::mouseClick(w->command(QStringLiteral("bitbtn_tx")), Qt::LeftButton);
            for (w->dataset().first(); !w->dataset().eof(); w->dataset().next())
                cards << w->dataset().asString(QStringLiteral("texta"));
            cards.sort();
            return cards;
        };
        list->setCurrentIndex(items ? list->findText(labels(db).at(2)) : list->findText(QStringLiteral("张三")));
        narrowed = scan();
        QCOMPARE(list->itemText(0), QStringLiteral("全部"));
        list->setCurrentIndex(0);
        all = scan();
    });
    reminders::runReminderList(nullptr);
    QCOMPARE(narrowed, QStringList{QStringLiteral("K1")});
    QCOMPARE(all, QStringList({QStringLiteral("K1"), QStringLiteral("K2")}));
}

// A row dated yesterday turns red, dates from today through ten days ahead keep the default (an
// invalid QColor), and eleven days ahead turns blue, so the boundary lies between 10 and 11 days.
// With the clock at 23:59, today's row still has no colour: the colour follows the date, not the
// time.
void TestReminderWindows::rowColours_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("yesterday") << -1 << QColor(Qt::red);
    QTest::newRow("today") << 0 << QColor();
    QTest::newRow("in ten days") << 10 << QColor();
    QTest::newRow("in eleven days") << 11 << QColor(Qt::blue);
}

void TestReminderWindows::rowColours()
{
    QFETCH(int, offset);
    QFETCH(QColor, colour);
    ScriptedUi ui;
    ui.pinNow(QDateTime(kToday, QTime(23, 59)));
    TestDb db;
    addMember(db, QStringLiteral("C1"), QStringLiteral("甲"), QStringLiteral("保险截止时间"), kToday.addDays(offset));
    QVector<QColor> seen;
    ui.onModal<TForm_txgn>([&](TForm_txgn *w) {
        w->bitbtn_txClick();
        QCOMPARE(w->dataset().recordCount(), 1);
        for (int c = 0; c < w->grid()->columnCount(); ++c)
            seen << w->grid()->cellParams(0, c).text;
    });
    reminders::runReminderList(nullptr);
    // All eight cells of the row carry the same text colour, so the whole row is coloured.
    QCOMPARE(seen.size(), 8);
    for (const QColor &c : std::as_const(seen))
        QCOMPARE(c, colour);
}

// 日常业务五 alone enables neither export nor print; each of the two rights enables only its own
// button, and 短信发送权 enables only the SMS button.
void TestReminderWindows::gates_data()
{
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<bool>("exportOn");
    QTest::addColumn<bool>("printOn");
    QTest::newRow("neither") << QStringList{QStringLiteral("日常业务五")} << false << false;
    QTest::newRow("export") << QStringList{QStringLiteral("日常业务输出权")} << true << false;
    QTest::newRow("print") << QStringList{QStringLiteral("日常业务打印权")} << false << true;
    QTest::newRow("messages") << QStringList{QStringLiteral("短信发送权")} << false << false;
}

// Scanning and return stay enabled whatever flags the operator holds; only the window itself may
// open.
void TestReminderWindows::gates()
{
    QFETCH(QStringList, flags);
    QFETCH(bool, exportOn);
    QFETCH(bool, printOn);
    ScriptedUi ui;
    TestDb db;
    TestDb::loginAs(QStringLiteral("王会计"), flags);
    ui.onModal<TForm_txgn>([&](TForm_txgn *w) {
        QCOMPARE(w->command(QStringLiteral("bitbtn_out"))->isEnabled(), exportOn);
        QCOMPARE(w->command(QStringLiteral("bitbtn_print"))->isEnabled(), printOn);
        QVERIFY(w->command(QStringLiteral("bitbtn_tx"))->isEnabled());
        QCOMPARE(w->command(QStringLiteral("bitbtn_sms"))->isEnabled(), flags.contains(QStringLiteral("短信发送权")));
        QVERIFY(w->command(QStringLiteral("bitbtn_return"))->isEnabled());
    });
    reminders::runReminderList(nullptr);
    QCOMPARE(ui.shown.size(), 1);
}

// A staff birthday row has 公司员工 in texta and a NULL textd. The double-click still looks the card
// up once in q_hyzlb (one opened signal) but, finding nothing, opens no window and reports no
// error; q_hyzlb is closed again afterwards.
void TestReminderWindows::doubleClickOnAStaffRowOpensNothing()
{
    ScriptedUi ui;
    ui.pinNow(QDateTime(kToday, QTime(9, 0)));
    TestDb db;
    addStaff(db, QStringLiteral("张三"), kToday);
    ui.onModal<TForm_txgn>([&](TForm_txgn *w) {
        w->bitbtn_txClick();
        QCOMPARE(w->dataset().asString(QStringLiteral("texta")), QStringLiteral("公司员工"));
        QVERIFY(w->dataset().isNull(QStringLiteral("textd")));
        QSignalSpy looked(&db.dm().q_hyzlb, &data::Dataset::opened);
        doubleClickRow(w->grid(), 0);
        QCOMPARE(looked.count(), 1);   // the card number was looked up and found nowhere
    });
    reminders::runReminderList(nullptr);
    QCOMPARE(ui.shown, QStringList{QStringLiteral("reminders::TForm_txgn")});
    QVERIFY(ui.errors.isEmpty());
    QVERIFY(!db.dm().q_hyzlb.isActive());
}

// V1 is overdue and V2 due today, and the second grid row must be V2. The member editor opened by
// the double-click shows that one record with navigation and the three speed buttons all disabled,
// and q_hyzlb is closed when it returns.
void TestReminderWindows::doubleClickOnAMemberRowShowsTheRecord()
{
    ScriptedUi ui;
    ui.pinNow(QDateTime(kToday, QTime(9, 0)));
    TestDb db;
    addMember(db, QStringLiteral("V1"), QStringLiteral("甲"), QStringLiteral("保险截止时间"), kToday.addDays(-2));
    addMember(db, QStringLiteral("V2"), QStringLiteral("乙"), QStringLiteral("保险截止时间"), kToday);
    QString shownCard;
    QList<bool> enabled;
    ui.onModal<TForm_txgn>([&](TForm_txgn *w) {
        w->bitbtn_txClick();
        ui.onModal<customers::TForm_hyzlb_edit>([&](customers::TForm_hyzlb_edit *e) {
            shownCard = db.dm().q_hyzlb.asString(QStringLiteral("会员卡号"));
            for (QPushButton *b : {e->bitbtn_first, e->bitbtn_prior, e->bitbtn_next, e->bitbtn_last, e->SpeedButton10,
                                   e->SpeedButton1, e->SpeedButton3})
                enabled << b->isEnabled();
        });
        doubleClickRow(w->grid(), 1);
    });
    reminders::runReminderList(nullptr);
    QCOMPARE(ui.shown, QStringList({QStringLiteral("reminders::TForm_txgn"), QStringLiteral("customers::TForm_hyzlb_edit")}));
    QCOMPARE(shownCard, QStringLiteral("V2"));
    QCOMPARE(enabled, QList<bool>(7, false));
    QVERIFY(!db.dm().q_hyzlb.isActive());
}

// The offer to queue messages comes only when something is due and the operator holds the sending
// right; one message is queued only when the offer is accepted and the member has a mobile number.
// The "nothing due" row puts the date 300 days out, beyond the item's lead time.
void TestReminderWindows::reminderAfterLogin_data()
{
    QTest::addColumn<bool>("due");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<bool>("mayQueue");
    QTest::addColumn<bool>("accept");       // the offer to queue, when it comes
    QTest::addColumn<int>("queued");
    QTest::newRow("something due, offer declined") << true << QString() << true << false << 0;
    QTest::newRow("nothing due") << false << QStringLiteral("13800138000") << true << false << 0;
    QTest::newRow("due with a mobile: queued") << true << QStringLiteral("13800138000") << true << true << 1;
    QTest::newRow("due without a mobile: nothing to queue") << true << QString() << true << true << 0;
    QTest::newRow("due with a mobile, no right to send") << true << QStringLiteral("13800138000") << false << false << 0;
}

// With 自动提醒 on and no one logged in, StartupSequence shows the login dialog and then, only when
// something is due, opens the reminder list already scanned. Answers are queued in the order the
// questions arrive: first the offer, then whether to send now.
void TestReminderWindows::reminderAfterLogin()
{
    QFETCH(bool, due);
    QFETCH(QString, phone);
    QFETCH(bool, mayQueue);
    QFETCH(bool, accept);
    QFETCH(int, queued);
    ScriptedUi ui;
    ui.pinNow(QDateTime(kToday, QTime(8, 0)));
    TestDb db;
    data::setLoggedIn(false);
    db.exec(QStringLiteral("update 公司信息 set 自动提醒 = 1"));
    if (!mayQueue)
        db.exec(QStringLiteral("update 权限表 set 短信发送权 = 0"));
    addMember(db, QStringLiteral("L1"), QStringLiteral("甲"), QStringLiteral("保险截止时间"), kToday.addDays(due ? 3 : 300),
              QStringLiteral("张三"));
    // The phone is set on every member; an empty string stands for a member with no mobile.
    db.exec(QStringLiteral("update 会员资料 set 会员联系电话 = ?"), {phone});
    addStaff(db, QStringLiteral("张三"), QDate(1980, 1, 1));
    scriptLogin(ui);
    int rows = -1;
    int persons = -1;
    int chosenItem = 0;
    if (due)
        ui.onModal<TForm_txgn>([&](TForm_txgn *w) {
            rows = w->dataset().recordCount();
            persons = w->ComboBox2->count();
            chosenItem = w->ComboBox1->currentIndex();
            // When opened at login, the list shows one row, no item chosen and an empty person
            // list, yet still carries 全部 and all ten items.
            QCOMPARE(w->ComboBox1->count(), 11);      // 全部 and the ten items
        });
    const bool offered = due && mayQueue;
    QStringList questions;
    if (offered) {
        ui.answer(accept);
        questions << QStringLiteral("提醒清单中有 1 条提醒，要为还没有发过短信的加入短信发件箱吗？");
    }
    if (queued > 0) {
        // Declining to send now leaves the queued message in 短信发件箱, where the count below finds
        // it.
        ui.answer(false);   // not sent now
        questions << QStringLiteral("已加入短信发件箱 1 条。\n\n现在发送吗？");
    }
    app::TForm_main main;
    app::wireCommands(main);
    main.StartupSequence();
    QCOMPARE(ui.shown.contains(QStringLiteral("reminders::TForm_txgn")), due);
    if (due) {
        QCOMPARE(rows, 1);
        QCOMPARE(persons, 0);
        QCOMPARE(chosenItem, -1);
    }
    QCOMPARE(ui.questions, questions);
    QCOMPARE(stored(db, QStringLiteral("select count(*) from 短信发件箱")).toInt(), queued);
    // The scan's query is closed once startup finishes, whether or not the list was shown.
    QVERIFY(!db.dm().q_tongyong.isActive());
}

// The wording of an item's message: the preview fills it in for a customer of the club and
// counts its characters and SMS parts as it is typed; "存盘" stores it.
void TestReminderWindows::messageWording()
{
    ScriptedUi ui;
    ui.pinNow(QDateTime(kToday, QTime(8, 0)));
    TestDb db;
    addMember(db, QStringLiteral("L1"), QStringLiteral("甲"), QStringLiteral("保险截止时间"), kToday);
    db.exec(QStringLiteral("update 会员资料 set 车牌号 = '粤B1'"));
    db.exec(QStringLiteral("update 公司信息 set 公司名称 = '车友会', 联系电话 = '88886666'"));
    const QString label = labels(db).at(2);
    const int lead = stored(db, QStringLiteral("select 期限 from 提醒功能初始表 where id = 3")).toInt();
    // The template fills {姓名} with the member's name, {项目} with the item label, {日期} with today
    // plus the item's lead time in ISO form, {天数} with the lead time, and {公司}{电话} with the
    // company's name and phone.
    const QString preview = QStringLiteral("甲，%1%2，%3天。车友会88886666")
                                .arg(label, kToday.addDays(lead).toString(Qt::ISODate))
                                .arg(lead);
    QStringList costs;
    ui.onModal<TForm_txcsb>([&](TForm_txcsb *list) {
        expectOk(list->dataset().moveTo(2), list->dataset());
        ui.onModal<reminders::TForm_txcsb_sms>([&](reminders::TForm_txcsb_sms *w) {
            QCOMPARE(w->Label_item->text(), QStringLiteral("提醒项目：") + label);
            // Before any edit, the stored wording already fills in the member's name and plate
            // number.
            QVERIFY(w->Label_preview->text().startsWith(QStringLiteral("尊敬的甲：您的爱车粤B1保险将于")));
            w->DBMemo_sms->clear();
            w->DBMemo_sms->insertPlainText(QStringLiteral("{姓名}，{项目}{日期}，{天数}天。{公司}{电话}"));
            QCOMPARE(w->Label_preview->text(), preview);
            costs << w->Label_cost->text();
            w->DBMemo_sms->insertPlainText(QString(60, QChar(u'好')));
            costs << w->Label_cost->text();
            w->bitbtn_saveClick();
            w->bitbtn_returnClick();
        });
        list->runCommand(QStringLiteral("bitbtn_sms"));
    });
    reminders::runReminderSettings(nullptr);
    // The counter measures the filled-in preview, not the template; one part holds at least this
    // many characters but fewer than this plus 60, so the longer text needs two parts.
    const int first = int(preview.size());
    QCOMPARE(costs, (QStringList{QStringLiteral("共 %1 字，分 1 条发送").arg(first),
                                 QStringLiteral("共 %1 字，分 2 条发送").arg(first + 60)}));
    QCOMPARE(ui.texts(), QStringList{QStringLiteral("存盘完毕！")});
    // The stored text is the raw template with its placeholders, not the preview.
    QCOMPARE(stored(db, QStringLiteral("select 短信内容 from 提醒功能初始表 where id = 3")).toString(),
             QStringLiteral("{姓名}，{项目}{日期}，{天数}天。{公司}{电话}") + QString(60, QChar(u'好')));
}

// The due board's figures on a club with a date at each edge: today, the week's Sunday, the
// month's last day, the day after it, yesterday; a stopped member and a non-member are not
// reminded; birthdays by month and day, the staff's among them, into the next year when the
// week runs into it.
void TestReminderWindows::dueBoardCounts_data()
{
    // Each row runs once per database engine. On the Tuesday, insurance gives today 1 (T; S is
    // stopped, F is a non-member, Y is past), week 2 (adds W on Sunday) and month 3 (adds M; N
    // falls in the next month). Birthdays give today 1 (the staff member), week 2 (adds B1) and
    // month 3 (adds B2).
    addEngineColumn();
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QList<int>>("insurance");   // 保险到期: today, week, month
    QTest::addColumn<QList<int>>("birthdays");   // 会员生日
    for (data::Engine e : engines()) {
        engineRow(e, "a Tuesday in June") << kToday << QList<int>{1, 2, 3} << QList<int>{1, 2, 3};
        // That Wednesday's week runs to Sunday, the second of January, so only B3's birthday
        // counts, and only in the week figure; the month figure covers December alone, and every
        // insurance date has passed.
        engineRow(e, "the week into the next year") << QDate(2027, 12, 29) << QList<int>{0, 0, 0} << QList<int>{0, 1, 0};
    }
}

void TestReminderWindows::dueBoardCounts()
{
    QFETCH(data::Engine, engine);
    QFETCH(QDate, today);
    QFETCH(QList<int>, insurance);
    QFETCH(QList<int>, birthdays);
    TestDb db(engine);
    QVERIFY2(db.ok(), qPrintable(db.error()));
    const QString insured = QStringLiteral("保险截止时间");
    addMember(db, QStringLiteral("T"), QStringLiteral("今天"), insured, kToday);
    addMember(db, QStringLiteral("W"), QStringLiteral("周日"), insured, QDate(2027, 6, 20));
    addMember(db, QStringLiteral("M"), QStringLiteral("月底"), insured, QDate(2027, 6, 30));
    addMember(db, QStringLiteral("N"), QStringLiteral("下月"), insured, QDate(2027, 7, 1));
    addMember(db, QStringLiteral("Y"), QStringLiteral("昨天"), insured, QDate(2027, 6, 14));
    addMember(db, QStringLiteral("S"), QStringLiteral("停用"), insured, kToday);
    db.exec(QStringLiteral("update 会员资料 set 停用 = 1 where 会员卡号 = 'S'"));
    addMember(db, QStringLiteral("F"), QStringLiteral("非会员"), insured, kToday);
    db.exec(QStringLiteral("update 会员资料 set 客户类别 = '非会员' where 会员卡号 = 'F'"));
    const QString born = QStringLiteral("出生日期");
    addMember(db, QStringLiteral("B1"), QStringLiteral("周六生"), born, QDate(1990, 6, 19));
    addMember(db, QStringLiteral("B2"), QStringLiteral("月底生"), born, QDate(1991, 6, 28));
    addMember(db, QStringLiteral("B3"), QStringLiteral("元旦生"), born, QDate(1992, 1, 2));
    addStaff(db, QStringLiteral("员工"), QDate(1985, 6, 15));
    data::DbError error;
    const QVector<reminders::ReminderItem> items = reminders::readReminderItems(db.dm(), &error);
    QVERIFY(!error.isError());
    const QVector<reminders::DueCount> counts = reminders::countDue(db.dm(), items, today, &error);
    QVERIFY2(!error.isError(), qPrintable(error.detail));
    // One count per reminder item, in the items' order; kBirthdayItem is one-based, hence the
    // minus one.
    QCOMPARE(counts.size(), 10);
    const auto figures = [](const reminders::DueCount &c) { return QList<int>{c.today, c.week, c.month}; };
    QCOMPARE(counts.at(2).item.label, QStringLiteral("保险到期"));
    QCOMPARE(figures(counts.at(2)), insurance);
    QCOMPARE(counts.at(reminders::kBirthdayItem - 1).item.label, QStringLiteral("会员生日"));
    QCOMPARE(figures(counts.at(reminders::kBirthdayItem - 1)), birthdays);
    // No member has a date for the first item, so all three of its figures stay zero.
    QCOMPARE(figures(counts.at(0)), (QList<int>{0, 0, 0}));
}

// A figure of the board opens the reminder list scanned for its item; the board is counted
// at login and again after the list.
void TestReminderWindows::dueBoardOpensTheReminderListOnItsItem()
{
    // 自动提醒 is off so login opens no list, and every lead time is 30. The week figure for insurance
    // shows 2 (T and W), and a zero figure such as today's 养路费 is disabled. Clicking a figure
    // opens the list with that item chosen and scanned, leaving out V's other item; closing it
    // recounts the board, which picks up X, added while the list was open.
    ScriptedUi ui;
    ui.pinNow(QDateTime(kToday, QTime(8, 0)));
    TestDb db;
    data::setLoggedIn(false);
    db.exec(QStringLiteral("update 公司信息 set 自动提醒 = 0"));
    db.exec(QStringLiteral("update 提醒功能初始表 set 期限 = 30"));
    addMember(db, QStringLiteral("T"), QStringLiteral("今天"), QStringLiteral("保险截止时间"), kToday);
    addMember(db, QStringLiteral("W"), QStringLiteral("周日"), QStringLiteral("保险截止时间"), QDate(2027, 6, 20));
    addMember(db, QStringLiteral("V"), QStringLiteral("年审"), QStringLiteral("车辆年审截止时间"), QDate(2027, 6, 18));
    scriptLogin(ui);
    app::TForm_main main;
    app::wireCommands(main);
    main.setDueBoardShown(true);
    main.StartupSequence();
    app::DueBoard *board = main.dueBoard();
    QVERIFY(board);
    QToolButton *week = board->figure(QStringLiteral("保险到期"), 1);
    QVERIFY(week);
    QCOMPARE(week->text(), QStringLiteral("2"));
    QVERIFY(!board->figure(QStringLiteral("养路费到期"), 0)->isEnabled());
    QString item;
    QStringList cards;
    ui.onModal<TForm_txgn>([&](TForm_txgn *w) {
        item = w->ComboBox1->currentText();
        data::Dataset &q = w->dataset();
        for (q.first(); !q.eof(); q.next())
            cards << q.asString(QStringLiteral("texta"));
        // Meanwhile one more comes due this week.
        addMember(db, QStringLiteral("X"), QStringLiteral("新"), QStringLiteral("保险截止时间"), QDate(2027, 6, 16));
    });
    week->click();
    QCOMPARE(item, QStringLiteral("保险到期"));
    cards.sort();
    QCOMPARE(cards, (QStringList{QStringLiteral("T"), QStringLiteral("W")}));
    QCOMPARE(board->figure(QStringLiteral("保险到期"), 1)->text(), QStringLiteral("3"));
    // Without the flag of the reminder list a figure opens nothing.
    TestDb::loginAs(QStringLiteral("只看资料"), {QStringLiteral("日常业务一")});
    ui.shown.clear();
    board->figure(QStringLiteral("保险到期"), 1)->click();
    QVERIFY(ui.shown.isEmpty());
    QCOMPARE(ui.messages.last().text, QStringLiteral("对不起，您没有操作权限！"));
}

ROTAF_TEST_MAIN(TestReminderWindows)
#include "test_reminder_windows.moc"
