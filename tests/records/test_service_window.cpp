// The service records on a real database, driven as a clerk drives them: a service typed
// along the Enter order with the customer from the member list and the item from the code
// tree, each refusal of "存盘" in its order, the duplicate number while adding and editing,
// the modes of the pickers, the search window typed into, the drop-downs read as they are
// shown, the customer viewed from the grid, and the permission gates.

#include "test_main.h"

#include "records/serve_mxb.h"
#include "records/serve_mxb_cx.h"

#include "customers/customer_editor.h"
#include "customers/customer_pick.h"
#include "customers/hyzlb.h"
#include "data/value_list.h"
#include "listwin/date_box.h"
#include "listwin/db_grid.h"
#include "listwin/pick.h"
#include "listwin/time_box.h"
#include "refdata/tree_edit_base.h"
#include "records_fixtures.h"
#include "scripted_ui.h"
#include "window_run.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using fixtures::enter;
using fixtures::focused;
using fixtures::focusedBox;
using fixtures::type;
using platform::ScriptedUi;

namespace {

// Pinned to the second, so the stored 操作日期 can be compared exactly as "2011-06-30 17:05:09".
const QDateTime kNow(QDate(2011, 6, 30), QTime(17, 5, 9));
// The order matches the expected values in clerkRecordsAServiceForAPickedMember.
const QStringList kStoredFields{"服务单号", "服务时间", "服务内容", "会员卡号", "会员姓名", "档案编号",
                                "责任人", "车牌号", "经办人", "详细情况", "操作员", "操作日期"};

// Unlike the end-to-end test's loop, this stops at the first node with the code and clicks OK. If
// no node has the code, the test fails instead of confirming an empty choice.
void chooseCode(refdata::TfrmTreeEditBase *w, const QString &code)
{
    for (QTreeWidgetItemIterator it(w->tvType); *it; ++it) {
        if (refdata::TfrmTreeEditBase::nodeCode(*it) == code) {
            w->tvType->setCurrentItem(*it);
            QTest::mouseClick(w->btnOK, Qt::LeftButton);
            return;
        }
    }
    QFAIL("no such code");
}

// Numbers are read in grid order, and the tests compare whole lists, so both the order and the
// count matter.
QStringList numbersShown(listwin::DbGrid *grid)
{
    QStringList out;
    for (int r = 0; r < grid->dataset()->recordCount(); ++r)
        out << grid->value(r, QStringLiteral("服务单号")).toString();
    return out;
}

} // namespace

// init and cleanup run around every test function and every data row, so each case starts from the
// same fresh database and fixtures.
class TestServiceWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedUi> ui;
    std::unique_ptr<TestDb> db;

    // The window as the main menu opens it, with a script run while it is shown.
    void runWindow(const std::function<void(records::TForm_serve_mxb *)> &script)
    {
        ::runWindow<records::TForm_serve_mxb>(*ui, [] { records::runServiceRecords(nullptr); }, script);
        // Checked after the script, once the window has closed: its query must not be left open.
        QVERIFY(!db->dm().q_serve_mxb.isActive());
    }

    // Starts a new record and gives it a customer as the member picker does.
    static void addWithCustomer(records::TForm_serve_mxb *w, const QString &card)
    {
        // An empty card leaves the new record without any customer, which the first saveRefusals
        // row relies on. Otherwise only the card and name are written, the way the picker writes
        // them, and 档案编号, 责任人 and 车牌号 stay empty.
        click(w->command(QStringLiteral("bitbtn_add")));
        if (card.isEmpty())
            return;
        listwin::pickInto(w->dataset(), QStringLiteral("会员卡号"), card, listwin::PickMode::Replace);
        listwin::pickInto(w->dataset(), QStringLiteral("会员姓名"), QStringLiteral("赵一"), listwin::PickMode::Replace);
    }

