// The simple list windows over the reference tables and their pickers, on a real database:
// what each opener loads and enables, what "选中" writes into the opener's row, the save
// checks of every window, keys holding SQL characters, the entry panels, double-clicks on
// rows and memo boxes, and the complaint subjects' layout file.

#include "test_main.h"

#include "refdata/accuse.h"
#include "refdata/bxgs.h"
#include "refdata/bz.h"
#include "refdata/fun.h"
#include "refdata/hzdw.h"
#include "refdata/simple_list_openers.h"
#include "refdata/staff.h"

#include "data/session.h"
#include "data/statement.h"
#include "listwin/column_layout_file.h"
#include "listwin/date_box.h"
#include "listwin/db_grid.h"
#include "listwin/edit_mode.h"
#include "listwin/record_navigator.h"
#include "platform/input_method.h"
#include "scripted_ui.h"
#include "test_db.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

using platform::ScriptedUi;
using Mode = listwin::EditMode;

namespace {

// Exercises the five simple list windows and the openers in refdata against a fresh TestDb for
// each test, with ScriptedUi recording messages, modal dialogs and printouts instead of showing
// them. kindOf maps a window's class name to its table and key column, and seed, count and
// openWindow build their SQL from that; a new window therefore needs an entry there and in
// makeWindow. Opener tests call the opener with a null parent and inspect the window inside a
// ScriptedUi modal callback, which runs while the opener is still inside its modal call. Window
// tests use openWindow, which loads q_change as an opener would and shows the window without a
// modal loop. Results are checked both in the dataset the window writes into and in the database,
// read back through row.
const QString kPicked = QStringLiteral("已经选择！");

// The shared dataset every simple list window lists. Openers load it before building the window
// and close it afterwards.
data::Dataset &lookup() { return data::Dm1()->q_change; }

// className is the metaObject name including the namespace. key is the column that is ordered by
// and checked for empty and duplicate values.
struct WindowKind {
    QString className;
    QString table;
    QString key;
};

WindowKind kindOf(const QString &className)
{
    // Searched linearly on each call. An unknown class gives empty strings, so the SQL built from
    // them names no table.
    static const QList<WindowKind> kinds{
        {QStringLiteral("refdata::TForm_bxgs"), QStringLiteral("保险公司"), QStringLiteral("单位名称")},
        {QStringLiteral("refdata::TForm_hzdw"), QStringLiteral("合作单位"), QStringLiteral("单位名称")},
        {QStringLiteral("refdata::TForm_staff"), QStringLiteral("公司员工"), QStringLiteral("员工姓名")},
        {QStringLiteral("refdata::TForm_fun"), QStringLiteral("兴趣爱好"), QStringLiteral("兴趣爱好")},
        {QStringLiteral("refdata::TForm_accuse"), QStringLiteral("投诉内容"), QStringLiteral("投诉内容")},
    };
    for (const WindowKind &k : kinds)
        if (k.className == className)
            return k;
    return {};
}

// Any name not listed falls through to TForm_accuse, so that case must stay last.
std::unique_ptr<refdata::SimpleListWindow> makeWindow(const QString &className)
{
    if (className == QLatin1String("refdata::TForm_bxgs"))
        return std::make_unique<refdata::TForm_bxgs>();
    if (className == QLatin1String("refdata::TForm_hzdw"))
        return std::make_unique<refdata::TForm_hzdw>();
    if (className == QLatin1String("refdata::TForm_staff"))
        return std::make_unique<refdata::TForm_staff>();
    if (className == QLatin1String("refdata::TForm_fun"))
        return std::make_unique<refdata::TForm_fun>();
    return std::make_unique<refdata::TForm_accuse>();
}

// The window as its opener leaves it: q_change loaded on the window's table, shown.
std::unique_ptr<refdata::SimpleListWindow> openWindow(const QString &className)
{
    // Orders every table by its key. For the staff window that matches pickStaff's query, not
    // runStaffList's, which orders by 入职日期.
    const WindowKind k = kindOf(className);
    if (!data::TDm1::load(lookup(), {QStringLiteral("select * from ") + k.table, QStringLiteral("order by ") + k.key}))
        qWarning("%s", qPrintable(lookup().lastError()));
    auto w = makeWindow(className);
    w->show();
    return w;
}

// One insert per name, filling only the key column; every other column of the seeded rows is NULL.
void seed(TestDb &db, const QString &table, const QString &field, const QStringList &names)
{
    for (const QString &name : names)
        db.exec(QStringLiteral("insert into ") + table + QStringLiteral(" (") + field + QStringLiteral(") values (?)"),
                {name});
}

// Returns the columns of the first result row only. With no row the list is empty, so value(0)
// gives an invalid QVariant that reads as an empty string or 0.
QVariantList row(TestDb &db, const QString &sql, const QVariantList &values = {})
{
    data::Statement st(db.dm().ADO_system.handle(), sql, values);
    QVariantList out;
    if (st.step())
        for (int c = 0; c < st.columnCount(); ++c)
            out << st.value(c);
    return out;
}

// Compares with bound equality, so keys containing ' % or _ are counted exactly, not as a LIKE
// pattern.
int count(TestDb &db, const QString &table, const QString &field, const QString &value)
{
    return row(db, QStringLiteral("select count(*) from ") + table + QStringLiteral(" where ") + field + QStringLiteral("=?"),
               {value})
        .value(0)
        .toInt();
}

// The customer being edited by the customer editor, and the complaint by the complaint window.
void openCustomer(TestDb &db, const QString &hobbies = {})
{
    // Creates customer A001 and loads q_hyzlb, the dataset the non-complaint pickers write into.
    db.exec(QStringLiteral("insert into 会员资料 (会员卡号, 个人兴趣爱好) values ('A001', ?)"), {hobbies});
    QVERIFY(data::TDm1::load(db.dm().q_hyzlb, {QStringLiteral("select * from 会员资料"), QStringLiteral("order by 会员卡号")}));
}

void openComplaint(TestDb &db, const QString &subjects = {})
{
    // Creates complaint T001 and loads q_accuse_mxb, the dataset pickComplaintSubjects writes
    // into.
    db.exec(QStringLiteral("insert into 投诉明细表 (投诉单号, 投诉内容) values ('T001', ?)"), {subjects});
    QVERIFY(data::TDm1::load(db.dm().q_accuse_mxb,
                             {QStringLiteral("select * from 投诉明细表"), QStringLiteral("order by 投诉单号")}));
}

// Sets the text directly without key events. Widgets that are neither a line edit nor a plain text
// edit are left untouched.
void setBox(QWidget *box, const QString &text)
{
    if (auto *e = qobject_cast<QLineEdit *>(box))
        e->setText(text);
    else if (auto *m = qobject_cast<QPlainTextEdit *>(box))
        m->setPlainText(text);
}

// A double-click as the mouse gives it: the view acts only on an index it saw pressed first.
void doubleClickRow(listwin::DbGrid *grid, int r)
{
    QTableView *view = grid->view();
    // Centre of the row's first cell, in viewport coordinates, which the mouse events below use.
    const QPoint at = view->visualRect(view->model()->index(r, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

using Opener = std::function<void(QWidget *)>;
using listwin::PickMode;
using listwin::PickTarget;

// A picker as its caller opens it: the customer editor's pickers write into q_hyzlb, the
// complaint window's into q_accuse_mxb.
Opener picking(void (*picker)(QWidget *, const PickTarget &), bool complaint, const char *field, PickMode mode)
{
    // The parameters are captured by value. The dataset is looked up through Dm1() only when the
    // opener runs, not when the static map is built, so the module in use at that moment is the
    // one written into.
    return [=](QWidget *owner) {
        data::Dataset &record = complaint ? data::Dm1()->q_accuse_mxb : data::Dm1()->q_hyzlb;
        // The mode decides whether "选中" replaces the field or appends to it.
        picker(owner, PickTarget::field(record, QString::fromUtf8(field), mode));
    };
}

Opener openerNamed(const QString &name)
{
    // Built once for the whole test run. The run* openers are stored as they are, while the
    // pickers are wrapped with their target field and mode.
    static const QMap<QString, Opener> openers{
        {QStringLiteral("runInsurerList"), refdata::runInsurerList},
        {QStringLiteral("runPartnerList"), refdata::runPartnerList},
        {QStringLiteral("runStaffList"), refdata::runStaffList},
        {QStringLiteral("pickInsurer"), picking(refdata::pickInsurer, false, "保险公司", PickMode::Replace)},
        {QStringLiteral("pickPartner"), picking(refdata::pickPartner, false, "合作单位", PickMode::Replace)},
        {QStringLiteral("pickStaff"), picking(refdata::pickStaff, false, "责任人", PickMode::Replace)},
        {QStringLiteral("pickHobbies"), picking(refdata::pickHobbies, false, "个人兴趣爱好", PickMode::Append)},
        {QStringLiteral("pickComplaintSubjects"),
         picking(refdata::pickComplaintSubjects, true, "投诉内容", PickMode::Append)},
    };
    // An unknown name gives an empty std::function, and calling it throws std::bad_function_call.
    return openers.value(name);
}

} // namespace

class TestSimpleLists : public QObject {
    Q_OBJECT
    // Layout files go here rather than beside the test program.
    QTemporaryDir m_layouts;

private slots:
    // Sends every layout file of the run into the temporary folder. accuseLayoutKeptInIni switches
    // the folder and restores this one afterwards.
    void initTestCase() { listwin::ColumnLayoutFile::setFolder(m_layouts.path()); }
    void openers_data();
    void openers();
    void pickWritesIntoOpenerRow_data();
    void pickWritesIntoOpenerRow();
    void searchHobbiesAppended_data();
    void searchHobbiesAppended();
    void saveChecks_data();
    void saveChecks();
    void staffEditKeepingNameSaves();
    void keysWithSqlCharactersKeptExactly_data();
    void keysWithSqlCharactersKeptExactly();
    void entryPanel_data();
    void entryPanel();
    void rowDoubleClickEditsOnlyWithEditFlag_data();
    void rowDoubleClickEditsOnlyWithEditFlag();
    void memoOpensOnlyWhileEditable_data();
    void memoOpensOnlyWhileEditable();
    void memoOpensWithTheFocusInItsText();
    void accuseLayoutKeptInIni();
    void printTitle_data();
    void printTitle();
    void gridAndOptionalParts_data();
    void gridAndOptionalParts();
};

void TestSimpleLists::openers_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("sql");
    QTest::addColumn<bool>("pickEnabled");

    // Builds the two-part SQL a window is expected to load. Trailing spaces, as in the staff and
    // subjects rows, are part of the exact comparison with sql().
    const auto lines = [](const char *a, const char *b) { return QStringList{QString::fromUtf8(a), QString::fromUtf8(b)}; };
    QTest::newRow("menu insurers") << "runInsurerList" << "refdata::TForm_bxgs" << "保险公司设置"
                                   << lines("select * from 保险公司", "order by 单位名称") << false;
    QTest::newRow("menu partners") << "runPartnerList" << "refdata::TForm_hzdw" << "合作单位设置"
                                   << lines("select * from 合作单位", "order by 单位名称") << false;
    QTest::newRow("menu staff") << "runStaffList" << "refdata::TForm_staff" << "公司员工设置"
                                << lines("select * from 公司员工 ", "order by 入职日期") << false;
    QTest::newRow("pick insurer") << "pickInsurer" << "refdata::TForm_bxgs" << "保险公司设置"
                                  << lines("select * from 保险公司", "order by 单位名称") << true;
    QTest::newRow("pick partner") << "pickPartner" << "refdata::TForm_hzdw" << "合作单位设置"
                                  << lines("select * from 合作单位", "order by 单位名称") << true;
    // The staff picker orders by name, whereas the staff menu opener orders by 入职日期.
    QTest::newRow("pick staff") << "pickStaff" << "refdata::TForm_staff" << "公司员工设置"
                                << lines("select * from 公司员工", "order by 员工姓名") << true;
    QTest::newRow("pick hobbies") << "pickHobbies" << "refdata::TForm_fun" << "兴趣爱好设置"
                                  << lines("select * from 兴趣爱好", "order by 兴趣爱好") << true;
    QTest::newRow("pick subjects") << "pickComplaintSubjects" << "refdata::TForm_accuse" << "投诉内容设置"
                                   << lines("select * from 投诉内容 ", "order by 投诉内容 ") << true;
}

// Each opener loads q_change as given, sets up its window, and closes q_change afterwards.
// From the main menu "选中" stays disabled and does nothing to the customer row.
void TestSimpleLists::openers()
{
    QFETCH(QString, opener);
    QFETCH(QString, window);
    QFETCH(QString, caption);
    QFETCH(QStringList, sql);
    QFETCH(bool, pickEnabled);

    ScriptedUi ui;
    TestDb db;
    QVERIFY(db.ok());
    const WindowKind k = kindOf(window);
    // One row is seeded so the list is not empty when the window opens.
    seed(db, k.table, k.key, {QStringLiteral("甲")});
    openCustomer(db);
    // Snapshot of the customer's 保险公司, to show that nothing writes into it from the menu openers.
    const QString customerBefore = db.dm().q_hyzlb.asString(QStringLiteral("保险公司"));

    bool ran = false;
    // Runs while the dialog is open; the checks after the opener returns then see the state it
    // leaves behind.
    ui.onNextModal([&](QDialog *d) {
        ran = true;
        QCOMPARE(QString::fromLatin1(d->metaObject()->className()), window);
        auto *w = static_cast<refdata::SimpleListWindow *>(d);
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(lookup().sql(), sql);
        QVERIFY(lookup().isActive());
        // "选中" is enabled only when the window was opened by a picker.
        QCOMPARE(w->bitbtn_select->isEnabled(), pickEnabled);
        QVERIFY(!w->bitbtn_out->isEnabled());
        QVERIFY(!w->bitbtn_save->isEnabled());
        QVERIFY(w->bitbtn_add->isEnabled());
        if (!pickEnabled) {
            // From a menu opener, "选中" must keep the window open and leave the customer row
            // browsing rather than editing.
            w->runCommand(QStringLiteral("bitbtn_select"));
            QVERIFY(w->isVisible());
            QCOMPARE(db.dm().q_hyzlb.state(), data::Dataset::State::Browse);
        }
    });
    openerNamed(opener)(nullptr);
    QVERIFY(ran);
    // The opener closes q_change once its window has returned.
    QVERIFY(!lookup().isActive());
    QCOMPARE(db.dm().q_hyzlb.asString(QStringLiteral("保险公司")), customerBefore);
    // No message at all is expected from opening and closing.
    QVERIFY(ui.messages.isEmpty());
}

void TestSimpleLists::pickWritesIntoOpenerRow_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("targetField");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QStringList>("picks");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("staysOpen");

    // The insurer picker closes on "选中", so it is opened once per name and the second value
    // replaces the first.
    QTest::newRow("insurer twice keeps the second")
        << "pickInsurer" << "refdata::TForm_bxgs" << "保险公司" << "" << QStringList{"平安保险", "人保财险"} << "人保财险" << false;
    QTest::newRow("partner replaces the old value")
        << "pickPartner" << "refdata::TForm_hzdw" << "合作单位" << "旧单位" << QStringList{"汽修厂"} << "汽修厂" << false;
    QTest::newRow("staff into 责任人") << "pickStaff" << "refdata::TForm_staff" << "责任人" << "" << QStringList{"王五"} << "王五"
                                    << false;
    // Appending joins the names with ";". With no previous value there is no leading separator;
    // after "游泳" the result is "游泳;钓鱼".
    QTest::newRow("two hobbies joined") << "pickHobbies" << "refdata::TForm_fun" << "个人兴趣爱好" << ""
                                        << QStringList{"钓鱼", "摄影"} << "钓鱼;摄影" << true;
    QTest::newRow("hobby after existing") << "pickHobbies" << "refdata::TForm_fun" << "个人兴趣爱好" << "游泳"
                                          << QStringList{"钓鱼"} << "游泳;钓鱼" << true;
    QTest::newRow("two complaint subjects") << "pickComplaintSubjects" << "refdata::TForm_accuse" << "投诉内容" << ""
                                            << QStringList{"服务态度", "维修质量"} << "服务态度;维修质量" << true;
}

// "选中" writes into the opener's current row without saving it: the closing pickers replace
// the value, the hobby and complaint pickers stay open and append after ";".
void TestSimpleLists::pickWritesIntoOpenerRow()
{
    QFETCH(QString, opener);
    QFETCH(QString, window);
    QFETCH(QString, targetField);
    QFETCH(QString, initial);
    QFETCH(QStringList, picks);
    QFETCH(QString, expected);
    QFETCH(bool, staysOpen);

    ScriptedUi ui;
    TestDb db;
    QVERIFY(db.ok());
    const WindowKind k = kindOf(window);
    // An extra row is seeded so that the pick must follow the located row instead of the only row.
    seed(db, k.table, k.key, picks + QStringList{QStringLiteral("不选的")});
    const bool complaint = window == QLatin1String("refdata::TForm_accuse");
    data::Dataset &target = complaint ? db.dm().q_accuse_mxb : db.dm().q_hyzlb;
    if (complaint)
        openComplaint(db, initial);
    else {
        // Puts the initial value straight into the target field, since openCustomer fills only the
        // hobbies column.
        db.exec(QStringLiteral("insert into 会员资料 (会员卡号, ") + targetField + QStringLiteral(") values ('A001', ?)"), {initial});
        QVERIFY(data::TDm1::load(target, {QStringLiteral("select * from 会员资料"), QStringLiteral("order by 会员卡号")}));
    }

    const auto pickEach = [&](const QStringList &names) {
        // One script for each opening of the window. Every name is located in q_change, the row
        // "选中" reads, before the click.
        ui.onNextModal([&, names](QDialog *d) {
            QCOMPARE(QString::fromLatin1(d->metaObject()->className()), window);
            auto *w = static_cast<refdata::SimpleListWindow *>(d);
            for (const QString &name : names) {
                QVERIFY(lookup().locate(k.key, name));
                QTest::mouseClick(w->bitbtn_select, Qt::LeftButton);
                // Closing pickers are hidden after their first click, while staying pickers stay
                // visible for every pick.
                QCOMPARE(w->isVisible(), staysOpen);
            }
        });
        openerNamed(opener)(nullptr);
    };
    // Staying pickers take all names in one opening; closing pickers are opened again for each
    // name.
    if (staysOpen) {
        pickEach(picks);
    } else {
        for (const QString &name : picks)
            pickEach({name});
    }

    QCOMPARE(target.asString(targetField), expected);
    // The value is left in an editing row and not posted, which the database check below confirms.
    QVERIFY(target.isEditing());
    const QString table = complaint ? QStringLiteral("投诉明细表") : QStringLiteral("会员资料");
    QCOMPARE(row(db, QStringLiteral("select ") + targetField + QStringLiteral(" from ") + table).value(0).toString(), initial);
    // Only staying pickers confirm, once per pick; two hobbies give two kPicked messages.
    const int confirmations = staysOpen ? int(picks.size()) : 0;
    QCOMPARE(ui.texts(), QStringList(confirmations, kPicked));
    // Every recorded message, the confirmations included, must carry the warning icon.
    for (const auto &m : ui.messages)
        QCOMPARE(m.icon, platform::Icon::Warning);
}

void TestSimpleLists::searchHobbiesAppended_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("empty box") << "" << "摄影";
    QTest::newRow("box with a hobby") << "钓鱼" << "钓鱼;摄影";
}

