// The browse/add/edit modes of an editable list and its standard commands, on the staff
// table of a real database, with a small entry panel bound through FieldBinder.

#include "test_main.h"

#include "listwin/date_box.h"
#include "listwin/db_grid.h"
#include "listwin/edit_mode.h"
#include "listwin/field_binder.h"
#include "listwin/list_window.h"
#include "listwin/pick.h"
#include "listwin/record_editor.h"
#include "listwin/record_navigator.h"
#include "listwin/value_box.h"

#include "data/sql_values.h"
#include "data/statement.h"
#include "scripted_ui.h"
#include "test_db.h"
#include "typing.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace listwin;
using Mode = listwin::EditMode;

namespace {

// A staff list window reduced to what the controller needs.
struct StaffWindow {
    // window is declared first, so it is destroyed after the member widgets, which leave it as
    // they go. The grid, navigator, binder and controller are heap children of window and are
    // deleted with it.
    QDialog window;
    // The command buttons are in one fixed order, used both for setCommands and for
    // enabledCommands.
    QPushButton add{QStringLiteral("增加")}, edit{QStringLiteral("编辑")}, remove{QStringLiteral("删除")},
        save{QStringLiteral("存盘")}, cancel{QStringLiteral("取消")}, print{QStringLiteral("打印")},
        out{QStringLiteral("导出")};
    QLineEdit name, phone, born;
    QPlainTextEdit address;
    DateBox joined;
    DbGrid *grid;
    RecordNavigator *navigator;
    FieldBinder *binder;
    EditModeController *modes;

    // The binder is made before the controller because the controller takes it. flags decides
    // which commands the login's rights can enable; the default is the basic-data set.
    StaffWindow(data::Dataset &ds, data::DataSource &source, const CommandFlags &flags = CommandFlags::basicData())
    {
        auto *box = new QVBoxLayout(&window);
        for (QWidget *w : std::initializer_list<QWidget *>{&add, &edit, &remove, &save, &cancel, &print, &out, &name,
                                                           &phone, &born, &address, &joined})
            box->addWidget(w);
        grid = new DbGrid(&window);
        navigator = new RecordNavigator(&window);
        box->addWidget(grid);
        box->addWidget(navigator);
        grid->setDataSource(&source);
        // The grid shows two columns of the same dataset the panel boxes are bound to through
        // source.
        grid->setColumns({GridColumn::of(QStringLiteral("员工姓名")), GridColumn::of(QStringLiteral("家庭住址"))});
        navigator->setDataset(&ds);

        binder = new FieldBinder(&ds, &window);
        binder->bind(&name, QStringLiteral("员工姓名"));
        binder->bind(&phone, QStringLiteral("联系电话"));
        binder->bind(&born, QStringLiteral("出生日期"));
        binder->bind(&address, QStringLiteral("家庭住址"));
        binder->bind(&joined, QStringLiteral("入职日期"));

        modes = new EditModeController(&window, &ds, binder);
        modes->setCommands({&add, &edit, &remove, &save, &cancel, &print, &out}, flags);
        // These widgets are disabled while adding or editing, so the current row cannot be moved
        // off, as controlsFollowTheMode checks.
        modes->setBrowseWidgets({grid, navigator});
        modes->setFirstField(&name);
        // A name that is empty, or only spaces, is refused on save with a warning, and focus goes
        // to the first field.
        modes->setRequired({QStringLiteral("员工姓名")});
        // On save the key is checked against the other rows, ignoring case; an edit that keeps the
        // row's own key still saves.
        modes->setKeyField(QStringLiteral("员工姓名"));
    }
    // Gives the texts of the enabled buttons in fixed order, comma-joined; e.g. "增加,编辑,删除,打印"
    // while browsing with every flag.
    QString enabledCommands() const
    {
        QStringList on;
        for (const QPushButton *b : {&add, &edit, &remove, &save, &cancel, &print, &out})
            if (b->isEnabled())
                on << b->text();
        return on.join(QLatin1Char(','));
    }
};

// ds refers into db, so db is declared before it; w is declared last, so the window is destroyed
// before the database.
struct Fixture {
    platform::ScriptedUi ui;
    TestDb db;
    data::Dataset &ds = db.dm().q_change;
    std::unique_ptr<StaffWindow> w;