private slots:
    // One 会员 and one 非会员 customer let each picker show that it filters by kind. The two employees
    // give the handler drop-down its count of 2.
    void init()
    {
        ui = std::make_unique<ScriptedUi>();
        ui->pinNow(kNow);
        db = std::make_unique<TestDb>();
        QVERIFY(db->ok());
        fixtures::insert(*db, QStringLiteral("会员资料"),
                         {"会员卡号=B001", "会员姓名=赵一", "档案编号=D01", "责任人=张三", "车牌号=粤A10001", "客户类别=会员"});
        fixtures::insert(*db, QStringLiteral("会员资料"),
                         {"会员卡号=N001", "会员姓名=钱二", "档案编号=D02", "责任人=李四", "车牌号=粤B20002", "客户类别=非会员"});
        fixtures::insert(*db, QStringLiteral("服务项目"), {"项目编号=001", "服务项目=保养"});
        fixtures::insert(*db, QStringLiteral("服务项目"), {"项目编号=002", "服务项目=洗车"});
        fixtures::insert(*db, QStringLiteral("公司员工"), {"员工姓名=王伟"});
        fixtures::insert(*db, QStringLiteral("公司员工"), {"员工姓名=李娜"});
    }
    void cleanup()
    {
        // The database goes before the scripted UI.
        db.reset();
        ui.reset();
    }

    // The flow checks both sides of each enable rule: the pickers are off while browsing and on
    // while adding, search is off while adding, and after the save the pickers and the time are
    // off again and the number becomes read-only.
    void clerkRecordsAServiceForAPickedMember()
    {
        runWindow([this](records::TForm_serve_mxb *w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("会员服务明细表"));
            QCOMPARE(w->entryPart<QComboBox>(QStringLiteral("DBComboBox_jbr"))->count(), 2);
            QVERIFY(!w->command(QStringLiteral("chooseguest"))->isEnabled());
            QVERIFY(!w->command(QStringLiteral("SpeedButton1"))->isEnabled());
            click(w->command(QStringLiteral("bitbtn_add")));
            QVERIFY(w->command(QStringLiteral("chooseguest"))->isEnabled());
            QVERIFY(w->command(QStringLiteral("SpeedButton1"))->isEnabled());
            QVERIFY(!w->command(QStringLiteral("SpeedButton3"))->isEnabled());

            QCOMPARE(focused(), w->entryPart<QLineEdit>(QStringLiteral("DBEdit_fwdh")));
            type(QStringLiteral("fw-001"));
            QCOMPARE(w->entryPart<QLineEdit>(QStringLiteral("DBEdit_fwdh"))->text(), QStringLiteral("FW-001"));
            enter();
            QCOMPARE(focused(), w->entryPart<listwin::DateBox>(QStringLiteral("DBDateEdit1")));
            // A single-digit month is accepted; the stored time reads 2011-05-31.
            type(QStringLiteral("2011-5-31"));
            enter();
            QCOMPARE(focused(), w->entryPart<listwin::TimeBox>(QStringLiteral("DBDateTimeEditEh1")));
            type(QStringLiteral("18:30:00"));
            QCOMPARE(w->entryPart<listwin::TimeBox>(QStringLiteral("DBDateTimeEditEh1"))->time(), QTime(18, 30));
            enter();
            QCOMPARE(focusedBox(), w->entryPart<QComboBox>(QStringLiteral("DBComboBox_jbr")));
            type(QStringLiteral("王伟"));
            enter();
            QCOMPARE(focused(), w->entryPart<QPlainTextEdit>(QStringLiteral("DBMemo_xxqk")));
            type(QStringLiteral("换机油"));
            enter();                                    // no line break, no move
            QCOMPARE(focused(), w->entryPart<QPlainTextEdit>(QStringLiteral("DBMemo_xxqk")));
            QCOMPARE(w->entryPart<QPlainTextEdit>(QStringLiteral("DBMemo_xxqk"))->toPlainText(), QStringLiteral("换机油"));

            // The customer only through the picker: the boxes take no typing.
            QVERIFY(w->entryPart<QLineEdit>(QStringLiteral("DBEdit_hykh"))->isReadOnly());
            // DBComboBoxEh4 is a read-only line edit here; 服务内容 is set only through the code tree
            // button beside it.
            QVERIFY(w->entryPart<QLineEdit>(QStringLiteral("DBComboBoxEh4"))->isReadOnly());
            // The list holds only B001 because N001 is a 非会员. The mode label is what the list was
            // opened with.
            ui->onModal<customers::TForm_hyzlb>([](customers::TForm_hyzlb *list) {
                QCOMPARE(list->dataset().recordCount(), 1);     // members only
                QCOMPARE(list->modeLabel(), QStringLiteral("serve_mxb"));
                click(list->command(QStringLiteral("SpeedButton7")));
            });
            click(w->command(QStringLiteral("chooseguest")));
            // One pick copies five fields from the member row; the stored row below keeps all of
            // them.
            QCOMPARE(w->entryPart<QLineEdit>(QStringLiteral("DBEdit_hykh"))->text(), QStringLiteral("B001"));
            QCOMPARE(w->entryPart<QLineEdit>(QStringLiteral("DBEdit_hyxm"))->text(), QStringLiteral("赵一"));
            QCOMPARE(w->entryPart<QLineEdit>(QStringLiteral("DBEdit_dabh"))->text(), QStringLiteral("D01"));
            QCOMPARE(w->entryPart<QLineEdit>(QStringLiteral("DBEdit_zrr"))->text(), QStringLiteral("张三"));
            QCOMPARE(w->entryPart<QLineEdit>(QStringLiteral("DBEdit_cph"))->text(), QStringLiteral("粤A10001"));
            ui->onModal<refdata::TfrmTreeEditBase>([](refdata::TfrmTreeEditBase *t) { chooseCode(t, QStringLiteral("001")); });
            click(w->entryPart<QToolButton>(QStringLiteral("DBComboBoxEh4Button")));
            QCOMPARE(w->entryPart<QLineEdit>(QStringLiteral("DBComboBoxEh4"))->text(), QStringLiteral("保养"));
            QCOMPARE(w->entryPart<QLineEdit>(QStringLiteral("DBEdit_fwdh"))->text(), QStringLiteral("FW-001"));      // the typing stays

            click(w->command(QStringLiteral("bitbtn_save")));
            QCOMPARE(ui->texts(), QStringList{QStringLiteral("存盘完毕！")});
            QVERIFY(!w->command(QStringLiteral("chooseguest"))->isEnabled());
            QVERIFY(!w->entryPart<QToolButton>(QStringLiteral("DBComboBoxEh4Button"))->isEnabled());
            QVERIFY(!w->entryPart<listwin::TimeBox>(QStringLiteral("DBDateTimeEditEh1"))->isEnabled());
            QVERIFY(w->entryPart<QLineEdit>(QStringLiteral("DBEdit_fwdh"))->isReadOnly());
            QCOMPARE(numbersShown(w->grid()), QStringList{QStringLiteral("FW-001")});
            click(w->command(QStringLiteral("SpeedButton4")));
        });
        // 经办人 is the typed employee name and 操作员 the logged-in operator, with the pinned clock in
        // 操作日期.
        QCOMPARE(fixtures::storedRow(*db, QStringLiteral("服务明细表"), QStringLiteral("服务单号"), QStringLiteral("FW-001"),
                                     kStoredFields),
                 (QStringList{"FW-001", "2011-05-31 18:30:00", "保养", "B001", "赵一", "D01", "张三", "粤A10001", "王伟",
                              "换机油", "系统管理员", "2011-06-30 17:05:09"}));
    }

    // The boxes the member picker fills show upper case; the record keeps what it copied.
    void pickedCustomerShowsUpperCase_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("copied");
        // Values are lower case or mixed so that display and storage differ. "smith 王" shows that
        // only the Latin letters change.
        QTest::newRow("车牌号") << "DBEdit_cph" << "车牌号" << "粤b3c45d";
        QTest::newRow("会员卡号") << "DBEdit_hykh" << "会员卡号" << "vip-b002";
        QTest::newRow("档案编号") << "DBEdit_dabh" << "档案编号" << "da-7x";
        QTest::newRow("会员姓名") << "DBEdit_hyxm" << "会员姓名" << "smith 王";
        QTest::newRow("责任人") << "DBEdit_zrr" << "责任人" << "li li";
    }
    void pickedCustomerShowsUpperCase()
    {
        QFETCH(QString, box);
        QFETCH(QString, field);
        QFETCH(QString, copied);
        // This extra member carries every lower-case value, so one member serves all rows; each
        // row then checks one box.
        fixtures::insert(*db, QStringLiteral("会员资料"),
                         {"会员卡号=vip-b002", "会员姓名=smith 王", "档案编号=da-7x", "责任人=li li", "车牌号=粤b3c45d",
                          "客户类别=会员"});
        runWindow([&](records::TForm_serve_mxb *w) {
            click(w->command(QStringLiteral("bitbtn_add")));
            ui->onModal<customers::TForm_hyzlb>([](customers::TForm_hyzlb *list) {
                QVERIFY(list->dataset().locate(QStringLiteral("会员卡号"), QStringLiteral("vip-b002")));
                click(list->command(QStringLiteral("SpeedButton7")));
            });
            click(w->command(QStringLiteral("chooseguest")));
            auto *shown = w->findChild<QLineEdit *>(box);
            QVERIFY(shown);
            QVERIFY(shown->isReadOnly());
            QCOMPARE(shown->text(), copied.toUpper());
            // The dataset keeps the value exactly as copied; the upper case is only how the box
            // shows it.
            QCOMPARE(w->dataset().asString(field), copied);
            // Cancelled, so the added record is never stored.
            click(w->command(QStringLiteral("bitbtn_cancel")));
        });
    }

    void nonMemberPickerListsNonMembers()
    {
        runWindow([this](records::TForm_serve_mxb *w) {
            click(w->command(QStringLiteral("bitbtn_add")));
            // The non-member list is opened through SpeedButton1 as a plain ListWindow, and its
            // select command is run by name rather than clicked.
            ui->onModal<listwin::ListWindow>([](listwin::ListWindow *list) {
                QCOMPARE(list->dataset().recordCount(), 1);
                QCOMPARE(list->dataset().asString(QStringLiteral("客户类别")), QStringLiteral("非会员"));
                list->runCommand(QStringLiteral("SpeedButton7"));
            });
            click(w->command(QStringLiteral("SpeedButton1")));
            QCOMPARE(w->entryPart<QLineEdit>(QStringLiteral("DBEdit_hykh"))->text(), QStringLiteral("N001"));
            QCOMPARE(w->entryPart<QLineEdit>(QStringLiteral("DBEdit_cph"))->text(), QStringLiteral("粤B20002"));
            click(w->command(QStringLiteral("bitbtn_cancel")));
            // After cancel the window is browsing again, so the non-member picker is off once
            // more.
            QVERIFY(!w->command(QStringLiteral("SpeedButton1"))->isEnabled());
        });
        QCOMPARE(fixtures::count(*db, QStringLiteral("服务明细表")), 0);
    }

    // A customer without a card number (an imported vehicle, a member converted from one)
    // is refused at the pick, where the clerk can still give it one, not later at 存盘; the
    // list stays open and the record keeps no part of it.
    void customerWithoutCardRefusedAtThePick_data()
    {
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QString>("kind");
        QTest::newRow("选择非会员") << "SpeedButton1" << "非会员";
        QTest::newRow("选择会员") << "chooseguest" << "会员";
    }
    // Run once for each picker. The fixture customer has no 会员卡号, with the 客户类别 from the data row.
    // The warning is raised inside the list's own script, and the four boxes stay empty
    // afterwards.
    void customerWithoutCardRefusedAtThePick()
    {
        QFETCH(QString, picker);
        QFETCH(QString, kind);
        fixtures::insert(*db, QStringLiteral("会员资料"), {"会员姓名=孙三", "档案编号=D03", "车牌号=粤C30003", "客户类别=" + kind});
        runWindow([&](records::TForm_serve_mxb *w) {
            click(w->command(QStringLiteral("bitbtn_add")));
            bool picked = false;
            ui->onModal<listwin::ListWindow>([&](listwin::ListWindow *list) {
                QVERIFY(list->dataset().locate(QStringLiteral("会员姓名"), QStringLiteral("孙三")));
                list->runCommand(QStringLiteral("SpeedButton7"));
                QCOMPARE(ui->lastText(), customers::kNoCardNumber);
                QCOMPARE(ui->messages.constLast().title, QStringLiteral("提示"));
                QCOMPARE(ui->messages.constLast().icon, platform::Icon::Warning);
                QVERIFY(list->isVisible());
                picked = true;
            });
            click(w->command(picker));
            QVERIFY(picked);
            for (QLineEdit *box : {w->entryPart<QLineEdit>(QStringLiteral("DBEdit_hykh")), w->entryPart<QLineEdit>(QStringLiteral("DBEdit_hyxm")), w->entryPart<QLineEdit>(QStringLiteral("DBEdit_dabh")), w->entryPart<QLineEdit>(QStringLiteral("DBEdit_cph"))})
                QCOMPARE(box->text(), QString());
            click(w->command(QStringLiteral("bitbtn_cancel")));
        });
        QCOMPARE(fixtures::count(*db, QStringLiteral("服务明细表")), 0);
    }

    // The first row shows that the card is checked before anything else when all fields are empty.
    // "2011-02-30" is a date that does not exist, so it gets the format message, not the empty
    // one. "f1" is shown as F1 and clashes with the fixture's F1.
    void saveRefusals_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");   // object name; empty: not checked
        QTest::newRow("no customer, before everything") << "" << "" << "" << "" << "会员卡号不能为空,请重新输入!" << "";
        QTest::newRow("no number") << "B001" << "" << "2011-05-31" << "保养" << "服务单号不能为空,请重新输入!"
                                   << "DBEdit_fwdh";
        QTest::newRow("blank number") << "B001" << "  " << "2011-05-31" << "保养" << "服务单号不能为空,请重新输入!"
                                      << "DBEdit_fwdh";
        QTest::newRow("no item") << "B001" << "F9" << "2011-05-31" << "" << "服务内容不能为空,请重新输入!" << "";
        QTest::newRow("no date") << "B001" << "F9" << "" << "保养" << "服务时间不能为空,请重新输入!" << "DBDateEdit1";
        QTest::newRow("no date text") << "B001" << "F9" << "2011-02-30" << "保养" << "服务时间格式不正确,请重新输入!"
                                      << "DBDateEdit1";
        QTest::newRow("number taken, any case") << "B001" << "f1" << "2011-05-31" << "保养" << "服务单号重复,请重新输入!"
                                                << "DBEdit_fwdh";
    }
    // Each refusal must leave the record in Add mode with the typed text still shown and save
    // still possible. The table keeps only the fixture F1 row.
    void saveRefusals()
    {
        QFETCH(QString, card);
        QFETCH(QString, number);
        QFETCH(QString, day);
        QFETCH(QString, item);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        fixtures::insert(*db, QStringLiteral("服务明细表"), {"服务单号=F1", "会员卡号=B001", "服务时间=2011-01-01 10:00:00"});
        runWindow([&](records::TForm_serve_mxb *w) {
            addWithCustomer(w, card);
            if (!item.isEmpty())
                listwin::pickInto(w->dataset(), QStringLiteral("服务内容"), item, listwin::PickMode::Replace);
            // Each box is focused directly and typed into, rather than reached through the Enter
            // order, so one box can be left out per row.
            w->entryPart<QLineEdit>(QStringLiteral("DBEdit_fwdh"))->setFocus();
            type(number);
            w->entryPart<listwin::DateBox>(QStringLiteral("DBDateEdit1"))->setFocus();
            type(day);
            click(w->command(QStringLiteral("bitbtn_save")));
            QCOMPARE(ui->texts(), QStringList{message});
            if (!focus.isEmpty())
                QCOMPARE(focused()->objectName(), focus);
            // Still adding, with everything typed.
            QCOMPARE(w->modes()->mode(), listwin::EditMode::Add);
            // The number box shows its text in upper case, so two typed spaces stay two spaces and
            // "f1" shows as F1.
            QCOMPARE(w->entryPart<QLineEdit>(QStringLiteral("DBEdit_fwdh"))->text(), number.toUpper());
            QCOMPARE(w->entryPart<listwin::DateBox>(QStringLiteral("DBDateEdit1"))->text(), day);
            QVERIFY(w->command(QStringLiteral("bitbtn_save"))->isEnabled());
        });
        QCOMPARE(fixtures::count(*db, QStringLiteral("服务明细表")), 1);
    }

    // The second record is edited. F1 is taken by the other record, while F2 is the record's own
    // number and is accepted again, so the duplicate check leaves out the record being edited.
    void duplicateNumberWhileEditing()
    {
        fixtures::insert(*db, QStringLiteral("服务明细表"),
                         {"服务单号=F1", "会员卡号=B001", "服务内容=保养", "服务时间=2011-01-01 10:00:00"});
        fixtures::insert(*db, QStringLiteral("服务明细表"),
                         {"服务单号=F2", "会员卡号=B001", "服务内容=保养", "服务时间=2011-01-02 10:00:00"});
        runWindow([this](records::TForm_serve_mxb *w) {
            expectOk(w->dataset().moveTo(1), w->dataset());
            click(w->command(QStringLiteral("bitbtn_edit")));
            // While editing, the member picker is available but the non-member picker is not.
            QVERIFY(w->command(QStringLiteral("chooseguest"))->isEnabled());
            QVERIFY(!w->command(QStringLiteral("SpeedButton1"))->isEnabled());
            retype(w->entryPart<QLineEdit>(QStringLiteral("DBEdit_fwdh")), QStringLiteral("f1"));
            click(w->command(QStringLiteral("bitbtn_save")));
            QCOMPARE(ui->texts(), QStringList{QStringLiteral("服务单号重复,请重新输入!")});
            // The duplicate refusal uses the Information icon, where the missing-card refusal uses
            // Warning.
            QCOMPARE(ui->messages.last().icon, platform::Icon::Information);
            ui->clear();
            retype(w->entryPart<QLineEdit>(QStringLiteral("DBEdit_fwdh")), QStringLiteral("F2"));          // its own number again
            w->entryPart<listwin::DateBox>(QStringLiteral("DBDateEdit1"))->setFocus();
            // Enter from the untouched date box moves to the time, so only the time of day is
            // retyped.
            enter();
            QCOMPARE(focused(), w->entryPart<listwin::TimeBox>(QStringLiteral("DBDateTimeEditEh1")));
            type(QStringLiteral("08:15:00"));
            click(w->command(QStringLiteral("bitbtn_save")));
            QCOMPARE(ui->texts(), QStringList{QStringLiteral("存盘完毕！")});
        });
        // The time of day changed, the day kept.
        QCOMPARE(fixtures::storedRow(*db, QStringLiteral("服务明细表"), QStringLiteral("服务单号"), QStringLiteral("F2"),
                                     {QStringLiteral("服务时间")}),
                 QStringList{QStringLiteral("2011-01-02 08:15:00")});
    }

    // The table is empty here, so there is no record to edit. The window shows the message and
    // stays browsing.
    void editOnAnEmptyListIsRefused()
    {
        runWindow([this](records::TForm_serve_mxb *w) {
            click(w->command(QStringLiteral("bitbtn_edit")));
            QCOMPARE(ui->texts(), QStringList{QStringLiteral("记录为空，请增加!")});
            QVERIFY(w->modes()->isBrowsing());
        });
    }

    // Examples from the fixtures: "123" matches 粤A12345 and 粤C91234, giving S1 and S3. May
    // includes S2 at exactly 05-01 00:00:00 and S3 at 05-31 18:30, so the to-date covers its whole
    // day, and S1 at 04-30 23:59:59 falls outside. "%" matches only S3's "100%检测", not every row.
    void searchTypedIntoTheWindow_data()
    {
        QTest::addColumn<QStringList>("typed");       // "box=text" in the window's boxes
        QTest::addColumn<QList<bool>>("answers");     // to "没有找到合适的记录,是否重新查找!!"
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("focus");           // the box a refusal puts the focus on
        QTest::addColumn<bool>("stays");
        QTest::newRow("plate only") << QStringList{"ComboBox_cph=123"} << QList<bool>{} << QStringList{}
                                    << QStringList{"S1", "S3"} << "" << false;
        QTest::newRow("May, a service at 18:30 on the 31st")
            << QStringList{"DateEdit_from=2011-05-01", "DateEdit_to=2011-05-31"} << QList<bool>{} << QStringList{}
            << QStringList{"S2", "S3"} << "" << false;
        QTest::newRow("only the from-date")
            << QStringList{"DateEdit_from=2011-05-01"} << QList<bool>{} << QStringList{"服务日期输入错误,请重新输入!"}
            << QStringList{"S1", "S2", "S3"} << "DateEdit_from" << true;
        QTest::newRow("from after to")
            << QStringList{"DateEdit_from=2011-06-01", "DateEdit_to=2011-05-01"} << QList<bool>{}
            << QStringList{"服务日期从大于服务日期到,请重新输入!"} << QStringList{"S1", "S2", "S3"} << "DateEdit_from"
            << true;
        QTest::newRow("nothing typed") << QStringList{} << QList<bool>{} << QStringList{"查询条件没有输入,请确认!"}
                                       << QStringList{"S1", "S2", "S3"} << "ComboBox_cph" << true;
        const QString none = QStringLiteral("没有找到合适的记录,是否重新查找!!");
        QTest::newRow("nothing found, give up") << QStringList{"ComboBox_hyxm=无此人"} << QList<bool>{false}
                                                << QStringList{none} << QStringList{} << "" << false;
        QTest::newRow("nothing found, try again") << QStringList{"ComboBox_hyxm=无此人"} << QList<bool>{true}
                                                  << QStringList{none} << QStringList{} << "" << true;
        QTest::newRow("typed % found literally") << QStringList{"ComboBox_fwnr=%"} << QList<bool>{} << QStringList{}
                                                 << QStringList{"S3"} << "" << false;
    }
    // Answers are queued before the window opens, one for each "not found" question. Each typed
    // entry is "objectName=text", split at the first '='. A window that stays open after seek is
    // closed by the script, so the outcome is read from its visibility.
    void searchTypedIntoTheWindow()
    {
        QFETCH(QStringList, typed);
        QFETCH(QList<bool>, answers);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, listed);
        QFETCH(QString, focus);
        QFETCH(bool, stays);
        fixtures::insert(*db, QStringLiteral("服务明细表"),
                         {"服务单号=S1", "车牌号=粤A12345", "会员姓名=赵一", "服务时间=2011-04-30 23:59:59", "服务内容=保养"});
        fixtures::insert(*db, QStringLiteral("服务明细表"),
                         {"服务单号=S2", "车牌号=粤B55555", "会员姓名=钱二", "服务时间=2011-05-01 00:00:00", "服务内容=洗车"});
        fixtures::insert(*db, QStringLiteral("服务明细表"),
                         {"服务单号=S3", "车牌号=粤C91234", "会员姓名=孙三", "服务时间=2011-05-31 18:30:00", "服务内容=100%检测"});
        for (bool a : answers)
            ui->answer(a);
        runWindow([&](records::TForm_serve_mxb *w) {
            bool stayed = false;
            ui->onModal<records::TForm_serve_mxb_cx>([&](records::TForm_serve_mxb_cx *s) {
                s->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(s));
                // The search window opens with focus on the number box.
                QCOMPARE(focused(), s->Edit_fwdh);
                for (const QString &t : typed) {
                    auto *box = s->findChild<QWidget *>(t.section(QLatin1Char('='), 0, 0));
                    QVERIFY(box);
                    box->setFocus();
                    type(t.section(QLatin1Char('='), 1));
                }
                click(s->bitbtn_seek);
                stayed = s->isVisible();
                if (stayed && !focus.isEmpty())
                    QCOMPARE(focusedBox()->objectName(), focus);
                if (stayed)
                    click(s->bitbtn_close);
            });
            click(w->command(QStringLiteral("SpeedButton3")));
            QCOMPARE(ui->texts(), messages);
            QCOMPARE(stayed, stays);
            // After a refusal the grid still lists all three records. A search with no hits leaves
            // it empty whichever answer is given.
            QCOMPARE(numbersShown(w->grid()), listed);
        });
    }

    // The customer lists of the search window are read as they are shown, repeats kept.
    void searchListsAreReadAsShown()
    {
        // The plates cycle through 150 values, so each appears twice. C999 has no plate and must
        // not add an empty entry. With B001's and N001's plates that gives 300 + 2 = 302 entries.
        for (int i = 0; i < 300; ++i)
            fixtures::insert(*db, QStringLiteral("会员资料"),
                             {QStringLiteral("会员卡号=C%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("会员姓名=客户"),
                              QStringLiteral("车牌号=粤A%1").arg(i % 150, 5, 10, QLatin1Char('0'))});
        fixtures::insert(*db, QStringLiteral("会员资料"), {"会员卡号=C999", "会员姓名=无牌"});
        // The window is built on the service query and filled without being shown, so the lists
        // can be inspected directly.
        records::TForm_serve_mxb_cx s(db->dm().q_serve_mxb);
        s.fillLists();
        QCOMPARE(s.ComboBox_jbr->count(), 2);
        QCOMPARE(s.ComboBox_fwnr->count(), 2);
        QVERIFY(s.ComboBox_cph->currentText().isEmpty());
        auto *plates = qobject_cast<data::ValueList *>(s.ComboBox_cph->model());
        QVERIFY(plates);
        QVERIFY2(plates->lastError().isEmpty(), qPrintable(plates->lastError()));
        // The plate list is fetched in batches: after filling it can fetch more and holds fewer
        // than 300. The loop then fetches everything.
        QVERIFY2(plates->canFetchMore(), qPrintable(QString::number(plates->rowCount())));
        QVERIFY(s.ComboBox_cph->count() < 300);
        while (plates->canFetchMore())
            plates->fetchMore();
        QCOMPARE(s.ComboBox_cph->count(), 302);     // every plate, repeats kept, no empty one
        // The first two entries are the same plate, so repeats are kept rather than merged;
        // fetching more does not select any entry either.
        QCOMPARE(s.ComboBox_cph->itemText(0), s.ComboBox_cph->itemText(1));
        QVERIFY(s.ComboBox_cph->currentText().isEmpty());
        QCOMPARE(s.ComboBox_hyxm->itemText(0), QStringLiteral("客户"));
    }

    void doubleClickShowsTheCustomer()
    {
        fixtures::insert(*db, QStringLiteral("服务明细表"), {"服务单号=F1", "会员卡号=B001", "服务时间=2011-01-01 10:00:00"});
        fixtures::insert(*db, QStringLiteral("服务明细表"), {"服务单号=F2", "会员卡号=GONE", "服务时间=2011-01-02 10:00:00"});
        runWindow([this](records::TForm_serve_mxb *w) {
            QTableView *view = w->grid()->view();
            // A single click first places the current row, then the double-click at the same point
            // opens the customer.
            const auto doubleClick = [view](int r) {
                const QPoint at = view->visualRect(view->model()->index(r, 0)).center();
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
            };
            bool shown = false;
            // The customer is only shown: add and save are off in the editor.
            ui->onModal<customers::CustomerEditorWindow>([&](customers::CustomerEditorWindow *e) {
                QVERIFY(!e->bitbtn_add->isEnabled());
                QVERIFY(!e->bitbtn_save->isEnabled());
                shown = true;
            });
            doubleClick(0);
            QVERIFY(shown);
            // GONE has no member row, so the count of shown windows stays at two and nothing else
            // opens.
            doubleClick(1);   // no such customer: nothing
            QCOMPARE(ui->shown.size(), 2);
        });
    }

    void gates_data()
    {
        QTest::addColumn<QString>("lacking");
        QTest::addColumn<QString>("command");
        QTest::newRow("add") << "日常业务增加权" << "bitbtn_add";
        QTest::newRow("edit") << "日常业务编辑权" << "bitbtn_edit";
        QTest::newRow("delete") << "日常业务删除权" << "bitbtn_delete";
        QTest::newRow("print") << "日常业务打印权" << "bitbtn_print";
        QTest::newRow("export") << "日常业务输出权" << "bitbtn_out";
        QTest::newRow("search") << "日常业务查询权" << "SpeedButton3";
    }
    // Each row logs in with every permission except one. The F1 record gives edit, delete, print
    // and export something to act on, so the command is off only for lack of the permission. Going
    // through add and cancel must not turn it back on.
    void gates()
    {
        QFETCH(QString, lacking);
        QFETCH(QString, command);
        fixtures::insert(*db, QStringLiteral("服务明细表"), {"服务单号=F1", "会员卡号=B001"});
        QStringList flags = data::permissionFields();
        flags.removeAll(lacking);
        TestDb::loginAs(QStringLiteral("甲"), flags);
        runWindow([&](records::TForm_serve_mxb *w) {
            QVERIFY(!w->command(command)->isEnabled());
            if (command != QStringLiteral("bitbtn_add")) {
                click(w->command(QStringLiteral("bitbtn_add")));
                click(w->command(QStringLiteral("bitbtn_cancel")));
                QVERIFY(!w->command(command)->isEnabled());
            }
        });
    }
};

ROTAF_TEST_MAIN(TestServiceWindow)
#include "test_service_window.moc"