void TestSimpleLists::searchHobbiesAppended()
{
    QFETCH(QString, before);
    QFETCH(QString, after);

    ScriptedUi ui;
    TestDb db;
    QVERIFY(db.ok());
    seed(db, QStringLiteral("兴趣爱好"), QStringLiteral("兴趣爱好"), {QStringLiteral("摄影"), QStringLiteral("登山")});
    // A bare line edit is the target here instead of a dataset field, using the same Append mode.
    QLineEdit hobbyBox(before);
    ui.onModal<refdata::TForm_fun>([](QDialog *d) {
        auto *w = static_cast<refdata::TForm_fun *>(d);
        QVERIFY(lookup().locate(QStringLiteral("兴趣爱好"), QStringLiteral("摄影")));
        w->runCommand(QStringLiteral("bitbtn_select"));
        QVERIFY(w->isVisible());
    });
    refdata::pickHobbies(nullptr, listwin::PickTarget::lineEdit(&hobbyBox, listwin::PickMode::Append));
    // An empty box gets the name alone; a box holding "钓鱼" gets "钓鱼;摄影".
    QCOMPARE(hobbyBox.text(), after);
    QCOMPARE(ui.texts(), QStringList{kPicked});
    // The picker closes q_change again even when it writes into a line edit.
    QVERIFY(!lookup().isActive());
}