    explicit Fixture(const CommandFlags &flags = CommandFlags::basicData())
    {
        // The joined dates 2008, 2009, 2010 make the load order 张三, 李四, Tom. Tom's capital T is
        // what the "tom" duplicate row tests against.
        db.exec(QStringLiteral("insert into 公司员工(员工姓名,家庭住址,入职日期) values "
                               "('张三','东街1号','2008-01-01 00:00:00'),('李四','西街2号','2009-01-01 00:00:00'),"
                               "('Tom','北街3号','2010-01-01 00:00:00')"));
        QVERIFY(data::TDm1::load(ds, {QStringLiteral("select * from 公司员工 "), QStringLiteral("order by 入职日期")}));
        w = std::make_unique<StaffWindow>(ds, db.dm().ds_change, flags);
    }
    // Counts through a separate dataset on the system connection, so the result is what the table
    // holds, not ds's loaded rows. where is pasted into the SQL as is; the default 1=1 counts
    // every row.
    int stored(const QString &where = QStringLiteral("1=1"))
    {
        data::Dataset count(&db.dm().ADO_system, QStringLiteral("count"));
        count.setSql({QStringLiteral("select count(*) from 公司员工 where ") + where});
        expectOk(count.open(), count);
        return count.valueAt(0, 0).toInt();
    }
    // The field name is pasted into the SQL, and the staff name is bound as a value. An empty
    // string comes back for NULL as well as for an empty value.
    QString storedText(const QString &field, const QString &name)
    {
        data::Dataset q(&db.dm().ADO_system, QStringLiteral("q"));
        // An expression has no column type: the text exactly as stored.
        q.setSql({QStringLiteral("select ") + field + QStringLiteral(" || '' from 公司员工 where 员工姓名=?")}, {name});
        expectOk(q.open(), q);
        return q.valueAt(0, 0).toString();
    }
};

// A window of the list-window frame whose panel has a drop-down (家庭住址 standing in for
// 经办人) with a pick button.
class PanelWindow : public ListWindow {
public:
    // Found by object name: the drop-down gets DBEdit_ plus its field name, and the button the
    // name given to withPick.
    QComboBox *handler;
    QToolButton *pick;
    PanelWindow(data::Dataset &ds, data::DataSource &source)
        : ListWindow(nullptr, ds, source)
    {
        ListWindowConfig c;
        c.commands = {ListCommand::standard(ListAction::Add, QStringLiteral("bitbtn_add"), QStringLiteral("增加")),
                      ListCommand::standard(ListAction::Edit, QStringLiteral("bitbtn_edit"), QStringLiteral("编辑")),
                      ListCommand::standard(ListAction::Save, QStringLiteral("bitbtn_save"), QStringLiteral("存盘")),
                      ListCommand::standard(ListAction::Cancel, QStringLiteral("bitbtn_cancel"), QStringLiteral("取消"))};
        c.columns = {GridColumn::of(QStringLiteral("员工姓名"))};
        c.entries = {EntryField(QStringLiteral("家庭住址"), EntryField::Kind::DropDown)
                         .handlers()
                         .withPick(QStringLiteral("pick"), QStringLiteral("..."), {}, {})};
        setUp(c);
        handler = entryPart<QComboBox>(QStringLiteral("DBEdit_家庭住址"));
        pick = entryPart<QToolButton>(QStringLiteral("pick"));
    }
};

// A panel whose table uses every role: an Enter order given by steps (not the panel's
// order), a box only shown and outside the order, a memo where Enter stays, a label and
// object name of its own.
class TableWindow : public ListWindow {
public:
    // Steps 1, 2 and 3 put 家庭住址, 员工姓名 and 身份证号 in that Enter order. 联系电话 has no step and is only
    // shown, so it comes last in the editor's boxes and stays read-only.
    TableWindow(data::Dataset &ds, data::DataSource &source)
        : ListWindow(nullptr, ds, source)
    {
        using Kind = EntryField::Kind;
        ListWindowConfig c;
        c.commands = {ListCommand::standard(ListAction::Add, QStringLiteral("bitbtn_add"), QStringLiteral("增加")),
                      ListCommand::standard(ListAction::Cancel, QStringLiteral("bitbtn_cancel"), QStringLiteral("取消"))};
        c.columns = {GridColumn::of(QStringLiteral("员工姓名"))};
        c.entries = {
            EntryField(QStringLiteral("员工姓名"), Kind::UpperLine, false).step(2),
            EntryField(QStringLiteral("联系电话")).shown(),
            EntryField(QStringLiteral("家庭住址")).named(QStringLiteral("addr"), QStringLiteral("住址：")).step(1),
            EntryField(QStringLiteral("身份证号"), Kind::Memo).stopsEnter().step(3),
        };
        setUp(c);
    }
};

} // namespace

class TestEditModes : public QObject {
    Q_OBJECT

private slots:
    void controlsFollowTheMode_data();
    void controlsFollowTheMode();
    void activationDisablesCommandsWithoutFlags();

    void addSavesWithStamps();
    void duplicateKeyWhileAdding_data();
    void duplicateKeyWhileAdding();
    void unchangedKeyWhileEditingSaves();
    void keyOfAnotherRowWhileEditingIsDuplicate();
    void requiredFieldMessage();
    void failedPostKeepsTheTypingAndSaysWhy();
    void cancelRestoresTheRow();
    void addWhileEditingAbandonsTheEdit();
    void deleteAsksFirst();
    void failedDeleteSaysWhy();
    void closingDiscardsPendingChange();

    void pickerWriteShowsWithoutWipingTypedText();
    void editorOverAnEmptyListSavesTheTyping();
    void untouchedBoxesKeepTheirValues_data();
    void untouchedBoxesKeepTheirValues();
    void datesEmptyAndInvalid();
    void memoDoubleClickTellsWhetherEditable();

    void boxTableMakesPanelEnterOrderAndBinding();
    void panelButtonsOnlyWhileEditing();
    void editorCommandsFollowModeAndRights_data();
    void editorCommandsFollowModeAndRights();
    void handlerNamesKeepTheNameShown();
};