void TestSimpleLists::saveChecks_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("confirmation");
    for (const char *w : {"refdata::TForm_bxgs", "refdata::TForm_hzdw", "refdata::TForm_fun", "refdata::TForm_accuse"})
        QTest::newRow(w) << w << QStringList{};
    // Only the staff window confirms a successful save; the others save without a message.
    QTest::newRow("refdata::TForm_staff") << "refdata::TForm_staff" << QStringList{QStringLiteral("保存完毕！")};
}

// Adding: an empty key is refused, an existing key is refused, a new key is stamped and saved
// (the staff window confirms it); the window stays in adding mode after a refusal.
void TestSimpleLists::saveChecks()
{
    QFETCH(QString, window);
    QFETCH(QStringList, confirmation);

    ScriptedUi ui;
    TestDb db;
    QVERIFY(db.ok());
    const WindowKind k = kindOf(window);
    // An existing key is seeded so the duplicate check has something to find.
    seed(db, k.table, k.key, {QStringLiteral("已有")});
    auto w = openWindow(window);
    QWidget *keyBox = w->entryBox(k.key);
    QVERIFY(keyBox);

    w->runCommand(QStringLiteral("bitbtn_add"));
    QCOMPARE(w->modes()->mode(), Mode::Add);
    // Three spaces must be refused as empty, so the key is trimmed before the empty check.
    setBox(keyBox, QStringLiteral("   "));
    w->runCommand(QStringLiteral("bitbtn_save"));
    QCOMPARE(ui.messages.size(), 1);
    QCOMPARE(ui.messages.at(0).title, QStringLiteral("提示"));
    QCOMPARE(ui.messages.at(0).text, k.key + QStringLiteral("不能为空,请重新输入!"));
    QCOMPARE(ui.messages.at(0).icon, platform::Icon::Warning);
    QCOMPARE(w->modes()->mode(), Mode::Add);
    // After the refusal the focus is back on the key box, still in Add mode.
    QCOMPARE(w->focusWidget(), keyBox);

    ui.clear();
    setBox(keyBox, QStringLiteral("已有"));
    w->runCommand(QStringLiteral("bitbtn_save"));
    QCOMPARE(ui.texts(), QStringList{k.key + QStringLiteral("重复,请重新输入!")});
    // The duplicate refusal uses the information icon, whereas the empty-key refusal uses the
    // warning icon.
    QCOMPARE(ui.messages.at(0).icon, platform::Icon::Information);
    QCOMPARE(w->modes()->mode(), Mode::Add);
    // The refused duplicate must not have been inserted beside the seeded row.
    QCOMPARE(count(db, k.table, k.key, QStringLiteral("已有")), 1);

    ui.clear();
    setBox(keyBox, QStringLiteral("新来的"));
    w->runCommand(QStringLiteral("bitbtn_save"));
    QCOMPARE(ui.texts(), confirmation);
    // A successful save returns to browsing, with add and edit enabled and save disabled.
    QCOMPARE(w->modes()->mode(), Mode::Browse);
    QVERIFY(w->bitbtn_add->isEnabled() && w->bitbtn_edit->isEnabled() && !w->bitbtn_save->isEnabled());
    // The stamp columns are read back by key. 操作员 must equal the current operator's name and 操作日期
    // the literal expected time.
    const QVariantList stamps = row(db, QStringLiteral("select 操作员, 操作日期 from ") + k.table + QStringLiteral(" where ")
                                            + k.key + QStringLiteral("=?"),
                                    {QStringLiteral("新来的")});
    QCOMPARE(stamps.value(0).toString(), data::CurrentOperator().OperatorName);
    QCOMPARE(stamps.value(1).toString(), QStringLiteral("2026-12-13 10:30:00"));
}