// Columns: rights to log in with, then the enabled commands while browsing, adding and editing.
// While editing, 增加 stays enabled whenever the add right is held.
void TestEditModes::controlsFollowTheMode_data()
{
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<QString>("browse");
    QTest::addColumn<QString>("adding");
    QTest::addColumn<QString>("editing");

    // Every right there is, giving the fullest set of enabled commands.
    const QStringList all = data::permissionFields();
    QTest::newRow("every flag") << all << "增加,编辑,删除,打印" << "存盘,取消" << "增加,存盘,取消";
    QTest::newRow("edit only") << QStringList{"基本资料编辑权"} << "编辑" << "存盘,取消" << "存盘,取消";
    QTest::newRow("add and print") << QStringList{"基本资料增加权", "基本资料打印权"} << "增加,打印" << "存盘,取消"
                                   << "增加,存盘,取消";
}

void TestEditModes::controlsFollowTheMode()
{
    QFETCH(QStringList, flags);
    QFETCH(QString, browse);
    QFETCH(QString, adding);
    QFETCH(QString, editing);
    Fixture f;
    TestDb::loginAs(QStringLiteral("甲"), flags);
    StaffWindow &w = *f.w;
    // Setting the mode again after the login makes the commands follow the rights just logged in
    // with.
    w.modes->setMode(Mode::Browse);

    QCOMPARE(w.enabledCommands(), browse);
    QVERIFY(w.name.isReadOnly() && w.address.isReadOnly() && w.joined.isReadOnly());
    QVERIFY(w.grid->isEnabled() && w.navigator->isEnabled());

    QVERIFY(w.modes->add());
    QCOMPARE(w.modes->mode(), Mode::Add);
    QCOMPARE(w.enabledCommands(), adding);
    QVERIFY(!w.name.isReadOnly() && !w.address.isReadOnly() && !w.joined.isReadOnly());
    QVERIFY(!w.grid->isEnabled() && !w.navigator->isEnabled());

    w.modes->cancel();
    QCOMPARE(w.enabledCommands(), browse);
    w.modes->edit();
    QCOMPARE(w.enabledCommands(), editing);
    QVERIFY(!w.grid->isEnabled());
    w.modes->cancel();
    QCOMPARE(w.enabledCommands(), browse);
    QVERIFY(w.name.isReadOnly());
}

// With the daily-business flags and the default login, all five commands start enabled. On
// activation, a login with only the edit and output rights leaves 编辑 and 导出.
void TestEditModes::activationDisablesCommandsWithoutFlags()
{
    Fixture f(CommandFlags::dailyBusiness());
    StaffWindow &w = *f.w;
    QCOMPARE(w.enabledCommands(), QStringLiteral("增加,编辑,删除,打印,导出"));
    TestDb::loginAs(QStringLiteral("乙"), {QStringLiteral("日常业务编辑权"), QStringLiteral("日常业务输出权")});
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&w.window, &activate);
    QCOMPARE(w.enabledCommands(), QStringLiteral("编辑,导出"));
    // Activation only takes away; the flags come back in full on leaving a mode.
    TestDb::loginWithAll();
    QCoreApplication::sendEvent(&w.window, &activate);
    QCOMPARE(w.enabledCommands(), QStringLiteral("编辑,导出"));
    w.modes->edit();
    w.modes->cancel();
    // Leaving the edit mode applies all the rights of the current login again, so every command is
    // back.
    QCOMPARE(w.enabledCommands(), QStringLiteral("增加,编辑,删除,打印,导出"));
}

// A save in Add writes one new row and emits saved once. It stamps 操作员 and 操作日期 though the panel
// binds neither, and the 入职日期 box left alone stores an empty value.
void TestEditModes::addSavesWithStamps()
{
    Fixture f;
    StaffWindow &w = *f.w;
    QSignalSpy saved(w.modes, &EditModeController::saved);
    w.modes->add();
    QCOMPARE(f.ds.state(), data::Dataset::State::Insert);
    QVERIFY(w.name.text().isEmpty());
    // The apostrophe is bound as a value, so the insert and the storedText lookup by this name
    // both work with it.
    w.name.setText(QStringLiteral("O'Brien"));   // a quote is just text in a bound value
    w.address.setPlainText(QStringLiteral("南街\n4号"));
    QVERIFY(w.modes->save());
    QCOMPARE(saved.count(), 1);
    QCOMPARE(w.modes->mode(), Mode::Browse);
    QVERIFY(f.ui.messages.isEmpty());
    QCOMPARE(f.stored(), 4);
    QCOMPARE(f.storedText(QStringLiteral("家庭住址"), QStringLiteral("O'Brien")), QStringLiteral("南街\n4号"));
    QCOMPARE(f.storedText(QStringLiteral("操作员"), QStringLiteral("O'Brien")), QStringLiteral("系统管理员"));
    QCOMPARE(f.storedText(QStringLiteral("操作日期"), QStringLiteral("O'Brien")), QStringLiteral("2026-12-13 10:30:00"));
    QVERIFY(f.storedText(QStringLiteral("入职日期"), QStringLiteral("O'Brien")).isEmpty());
}

// Both rows are refused: "张三" as the same text, "tom" because the key check ignores case against
// "Tom".
void TestEditModes::duplicateKeyWhileAdding_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("same text") << "张三";
    QTest::newRow("other case") << "tom";
}

void TestEditModes::duplicateKeyWhileAdding()
{
    QFETCH(QString, key);
    Fixture f;
    StaffWindow &w = *f.w;
    w.modes->add();
    w.name.setText(key);
    QVERIFY(!w.modes->save());
    QCOMPARE(f.ui.messages.size(), 1);
    QCOMPARE(f.ui.messages.at(0).title, QStringLiteral("提示"));
    QCOMPARE(f.ui.messages.at(0).text, QStringLiteral("员工姓名重复,请重新输入!"));
    QCOMPARE(f.ui.messages.at(0).icon, platform::Icon::Information);
    QCOMPARE(w.modes->mode(), Mode::Add);
    QCOMPARE(f.ds.state(), data::Dataset::State::Insert);
    // The dataset used to look the key up is closed again after the refusal.
    QVERIFY(!f.db.dm().q_search.isActive());
    QCOMPARE(f.stored(), 3);
}

void TestEditModes::unchangedKeyWhileEditingSaves()
{
    Fixture f;
    StaffWindow &w = *f.w;
    QVERIFY(f.ds.locate(QStringLiteral("员工姓名"), QStringLiteral("张三")));
    QCOMPARE(w.name.text(), QStringLiteral("张三"));
    w.modes->edit();
    w.address.setPlainText(QStringLiteral("新地址"));
    QVERIFY(w.modes->save());
    QVERIFY(f.ui.messages.isEmpty());
    QCOMPARE(f.storedText(QStringLiteral("家庭住址"), QStringLiteral("张三")), QStringLiteral("新地址"));
    QCOMPARE(f.storedText(QStringLiteral("操作员"), QStringLiteral("张三")), QStringLiteral("系统管理员"));
    QCOMPARE(f.stored(), 3);
}

void TestEditModes::keyOfAnotherRowWhileEditingIsDuplicate()
{
    Fixture f;
    StaffWindow &w = *f.w;
    QVERIFY(f.ds.locate(QStringLiteral("员工姓名"), QStringLiteral("李四")));
    w.modes->edit();
    w.name.setText(QStringLiteral("张三"));
    QVERIFY(!w.modes->save());
    QCOMPARE(f.ui.lastText(), QStringLiteral("员工姓名重复,请重新输入!"));
    QCOMPARE(w.modes->mode(), Mode::Edit);
    QCOMPARE(f.stored(QStringLiteral("员工姓名='张三'")), 1);
}

// The window is shown so that focus works. Focus is moved to the address first, so the test can
// see the refusal put focus back on the name.
void TestEditModes::requiredFieldMessage()
{
    Fixture f;
    StaffWindow &w = *f.w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    w.modes->add();
    // Only spaces counts as empty.
    w.name.setText(QStringLiteral("   "));
    w.address.setFocus();
    QVERIFY(!w.modes->save());
    QCOMPARE(f.ui.messages.size(), 1);
    QCOMPARE(f.ui.messages.at(0).text, QStringLiteral("员工姓名不能为空,请重新输入!"));
    QCOMPARE(f.ui.messages.at(0).icon, platform::Icon::Warning);
    QCOMPARE(f.ui.messages.at(0).title, QStringLiteral("提示"));
    QCOMPARE(w.modes->mode(), Mode::Add);
    QCOMPARE(QApplication::focusWidget(), &w.name);
    QCOMPARE(f.stored(), 3);
}

// Before, a post the file refused dropped the new row and its typing without a word.
void TestEditModes::failedPostKeepsTheTypingAndSaysWhy()
{
    // The trigger refuses inserts of '坏' only. Its SQLite message reaches the error text, and the
    // same pending insert then saves once the name changes.
    Fixture f;
    StaffWindow &w = *f.w;
    f.db.exec(QStringLiteral("create trigger refuse before insert on 公司员工 when new.员工姓名='坏' "
                             "begin select raise(abort, 'refused'); end"));
    w.modes->add();
    w.name.setText(QStringLiteral("坏"));
    QVERIFY(!w.modes->save());
    QCOMPARE(f.ui.errors.size(), 1);
    QVERIFY2(f.ui.errors.first().contains(QStringLiteral("refused")), qPrintable(f.ui.errors.first()));
    QCOMPARE(w.modes->mode(), Mode::Add);
    QCOMPARE(f.ds.state(), data::Dataset::State::Insert);
    QCOMPARE(w.name.text(), QStringLiteral("坏"));
    QCOMPARE(f.stored(), 3);

    w.name.setText(QStringLiteral("好"));
    QVERIFY(w.modes->save());
    QCOMPARE(f.stored(), 4);
}

// The first loaded row is 张三. Cancel shows the row's stored name again and puts the dataset back
// into Browse without writing.
void TestEditModes::cancelRestoresTheRow()
{
    Fixture f;
    StaffWindow &w = *f.w;
    w.modes->edit();
    w.name.setText(QStringLiteral("改了"));
    w.modes->cancel();
    QCOMPARE(w.name.text(), QStringLiteral("张三"));
    QCOMPARE(f.ds.state(), data::Dataset::State::Browse);
    QCOMPARE(f.stored(QStringLiteral("员工姓名='改了'")), 0);
}