// Editing a staff row without touching the name is no duplicate of itself; taking another
// member's name is.
void TestSimpleLists::staffEditKeepingNameSaves()
{
    ScriptedUi ui;
    TestDb db;
    QVERIFY(db.ok());
    seed(db, QStringLiteral("公司员工"), QStringLiteral("员工姓名"), {QStringLiteral("张三"), QStringLiteral("李四")});
    auto w = openWindow(QStringLiteral("refdata::TForm_staff"));
    // Makes 张三 the current row, so "编辑" works on that row.
    QVERIFY(lookup().locate(QStringLiteral("员工姓名"), QStringLiteral("张三")));

    w->runCommand(QStringLiteral("bitbtn_edit"));
    // Only the phone changes, so the duplicate check must leave out the row being edited.
    setBox(w->entryBox(QStringLiteral("联系电话")), QStringLiteral("13800000000"));
    w->runCommand(QStringLiteral("bitbtn_save"));
    QCOMPARE(ui.texts(), QStringList{QStringLiteral("保存完毕！")});
    QCOMPARE(row(db, QStringLiteral("select 联系电话 from 公司员工 where 员工姓名='张三'")).value(0).toString(),
             QStringLiteral("13800000000"));

    ui.clear();
    QVERIFY(lookup().locate(QStringLiteral("员工姓名"), QStringLiteral("张三")));
    w->runCommand(QStringLiteral("bitbtn_edit"));
    // Taking the other member's name must be refused; the window stays in Edit mode until
    // cancelled.
    setBox(w->entryBox(QStringLiteral("员工姓名")), QStringLiteral("李四"));
    w->runCommand(QStringLiteral("bitbtn_save"));
    QCOMPARE(ui.texts(), QStringList{QStringLiteral("员工姓名重复,请重新输入!")});
    QCOMPARE(w->modes()->mode(), Mode::Edit);
    w->runCommand(QStringLiteral("bitbtn_cancel"));
    // After the cancel, 张三 still exists exactly once.
    QCOMPARE(count(db, QStringLiteral("公司员工"), QStringLiteral("员工姓名"), QStringLiteral("张三")), 1);
}