// The address is changed both in the box and in the dataset, so add must drop a real pending edit.
// The stored address of 张三 stays 东街1号, and the new row's boxes start empty.
void TestEditModes::addWhileEditingAbandonsTheEdit()
{
    Fixture f;
    StaffWindow &w = *f.w;
    w.modes->edit();
    QVERIFY(w.add.isEnabled());
    w.address.setPlainText(QStringLiteral("不要了"));
    QVERIFY(f.ds.edit());
    QVERIFY(f.ds.setValue(QStringLiteral("家庭住址"), QStringLiteral("不要了")));
    w.modes->add();
    QCOMPARE(w.modes->mode(), Mode::Add);
    QCOMPARE(f.ds.state(), data::Dataset::State::Insert);
    QCOMPARE(f.ds.recNo(), 3);
    QVERIFY(w.address.toPlainText().isEmpty());
    QCOMPARE(f.storedText(QStringLiteral("家庭住址"), QStringLiteral("张三")), QStringLiteral("东街1号"));
}

// The first answer is No: nothing is deleted, and the question, asked once, defaults to No. The
// second answer deletes the current row, 张三, and the panel moves on to 李四.
void TestEditModes::deleteAsksFirst()
{
    Fixture f;
    StaffWindow &w = *f.w;
    f.ui.answer(false);
    QVERIFY(!w.modes->remove());
    QCOMPARE(f.ui.messages.size(), 1);
    QCOMPARE(f.ui.messages.at(0).text, QStringLiteral("要删除当前记录吗? "));
    QCOMPARE(f.ui.messages.at(0).title, QStringLiteral("请选择"));
    QCOMPARE(f.ui.messages.at(0).icon, platform::Icon::Question);
    QVERIFY(!f.ui.messages.at(0).defaultYes);
    QCOMPARE(f.stored(), 3);

    f.ui.answer(true);
    QVERIFY(w.modes->remove());
    QCOMPARE(f.stored(), 2);
    QCOMPARE(f.stored(QStringLiteral("员工姓名='张三'")), 0);
    QCOMPARE(w.name.text(), QStringLiteral("李四"));
    QCOMPARE(w.grid->footerText(0), QString());
}

// The trigger refuses every delete. After the Yes, the refusal is reported as an error, the row
// stays in the dataset and the dataset is back in Browse.
void TestEditModes::failedDeleteSaysWhy()
{
    Fixture f;
    StaffWindow &w = *f.w;
    f.db.exec(QStringLiteral("create trigger keep before delete on 公司员工 begin select raise(abort, 'kept'); end"));
    f.ui.answer(true);
    QVERIFY(!w.modes->remove());
    QCOMPARE(f.ui.messages.size(), 1);   // the question
    QCOMPARE(f.ui.errors.size(), 1);     // and why the row stays
    QVERIFY2(f.ui.errors.first().contains(QStringLiteral("kept")), qPrintable(f.ui.errors.first()));
    QCOMPARE(f.ds.recordCount(), 3);
    QCOMPARE(f.ds.state(), data::Dataset::State::Browse);
}

// Closing the window while adding drops the pending insert, both in the dataset and in the table.
void TestEditModes::closingDiscardsPendingChange()
{
    Fixture f;
    StaffWindow &w = *f.w;
    w.window.show();
    w.modes->add();
    QVERIFY(f.ds.setValue(QStringLiteral("员工姓名"), QStringLiteral("半成品")));
    w.window.close();
    QCOMPARE(f.ds.state(), data::Dataset::State::Browse);
    QCOMPARE(f.ds.recordCount(), 3);
    QCOMPARE(f.stored(), 3);
}

// Append adds to the value after a ";": 13800000000 then 110 gives "13800000000;110". Replace sets
// the whole value. The address box keeps what was typed, because the picker writes only its own
// field.
void TestEditModes::pickerWriteShowsWithoutWipingTypedText()
{
    Fixture f;
    StaffWindow &w = *f.w;
    w.modes->edit();
    w.address.setPlainText(QStringLiteral("刚输入的"));
    // A picker window puts the row into edit and writes one field; a second pick of a
    // collecting field is added after a ";".
    QVERIFY(pickInto(f.ds, QStringLiteral("联系电话"), QStringLiteral("13800000000"), PickMode::Append));
    QCOMPARE(w.phone.text(), QStringLiteral("13800000000"));
    QVERIFY(pickInto(f.ds, QStringLiteral("联系电话"), QStringLiteral("110"), PickMode::Append));
    QCOMPARE(w.phone.text(), QStringLiteral("13800000000;110"));
    QVERIFY(pickInto(f.ds, QStringLiteral("联系电话"), QStringLiteral("13800000000"), PickMode::Replace));
    QCOMPARE(w.phone.text(), QStringLiteral("13800000000"));
    QCOMPARE(w.address.toPlainText(), QStringLiteral("刚输入的"));
    QVERIFY(w.modes->save());
    QCOMPARE(f.storedText(QStringLiteral("联系电话"), QStringLiteral("张三")), QStringLiteral("13800000000"));
    QCOMPARE(f.storedText(QStringLiteral("家庭住址"), QStringLiteral("张三")), QStringLiteral("刚输入的"));

    // Moving to another row shows that row.
    f.ds.next();
    QCOMPARE(w.name.text(), QStringLiteral("李四"));
    QCOMPARE(w.joined.date(), QDate(2009, 1, 1));
    QVERIFY(w.phone.text().isEmpty());
}

// A stand-alone editor opened over an empty list has no row until its save adds one: what
// was typed becomes that row (a box left alone shows what the new row starts with), also
// across a refused save.
void TestEditModes::editorOverAnEmptyListSavesTheTyping()
{
    // No Fixture here, so the table is empty and the editor has no row until save. setNewRow fills
    // 联系电话 with 000 and 家庭住址 with 未填 on the row save adds. The typed address wins over 未填, while
    // the untouched phone box shows 000.
    platform::ScriptedUi ui;
    TestDb db;
    data::Dataset &ds = db.dm().q_change;
    QVERIFY(data::TDm1::load(ds, {QStringLiteral("select * from 公司员工 "), QStringLiteral("order by 入职日期")}));
    QCOMPARE(ds.recordCount(), 0);
    QDialog window;
    auto *box = new QVBoxLayout(&window);
    QLineEdit name, phone, address;
    DateBox joined;
    for (QWidget *w : std::initializer_list<QWidget *>{&name, &phone, &address, &joined})
        box->addWidget(w);
    auto *editor = new RecordEditor(&window, ds);
    editor->setBoxes({{&name, QStringLiteral("员工姓名")},
                      {&phone, QStringLiteral("联系电话")},
                      {&address, QStringLiteral("家庭住址")},
                      {&joined, QStringLiteral("入职日期")}});
    SaveRules rules;
    rules.required = {QStringLiteral("员工姓名")};
    editor->setSaveRules(rules);
    editor->setNewRow([&ds] {
        return ds.setValue(QStringLiteral("联系电话"), QStringLiteral("000"))
               && ds.setValue(QStringLiteral("家庭住址"), QStringLiteral("未填"));
    });
    window.show();

    address.setFocus();
    typeText(&address, QStringLiteral("南街4号"));
    joined.setFocus();
    // The date is kept as typed ("2024-1-2") across the refused save and is stored as 2024-01-02
    // 00:00:00 once the save goes through.
    QTest::keyClicks(&joined, QStringLiteral("2024-1-2"));
    QVERIFY(editor->isDirty());
    QCOMPARE(editor->save(), SaveResult::Refused);
    QCOMPARE(ui.texts(), QStringList{QStringLiteral("员工姓名不能为空,请重新输入!")});
    QCOMPARE(address.text(), QStringLiteral("南街4号"));
    QCOMPARE(joined.text(), QStringLiteral("2024-1-2"));
    QCOMPARE(phone.text(), QStringLiteral("000"));

    name.setFocus();
    typeText(&name, QStringLiteral("王五"));
    QCOMPARE(editor->save(), SaveResult::Saved);
    QCOMPARE(ds.recordCount(), 1);
    data::Statement st(db.dm().ADO_system.handle(),
                       QStringLiteral("select 员工姓名, 联系电话, 家庭住址, 入职日期, 操作员 from 公司员工"));
    QVERIFY(st.step());
    QCOMPARE(QStringList({st.text(0), st.text(1), st.text(2), st.text(3)}),
             QStringList({"王五", "000", "南街4号", "2024-01-02 00:00:00"}));
    QVERIFY(!st.text(4).isEmpty());   // stamped as every save is
}

void TestEditModes::untouchedBoxesKeepTheirValues_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("stored");
    // Values a box cannot show exactly; saving another change must not overwrite them.
    QTest::newRow("list box without the stored item") << "身份证号" << "110101199001011234";
    QTest::newRow("date before the first a date box offers") << "离职日期" << "1899-12-31 00:00:00";
    QTest::newRow("text longer than the box takes") << "联系电话" << "010-12345678-9999";
    QTest::newRow("memo with CR LF line ends") << "家庭住址" << "东街\r\n1号";
}

void TestEditModes::untouchedBoxesKeepTheirValues()
{
    QFETCH(QString, field);
    QFETCH(QString, stored);
    Fixture f;
    StaffWindow &w = *f.w;
    QComboBox idBox;
    idBox.addItems({QStringLiteral("甲"), QStringLiteral("乙")});
    DateBox leftBox;
    w.binder->bind(&idBox, QStringLiteral("身份证号"));
    w.binder->bind(&leftBox, QStringLiteral("离职日期"));
    w.phone.setMaxLength(12);
    // The value is written behind the dataset's back, then the dataset is refreshed and moved to
    // 李四, so the boxes load it.
    f.db.exec(QStringLiteral("update 公司员工 set ") + field + QStringLiteral("=? where 员工姓名='李四'"), {stored});
    QVERIFY(f.ds.refresh());
    QVERIFY(f.ds.locate(QStringLiteral("员工姓名"), QStringLiteral("李四")));

    // Only the name changes, so the field under test must be written back exactly as stored.
    w.modes->edit();
    w.name.setText(QStringLiteral("李四四"));
    QVERIFY(w.modes->save());
    QCOMPARE(f.storedText(field, QStringLiteral("李四四")), stored);
    // Typing the text the box was first loaded with is a change again.
    w.modes->edit();
    w.name.setText(QStringLiteral("李四"));
    QVERIFY(w.modes->save());
    QCOMPARE(f.storedText(field, QStringLiteral("李四")), stored);
}