void TestSimpleLists::keysWithSqlCharactersKeptExactly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("lookalike");   // would match the name as a LIKE pattern
    QTest::newRow("quote") << "O'Brien保险" << "OBrien保险";
    QTest::newRow("percent") << "100%保险" << "100x保险";
    QTest::newRow("underscore") << "平安_保险" << "平安x保险";
}

// A key holding ' % or _ is stored as typed, is no duplicate of a look-alike, and is found
// again as a duplicate of itself.
void TestSimpleLists::keysWithSqlCharactersKeptExactly()
{
    QFETCH(QString, name);
    QFETCH(QString, lookalike);

    ScriptedUi ui;
    TestDb db;
    QVERIFY(db.ok());
    // Only the look-alike is seeded. A LIKE-based check would see "100%保险" as matching "100x保险"
    // and refuse the first save.
    seed(db, QStringLiteral("保险公司"), QStringLiteral("单位名称"), {lookalike});
    auto w = openWindow(QStringLiteral("refdata::TForm_bxgs"));
    QWidget *key = w->entryBox(QStringLiteral("单位名称"));

    w->runCommand(QStringLiteral("bitbtn_add"));
    setBox(key, name);
    w->runCommand(QStringLiteral("bitbtn_save"));
    // No message and no error at all: a quote pasted into SQL would show up in ui.errors.
    QVERIFY2(ui.messages.isEmpty(), qPrintable(ui.texts().join(QLatin1Char('|'))));
    QVERIFY(ui.errors.isEmpty());
    QCOMPARE(count(db, QStringLiteral("保险公司"), QStringLiteral("单位名称"), name), 1);

    // The same key added again must now be refused, so the duplicate query matches the characters
    // literally.
    w->runCommand(QStringLiteral("bitbtn_add"));
    setBox(key, name);
    w->runCommand(QStringLiteral("bitbtn_save"));
    QCOMPARE(ui.texts(), QStringList{QStringLiteral("单位名称重复,请重新输入!")});
    QCOMPARE(count(db, QStringLiteral("保险公司"), QStringLiteral("单位名称"), name), 1);
}

void TestSimpleLists::entryPanel_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("enterOrder");
    QTest::addColumn<QStringList>("dateBoxes");
    const QStringList units{"单位名称", "单位地址", "邮政编码", "法人代表", "联系人", "联系电话", "开户行", "帐号", "备注"};
    QTest::newRow("refdata::TForm_bxgs") << "refdata::TForm_bxgs" << units << QStringList{};
    QTest::newRow("refdata::TForm_hzdw") << "refdata::TForm_hzdw" << units << QStringList{};
    QTest::newRow("refdata::TForm_staff") << "refdata::TForm_staff"
                                 << QStringList{"员工姓名", "家庭住址", "入职日期", "出生日期", "联系电话", "身份证号", "离职日期"}
                                 << QStringList{"入职日期", "出生日期", "离职日期"};
    QTest::newRow("refdata::TForm_fun") << "refdata::TForm_fun" << QStringList{"兴趣爱好", "兴趣爱好说明"} << QStringList{};
    QTest::newRow("refdata::TForm_accuse") << "refdata::TForm_accuse" << QStringList{"投诉内容", "投诉内容说明"} << QStringList{};
}