// The cleared date box stores an empty value. The typed "1980-2-3" is stored as 1980-02-03
// 00:00:00 and shown as 1980-02-03. Then 1980-02-30, which is no date, is refused, the mode stays
// Edit and the stored date is unchanged.
void TestEditModes::datesEmptyAndInvalid()
{
    Fixture f;
    StaffWindow &w = *f.w;
    w.modes->edit();
    QCOMPARE(w.joined.date(), QDate(2008, 1, 1));
    w.joined.clear();   // cleared
    w.born.setText(QStringLiteral("1980-2-3"));
    QVERIFY(w.modes->save());
    QVERIFY(f.storedText(QStringLiteral("入职日期"), QStringLiteral("张三")).isEmpty());
    QCOMPARE(f.storedText(QStringLiteral("出生日期"), QStringLiteral("张三")), QStringLiteral("1980-02-03 00:00:00"));
    QCOMPARE(w.born.text(), QStringLiteral("1980-02-03"));

    w.modes->edit();
    w.born.setText(QStringLiteral("1980-02-30"));
    QVERIFY(!w.modes->save());
    QCOMPARE(f.ui.lastText(), QStringLiteral("出生日期格式不正确,请重新输入!"));
    QCOMPARE(w.modes->mode(), Mode::Edit);
    QCOMPARE(f.storedText(QStringLiteral("出生日期"), QStringLiteral("张三")), QStringLiteral("1980-02-03 00:00:00"));
}

// The signal's first argument is the field name and its third whether the memo may be edited:
// false while browsing, true after edit.
void TestEditModes::memoDoubleClickTellsWhetherEditable()
{
    Fixture f;
    StaffWindow &w = *f.w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QSignalSpy memo(w.binder, &FieldBinder::memoDoubleClicked);
    QTest::mouseDClick(w.address.viewport(), Qt::LeftButton);
    QCOMPARE(memo.count(), 1);
    QCOMPARE(memo.at(0).at(0).toString(), QStringLiteral("家庭住址"));
    QCOMPARE(memo.at(0).at(2).toBool(), false);
    w.modes->edit();
    QTest::mouseDClick(w.address.viewport(), Qt::LeftButton);
    QCOMPARE(memo.count(), 2);
    QCOMPARE(memo.at(1).at(2).toBool(), true);
}

// The StaffWindow is dropped so that only the TableWindow binds the dataset. The requery makes the
// shown-only phone box show the 555 just written.
void TestEditModes::boxTableMakesPanelEnterOrderAndBinding()
{
    Fixture f;
    f.w.reset();
    f.db.exec(QStringLiteral("update 公司员工 set 联系电话='555' where 员工姓名='张三'"));
    QVERIFY(f.ds.requery());
    TableWindow w(f.ds, f.db.dm().ds_change);
    auto *name = w.entryPart<QLineEdit>(QStringLiteral("DBEdit_员工姓名"));
    auto *phone = w.entryPart<QLineEdit>(QStringLiteral("DBEdit_联系电话"));
    auto *address = w.entryPart<QLineEdit>(QStringLiteral("addr"));
    auto *id = w.entryPart<QPlainTextEdit>(QStringLiteral("DBEdit_身份证号"));
    QVERIFY(name && phone && address && id);
    QCOMPARE(address->accessibleName(), QStringLiteral("住址"));
    QCOMPARE(name->accessibleName(), QStringLiteral("员工姓名"));
    QCOMPARE(name->text(), QStringLiteral("张三"));
    QCOMPARE(address->text(), QStringLiteral("东街1号"));
    QCOMPARE(phone->text(), QStringLiteral("555"));
    // The chain by its steps, then the box outside it.
    QCOMPARE(w.editor()->boxes(), (QList<QWidget *>{address, name, id, phone}));

    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.runCommand(QStringLiteral("bitbtn_add"));
    QCOMPARE(w.focusWidget(), address);
    QVERIFY(phone->isReadOnly());
    // Enter follows the steps, from the address to the name. Typing "tom" in the upper-case line
    // shows TOM.
    QTest::keyClick(address, Qt::Key_Return);
    QCOMPARE(w.focusWidget(), name);
    QTest::keyClicks(name, QStringLiteral("tom"));
    QCOMPARE(name->text(), QStringLiteral("TOM"));
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(w.focusWidget(), id);
    // The memo stops Enter: focus stays on it, and no line end is inserted.
    QTest::keyClick(id, Qt::Key_Return);
    QCOMPARE(w.focusWidget(), id);
    QCOMPARE(id->toPlainText(), QString());
    w.runCommand(QStringLiteral("bitbtn_cancel"));
}

// The pick button must be enabled exactly while not browsing; the command sequence add, cancel,
// edit, save passes through both states and ends browsing.
void TestEditModes::panelButtonsOnlyWhileEditing()
{
    Fixture f;
    f.w.reset();
    PanelWindow w(f.ds, f.db.dm().ds_change);
    QVERIFY(!w.pick->isEnabled());
    for (const char *command : {"bitbtn_add", "bitbtn_cancel", "bitbtn_edit", "bitbtn_save"}) {
        w.runCommand(QString::fromLatin1(command));
        QCOMPARE(w.pick->isEnabled(), !w.modes()->isBrowsing());
    }
    QVERIFY(w.modes()->isBrowsing());
}

void TestEditModes::editorCommandsFollowModeAndRights_data()
{
    // An empty adding column means the add command stays disabled, so the case stops before
    // adding.
    QTest::addColumn<QStringList>("rights");   // empty: every right
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("adding");       // empty: the operator cannot add
    QTest::addColumn<QString>("saved");
    QTest::newRow("every right") << QStringList() << "增加,存盘,取消,返回,下一条,查看" << "存盘,取消,查看"
                                 << "增加,存盘,取消,返回,下一条,查看";
    // Whoever may only add goes on adding after the save: the row saved is not theirs to change.
    QTest::newRow("may only add") << QStringList{QStringLiteral("基本资料增加权")} << "增加,返回,下一条,查看"
                                  << "存盘,取消,查看" << "增加,返回,查看";
    QTest::newRow("may only change") << QStringList{QStringLiteral("基本资料编辑权")} << "存盘,取消,返回,下一条,查看"
                                     << "" << "";
}

// A stand-alone editor's bar from a table of rows: each command gated by its flag and enabled
// in the modes of its row; while adding, 存盘 and 取消 go with the right of 增加.
void TestEditModes::editorCommandsFollowModeAndRights()
{
    QFETCH(QStringList, rights);
    QFETCH(QString, shown);
    QFETCH(QString, adding);
    QFETCH(QString, saved);
    Fixture f;
    f.w.reset();
    if (!rights.isEmpty())
        TestDb::loginAs(QStringLiteral("乙"), rights);
    QDialog window;
    auto *layout = new QVBoxLayout(&window);
    auto *name = new QLineEdit(&window);
    layout->addWidget(name);
    auto *side = new QVBoxLayout;
    layout->addLayout(side);
    auto *editor = new RecordEditor(&window, f.ds);
    editor->setBoxes({{name, QStringLiteral("员工姓名")}});
    editor->setSavedMessage(QStringLiteral("存盘完毕！"));
    int moves = 0;
    const QList<Mode> showing{Mode::Browse, Mode::Edit};
    const QList<Mode> saving{Mode::Add, Mode::Edit};
    layout->addLayout(editor->setCommands({
        ListCommand::standard(ListAction::Add, QStringLiteral("add"), QStringLiteral("增加"), QStringLiteral("基本资料增加权"))
            .onlyIn(showing),
        ListCommand::standard(ListAction::Save, QStringLiteral("save"), QStringLiteral("存盘"), QStringLiteral("基本资料编辑权"))
            .onlyIn(saving),
        ListCommand::standard(ListAction::Cancel, QStringLiteral("cancel"), QStringLiteral("取消"),
                              QStringLiteral("基本资料编辑权"))
            .onlyIn(saving),
        ListCommand::standard(ListAction::Close, QStringLiteral("close"), QStringLiteral("返回")).onlyIn(showing),
        ListCommand::custom(QStringLiteral("next"), QStringLiteral("下一条"), {}, [&moves] { ++moves; })
            .onlyIn({Mode::Edit})
            .afterGap(),
        ListCommand::custom(QStringLiteral("view"), QStringLiteral("查看"), {}, {}).placedIn(side),
    }));
    const auto enabled = [editor] {
        QStringList on;
        for (const char *name : {"add", "save", "cancel", "close", "next", "view"})
            if (editor->command(QString::fromLatin1(name))->isEnabled())
                on << editor->command(QString::fromLatin1(name))->text();
        return on.join(QLatin1Char(','));
    };
    QCOMPARE(editor->mode(), Mode::Edit);
    QCOMPARE(enabled(), shown);
    QCOMPARE(side->indexOf(editor->command(QStringLiteral("view"))), 0);
    editor->runCommand(QStringLiteral("next"));
    QCOMPARE(moves, 1);
    if (adding.isEmpty())
        return;

    editor->runCommand(QStringLiteral("add"));
    QCOMPARE(editor->mode(), Mode::Add);
    QCOMPARE(f.ds.state(), data::Dataset::State::Insert);
    QCOMPARE(enabled(), adding);
    name->setText(QStringLiteral("王五"));
    editor->runCommand(QStringLiteral("save"));
    QCOMPARE(f.ui.texts(), QStringList{QStringLiteral("存盘完毕！")});
    QCOMPARE(f.stored(QStringLiteral("员工姓名='王五'")), 1);
    QCOMPARE(enabled(), saved);
}

// The drop-down keeps the record's value shown when its items do not contain it, and a new list of
// names does not replace text typed while adding; that text is what gets saved.
void TestEditModes::handlerNamesKeepTheNameShown()
{
    Fixture f;
    f.w.reset();
    PanelWindow w(f.ds, f.db.dm().ds_change);
    // The record's value, among names that do not hold it.
    QCOMPARE(w.handler->currentText(), QStringLiteral("东街1号"));
    w.setHandlers({QStringLiteral("甲"), QStringLiteral("乙")});
    QCOMPARE(w.handler->count(), 2);
    QCOMPARE(w.handler->currentText(), QStringLiteral("东街1号"));
    // A name typed while adding, saved as typed.
    w.runCommand(QStringLiteral("bitbtn_add"));
    typeText(w.handler->lineEdit(), QStringLiteral("丙"));
    w.setHandlers({QStringLiteral("丁")});
    QCOMPARE(w.handler->count(), 1);
    QCOMPARE(w.handler->currentText(), QStringLiteral("丙"));
    w.runCommand(QStringLiteral("bitbtn_save"));
    QVERIFY(w.modes()->isBrowsing());
    QCOMPARE(f.stored(QStringLiteral("家庭住址='丙'")), 1);
}

ROTAF_TEST_MAIN(TestEditModes)
#include "test_edit_modes.moc"