// Enter walks the boxes in the window's order and wraps to the first; text boxes carry the
// operator's input method; date boxes accept input only while adding or editing.
void TestSimpleLists::entryPanel()
{
    QFETCH(QString, window);
    QFETCH(QStringList, enterOrder);
    QFETCH(QStringList, dateBoxes);

    ScriptedUi ui;
    TestDb db;
    QVERIFY(db.ok());
    // Set before the window is built, so its text boxes are created with this input method.
    data::CurrentOperator().OperatorIme = QStringLiteral("搜狗拼音");
    auto w = openWindow(window);

    QStringList order;
    // Each box's accessible name is its field name, which gives the Enter order being compared.
    for (QWidget *box : w->entryBoxes())
        order << box->accessibleName();
    QCOMPARE(order, enterOrder);

    w->runCommand(QStringLiteral("bitbtn_add"));
    const QList<QWidget *> boxes = w->entryBoxes();
    // Adding puts the focus on the first box.
    QCOMPARE(w->focusWidget(), boxes.first());
    for (int i = 0; i < boxes.size(); ++i) {
        QTest::keyClick(boxes.at(i), Qt::Key_Return);
        // The index wraps with the modulo: with nine boxes, Return on index 8 goes back to index
        // 0.
        QCOMPARE(w->focusWidget(), boxes.at((i + 1) % boxes.size()));
    }
    for (QWidget *box : boxes) {
        const bool date = dateBoxes.contains(box->accessibleName());
        // Exactly the listed fields are DateBox instances; only the other boxes are checked for
        // the input method.
        QCOMPARE(qobject_cast<listwin::DateBox *>(box) != nullptr, date);
        if (!date)
            QCOMPARE(platform::inputMethodOf(box), QStringLiteral("搜狗拼音"));
    }
    // Date boxes are writable while adding and read-only again after the cancel.
    for (const QString &field : dateBoxes)
        QVERIFY(!static_cast<listwin::DateBox *>(w->entryBox(field))->isReadOnly());
    w->runCommand(QStringLiteral("bitbtn_cancel"));
    for (const QString &field : dateBoxes)
        QVERIFY(static_cast<listwin::DateBox *>(w->entryBox(field))->isReadOnly());
}

void TestSimpleLists::rowDoubleClickEditsOnlyWithEditFlag_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("mayEdit");
    QTest::newRow("insurers with 基本资料编辑权") << "refdata::TForm_bxgs" << true;
    QTest::newRow("insurers without") << "refdata::TForm_bxgs" << false;
    QTest::newRow("subjects without") << "refdata::TForm_accuse" << false;
}

void TestSimpleLists::rowDoubleClickEditsOnlyWithEditFlag()
{
    QFETCH(QString, window);
    QFETCH(bool, mayEdit);

    ScriptedUi ui;
    TestDb db;
    QVERIFY(db.ok());
    // The base rights lack the edit right, which is added only for the mayEdit rows.
    QStringList flags{QStringLiteral("基本资料权"), QStringLiteral("基本资料增加权"), QStringLiteral("基本资料删除权")};
    if (mayEdit)
        flags << QStringLiteral("基本资料编辑权");
    // Logs in before the window opens, so its commands are set from these flags.
    TestDb::loginAs(QStringLiteral("小王"), flags);
    const WindowKind k = kindOf(window);
    seed(db, k.table, k.key, {QStringLiteral("甲"), QStringLiteral("乙")});
    auto w = openWindow(window);
    QCOMPARE(w->bitbtn_edit->isEnabled(), mayEdit);
    QVERIFY(!w->bitbtn_print->isEnabled());

    // Row 1 is the second of the two seeded rows.
    doubleClickRow(w->DBGridEh1, 1);
    // A double-click starts editing only with the edit right; without it the window keeps
    // browsing.
    QCOMPARE(w->modes()->mode(), mayEdit ? Mode::Edit : Mode::Browse);
    if (mayEdit) {
        // Leaving the mode sets the commands from the flags again.
        w->runCommand(QStringLiteral("bitbtn_cancel"));
        // Leaving Edit mode must restore the flag-based enabling, with print still disabled.
        QVERIFY(w->bitbtn_edit->isEnabled() && w->bitbtn_add->isEnabled() && !w->bitbtn_print->isEnabled());
    }
}

void TestSimpleLists::memoOpensOnlyWhileEditable_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("mode");
    QTest::newRow("insurers browsing") << "refdata::TForm_bxgs" << "browse";
    QTest::newRow("insurers editing") << "refdata::TForm_bxgs" << "edit";
    QTest::newRow("partners adding") << "refdata::TForm_hzdw" << "add";
}

// A double-click on 备注 opens the memo window only while the box is editable; what is typed
// there goes into the row and is saved with it, together with the other boxes' text.
void TestSimpleLists::memoOpensOnlyWhileEditable()
{
    QFETCH(QString, window);
    QFETCH(QString, mode);

    ScriptedUi ui;
    TestDb db;
    QVERIFY(db.ok());
    data::CurrentOperator().OperatorIme = QStringLiteral("五笔");
    const WindowKind k = kindOf(window);
    seed(db, k.table, k.key, {QStringLiteral("甲")});
    auto w = openWindow(window);
    if (mode == QLatin1String("edit"))
        w->runCommand(QStringLiteral("bitbtn_edit"));
    else if (mode == QLatin1String("add"))
        w->runCommand(QStringLiteral("bitbtn_add"));
    // Adding uses a new key so the save is no duplicate of the seeded 甲; editing keeps 甲.
    const QString name = mode == QLatin1String("add") ? QStringLiteral("乙") : QStringLiteral("甲");
    setBox(w->entryBox(k.key), name);
    setBox(w->entryBox(QStringLiteral("联系人")), QStringLiteral("赵六"));

    // Browsing, no memo window may open: no script for one (an unused script fails).
    if (mode != QLatin1String("browse")) {
        // Registered only for modes where the memo window must open; the text typed there is what
        // the saved row must contain.
        ui.onModal<refdata::TForm_bz>([](refdata::TForm_bz *bz) {
            QCOMPARE(bz->windowTitle(), QStringLiteral("备忘录"));
            QCOMPARE(bz->field(), QStringLiteral("备注"));
            QVERIFY(!bz->DBMemo1->isReadOnly());
            QCOMPARE(platform::inputMethodOf(bz->DBMemo1), QStringLiteral("五笔"));
            bz->DBMemo1->insertPlainText(QStringLiteral("长备注"));
            QTest::mouseClick(bz->bitbtn_return, Qt::LeftButton);
        });
    }
    auto *memo = static_cast<QPlainTextEdit *>(w->entryBox(QStringLiteral("备注")));
    // A plain text edit gets its mouse events on its viewport, so the double-click goes there.
    QTest::mouseDClick(memo->viewport(), Qt::LeftButton);

    if (mode == QLatin1String("browse")) {
        QVERIFY(ui.shown.isEmpty());
        return;
    }
    // Exactly one memo window was shown, and its text was copied back into the 备注 box.
    QCOMPARE(ui.shown, QStringList{QStringLiteral("refdata::TForm_bz")});
    QCOMPARE(memo->toPlainText(), QStringLiteral("长备注"));
    w->runCommand(QStringLiteral("bitbtn_save"));
    QVERIFY(ui.messages.isEmpty());
    // The row is looked up by 单位名称, so only windows keyed on that column fit these data rows.
    const QVariantList saved = row(db, QStringLiteral("select 备注, 联系人 from ") + k.table + QStringLiteral(" where 单位名称=?"), {name});
    QCOMPARE(saved, (QVariantList{QStringLiteral("长备注"), QStringLiteral("赵六")}));
}

// Before, the memo window opened with the focus on "返回": the space of "line one" closed it
// and the rest of the typing, and a second line, went into 单位名称.
void TestSimpleLists::memoOpensWithTheFocusInItsText()
{
    ScriptedUi ui;
    TestDb db;
    QVERIFY(db.ok());
    seed(db, QStringLiteral("保险公司"), QStringLiteral("单位名称"), {QStringLiteral("甲")});
    auto w = openWindow(QStringLiteral("refdata::TForm_bxgs"));
    w->runCommand(QStringLiteral("bitbtn_edit"));
    ui.onModal<refdata::TForm_bz>([](refdata::TForm_bz *bz) {
        // The memo must open with the focus in its text, not on a button.
        QWidget *typing = bz->focusWidget();
        QCOMPARE(typing, bz->DBMemo1);
        QTest::keyClicks(typing, QStringLiteral("line one"));
        // Return must add a line break in the memo and must not close it.
        QTest::keyClick(typing, Qt::Key_Return);
        QTest::keyClicks(typing, QStringLiteral("line two"));
        QVERIFY(bz->isVisible());
        QTest::mouseClick(bz->bitbtn_return, Qt::LeftButton);
    });
    auto *memo = static_cast<QPlainTextEdit *>(w->entryBox(QStringLiteral("备注")));
    QTest::mouseDClick(memo->viewport(), Qt::LeftButton);
    w->runCommand(QStringLiteral("bitbtn_save"));
    // The name is unchanged and the memo holds both lines joined by a newline.
    QCOMPARE(row(db, QStringLiteral("select 单位名称, 备注 from 保险公司")),
             (QVariantList{QStringLiteral("甲"), QStringLiteral("line one\nline two")}));
}

// The complaint subjects keep their column layout in accuse.ini: written when the window
// closes, read when it is shown; a column hidden at close opens hidden.
void TestSimpleLists::accuseLayoutKeptInIni()
{
    ScriptedUi ui;
    TestDb db;
    QVERIFY(db.ok());
    QTemporaryDir folder;
    // A folder of its own, so the file existence check cannot see a file left by another test.
    listwin::ColumnLayoutFile::setFolder(folder.path());
    const QString ini = folder.path() + QStringLiteral("/accuse.ini");
    // The layout file is the window's name plus ".ini" inside the chosen folder.
    QCOMPARE(listwin::ColumnLayoutFile::pathFor(QStringLiteral("accuse")), ini);
    seed(db, QStringLiteral("投诉内容"), QStringLiteral("投诉内容"), {QStringLiteral("甲")});

    ui.onModal<refdata::TForm_accuse>([](QDialog *d) {
        auto *w = static_cast<refdata::TForm_accuse *>(d);
        listwin::DbGrid *grid = w->DBGridEh1;
        // The first opening shows four columns with CheckBox1 checked. The script hides one column
        // and unchecks the box before closing, and closing writes the file.
        QCOMPARE(grid->visibleCount(), 4);
        QVERIFY(w->CheckBox1->isChecked());
        grid->setColumnVisible(grid->columnOfField(QStringLiteral("投诉内容说明")), false);
        w->CheckBox1->setChecked(false);
        w->runCommand(QStringLiteral("bitbtn_return"));
    });
    openerNamed(QStringLiteral("pickComplaintSubjects"))(nullptr);
    QVERIFY(QFileInfo::exists(ini));

    bool checked = false;
    ui.onModal<refdata::TForm_accuse>([&checked](QDialog *d) {
        auto *w = static_cast<refdata::TForm_accuse *>(d);
        listwin::DbGrid *grid = w->DBGridEh1;
        // Read back on showing: the hidden column stays hidden, three are visible, CheckBox1 is
        // unchecked and ToolButton1 disabled.
        QVERIFY(!grid->isColumnVisible(grid->columnOfField(QStringLiteral("投诉内容说明"))));
        QCOMPARE(grid->visibleCount(), 3);
        QVERIFY(!w->CheckBox1->isChecked());
        QVERIFY(!w->ToolButton1->isEnabled());
        checked = true;
    });
    openerNamed(QStringLiteral("pickComplaintSubjects"))(nullptr);
    // Confirms that the second script ran.
    QVERIFY(checked);
    // Restores the folder set in initTestCase for the tests that follow.
    listwin::ColumnLayoutFile::setFolder(m_layouts.path());
}

void TestSimpleLists::printTitle_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("title");
    QTest::newRow("staff") << "refdata::TForm_staff" << "公司员工设置打印清单";
    QTest::newRow("subjects") << "refdata::TForm_accuse" << "投诉内容设置打印清单";
}

// "打印" heads the printout with the caption and "打印清单"; with "区分列表" the box is checked
// afterwards whatever its state before.
void TestSimpleLists::printTitle()
{
    QFETCH(QString, window);
    QFETCH(QString, title);

    ScriptedUi ui;
    TestDb db;
    QVERIFY(db.ok());
    const WindowKind k = kindOf(window);
    seed(db, k.table, k.key, {QStringLiteral("甲")});
    auto w = openWindow(window);
    // Only windows with the list tools have this box; the staff window has none, so it is guarded.
    if (w->cbDichromatic)
        w->cbDichromatic->setChecked(false);
    w->runCommand(QStringLiteral("bitbtn_print"));
    // ScriptedUi records one PDF path for the print command instead of sending it to a printer.
    QCOMPARE(ui.printedPdfs.size(), 1);
    QProcess p;
    // The external pdftotext tool extracts the text; "-" sends it to standard output.
    p.start(QStringLiteral("pdftotext"), {ui.printedPdfs.first(), QStringLiteral("-")});
    QVERIFY(p.waitForFinished());
    // All whitespace is removed, because extraction can split the title with spaces or line
    // breaks.
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).remove(QRegularExpression(QStringLiteral("\\s")));
    QVERIFY2(text.contains(title), qPrintable(text));
    // Unchecked before printing, yet checked afterwards.
    if (w->cbDichromatic)
        QVERIFY(w->cbDichromatic->isChecked());
}

void TestSimpleLists::gridAndOptionalParts_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("sortable");
    QTest::addColumn<bool>("listTools");

    const QStringList units{"单位名称", "单位地址", "邮政编码", "法人代表", "联系人", "联系电话",
                            "备注",     "开户行",   "帐号",     "操作员",   "操作日期"};
    const QStringList staff{"员工姓名", "出生日期", "身份证号", "联系电话", "家庭住址",
                            "操作员",   "操作日期", "入职日期", "离职日期"};
    QTest::newRow("refdata::TForm_bxgs") << "refdata::TForm_bxgs" << units << QStringList{"单位名称"} << false;
    QTest::newRow("refdata::TForm_hzdw") << "refdata::TForm_hzdw" << units << QStringList{"单位名称"} << false;
    // Every staff column sorts on a title click, whereas the other windows sort only on their key.
    QTest::newRow("refdata::TForm_staff") << "refdata::TForm_staff" << staff << staff << false;
    QTest::newRow("refdata::TForm_fun") << "refdata::TForm_fun" << QStringList{"兴趣爱好", "兴趣爱好说明", "操作员", "操作日期"}
                               << QStringList{"兴趣爱好"} << true;
    QTest::newRow("refdata::TForm_accuse") << "refdata::TForm_accuse" << QStringList{"投诉内容", "投诉内容说明", "操作员", "操作日期"}
                                  << QStringList{"投诉内容"} << true;
}

// Each window's grid columns, which of them sort on a title click, the record-count footer,
// and the optional parts above the grid (with the navigator usable only while browsing).
void TestSimpleLists::gridAndOptionalParts()
{
    QFETCH(QString, window);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, sortable);
    QFETCH(bool, listTools);

    ScriptedUi ui;
    TestDb db;
    QVERIFY(db.ok());
    const WindowKind k = kindOf(window);
    seed(db, k.table, k.key, {QStringLiteral("甲"), QStringLiteral("乙")});
    auto w = openWindow(window);
    listwin::DbGrid *grid = w->DBGridEh1;

    QCOMPARE(grid->fieldNames(), columns);
    QStringList titled;
    // A column with a title button is one that sorts when its title is clicked.
    for (int c = 0; c < grid->columnCount(); ++c)
        if (grid->column(c).titleButton)
            titled << grid->column(c).field;
    QCOMPARE(titled, sortable);
    QCOMPARE(grid->footerText(0), QStringLiteral("记录数"));
    // The footer shows the row count, 2 for the two seeded rows.
    QCOMPARE(grid->footerText(1), QStringLiteral("2"));

    // The six optional parts are either all present or all absent, depending on the window.
    for (QWidget *part : std::initializer_list<QWidget *>{w->Panel_title, w->DBNavigator1, w->cbDichromatic,
                                                         w->CheckBox1, w->ToolButton1, w->ToolButton2})
        QCOMPARE(part != nullptr, listTools);
    if (!listTools)
        return;
    // The title panel repeats the window's caption.
    QCOMPARE(w->Panel_title->text(), w->windowTitle());
    QCOMPARE(w->cbDichromatic->text(), QStringLiteral("区分列表"));
    QCOMPARE(w->CheckBox1->text(), QStringLiteral("满屏显示"));
    // The navigator is disabled while adding or editing and enabled again after each cancel.
    QVERIFY(w->DBNavigator1->isEnabled());
    w->runCommand(QStringLiteral("bitbtn_add"));
    QVERIFY(!w->DBNavigator1->isEnabled());
    w->runCommand(QStringLiteral("bitbtn_cancel"));
    w->runCommand(QStringLiteral("bitbtn_edit"));
    QVERIFY(!w->DBNavigator1->isEnabled());
    w->runCommand(QStringLiteral("bitbtn_cancel"));
    QVERIFY(w->DBNavigator1->isEnabled());
}

ROTAF_TEST_MAIN(TestSimpleLists)
#include "test_simple_lists.moc"
