// From the login to a record found again, as a clerk works: the main menu opens the service
// (complaint) records, a record is typed in for a member picked from the member list with the
// item from the code tree (the subject from the complaint subject list), and the search window
// finds it by part of the plate and the days; the database holds what was typed.

#include "test_main.h"

#include "app/command_table.h"
#include "app/mainform.h"
#include "app/wiring.h"
#include "customers/hyzlb.h"
#include "data/session.h"
#include "listwin/db_grid.h"
#include "operators/enter.h"
#include "records/accuse_mxb.h"
#include "records/accuse_mxb_cx.h"
#include "records/serve_mxb.h"
#include "records/serve_mxb_cx.h"
#include "refdata/accuse.h"
#include "refdata/tree_edit_base.h"

#include "records_fixtures.h"
#include "scripted_ui.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using fixtures::enter;
using fixtures::focused;
using fixtures::focusedBox;
using fixtures::type;
using platform::ScriptedUi;

namespace {

// Two members, B001 to be picked and B002 with a record of its own.
void addMembers(TestDb &db)
{
    // B002's plate 粤B20002 does not contain "10001", while B001's 粤A10001 does, so the searches
    // later can tell the two members apart by plate alone.
    fixtures::insert(db, QStringLiteral("会员资料"),
                     {"会员卡号=B001", "会员姓名=赵一", "档案编号=D01", "责任人=张三", "车牌号=粤A10001", "客户类别=会员"});
    fixtures::insert(db, QStringLiteral("会员资料"),
                     {"会员卡号=B002", "会员姓名=钱二", "档案编号=D02", "责任人=李四", "车牌号=粤B20002", "客户类别=会员"});
}

// The main window after the administrator logged in through the login window.
std::unique_ptr<app::TForm_main> logIn(ScriptedUi &ui)
{
    // The login handler is registered before the main window exists because the login window only
    // appears later, when StartupSequence shows it; resetting the logged-in state first makes the
    // startup go through that window.
    data::setLoggedIn(false);
    ui.onModal<operators::TForm_Enter>([](operators::TForm_Enter *login) {
        // The operator is chosen by its shown text, and the change handler is called with the new
        // index so the form takes up the choice before OK; this operator's name is what the saved
        // records are later expected to hold in 操作员.
        login->operatorList()->setCurrentIndex(login->operatorList()->findText(QStringLiteral("系统管理员")));
        login->ComboBox1Change(login->operatorList()->currentIndex());
        login->bitbtn_okClick();
    });
    auto w = std::make_unique<app::TForm_main>();
    // Wiring has to happen before any runCommand call: the tests reach the record windows only
    // through the command table.
    app::wireCommands(*w);
    w->StartupSequence();
    return w;
}

// The member list the picker opens: the clerk goes to the card and clicks "选中".
void pickMember(ScriptedUi &ui, const QString &card)
{
    // Walks the list row by row until the card matches. If no row matches, the loop stops on the
    // last row and the comparison after it fails instead of picking a wrong member.
    ui.onModal<customers::TForm_hyzlb>([card](customers::TForm_hyzlb *list) {
        const int n = list->dataset().recordCount();
        for (int r = 0; r < n; ++r) {
            expectOk(list->dataset().moveTo(r), list->dataset());
            if (list->dataset().asString(QStringLiteral("会员卡号")) == card)
                break;
        }
        QCOMPARE(list->dataset().asString(QStringLiteral("会员卡号")), card);
        QTest::mouseClick(list->command(QStringLiteral("SpeedButton7")), Qt::LeftButton);
    });
}

// Brings a window back to the front after a modal window took activation. On failure QVERIFY
// returns only from this helper, but the test is already marked failed.
void activate(QWidget *w)
{
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// "详细查找", its window scripted beforehand: the list then holds just B001's new record.
void findsOnly(listwin::ListWindow *w, const QString &numberField, const QString &number)
{
    // The search window's script must be registered before this click, since the click opens it.
    // The member-name check confirms the row is B001's.
    QTest::mouseClick(w->command(QStringLiteral("SpeedButton3")), Qt::LeftButton);
    QCOMPARE(w->dataset().recordCount(), 1);
    QCOMPARE(w->grid()->value(0, numberField).toString(), number);
    QCOMPARE(w->grid()->value(0, QStringLiteral("会员姓名")).toString(), QStringLiteral("赵一"));
}

} // namespace

// Each slot builds its own scripted UI and database, so nothing carries over between the two
// flows.
class TestRecordsEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void recordAServiceAndFindIt()
    {
        ScriptedUi ui;
        TestDb db;
        // The pinned clock is what gets stamped into 操作日期, as the complaint test checks against
        // "2011-06-30 09:15:00".
        ui.pinNow(QDateTime(QDate(2011, 6, 30), QTime(9, 15)));
        addMembers(db);
        // Code 001 is the node the code tree script selects; its name 保养 is what ends up in 服务内容.
        fixtures::insert(db, QStringLiteral("服务项目"), {"项目编号=001", "服务项目=保养"});
        // B002's record lies inside the May range searched below, so only the plate condition
        // keeps it out of the result.
        fixtures::insert(db, QStringLiteral("服务明细表"),
                         {"服务单号=OLD", "会员卡号=B002", "车牌号=粤B20002", "服务时间=2011-05-02 10:00:00"});
        const std::unique_ptr<app::TForm_main> w = logIn(ui);

        bool ran = false;
        // The record window is shown modally inside runCommand, so its whole script is registered
        // first and runs while it is open; ran proves that it actually did.
        ui.onModal<records::TForm_serve_mxb>([&](records::TForm_serve_mxb *s) {
            s->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(s));
            QTest::mouseClick(s->command(QStringLiteral("bitbtn_add")), Qt::LeftButton);
            // Typed in lower case and kept as FW9, the number the search must later find. The date
            // and time typed next combine into 2011-05-03 09:30:00.
            type(QStringLiteral("fw9"));
            enter();
            type(QStringLiteral("20110503"));
            enter();
            type(QStringLiteral("093000"));
            // The member list opens on the chooseguest click, so its script has to be registered
            // first.
            pickMember(ui, QStringLiteral("B001"));
            QTest::mouseClick(s->command(QStringLiteral("chooseguest")), Qt::LeftButton);
            // Selects every node whose code is 001 in turn, so with duplicates the last one stays
            // current when OK is clicked.
            ui.onModal<refdata::TfrmTreeEditBase>([](refdata::TfrmTreeEditBase *t) {
                for (QTreeWidgetItemIterator it(t->tvType); *it; ++it)
                    if (refdata::TfrmTreeEditBase::nodeCode(*it) == QStringLiteral("001"))
                        t->tvType->setCurrentItem(*it);
                QTest::mouseClick(t->btnOK, Qt::LeftButton);
            });
            // This button opens the code tree registered just above, filling 服务内容.
            QTest::mouseClick(s->entryPart<QToolButton>(QStringLiteral("DBComboBoxEh4Button")), Qt::LeftButton);
            QTest::mouseClick(s->command(QStringLiteral("bitbtn_save")), Qt::LeftButton);
            // Exactly one message is shown, so the save raised no refusal.
            QCOMPARE(ui.texts(), QStringList{QStringLiteral("存盘完毕！")});

            // The Enters follow the box order: after the plate, two Enters pass over two boxes
            // left empty; after the to-date, one box is passed before 服务内容.
            ui.onModal<records::TForm_serve_mxb_cx>([](records::TForm_serve_mxb_cx *cx) {
                cx->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(cx));
                enter();                          // 服务单号 left empty
                type(QStringLiteral("10001"));    // 车牌号
                enter();
                enter();
                enter();
                type(QStringLiteral("2011-05-01"));
                enter();
                type(QStringLiteral("2011-05-31"));
                enter();
                enter();
                enter();                          // Enter in 服务内容 searches
            });
            // OLD is out because of its plate, and FW9's 2011-05-03 lies inside May.
            findsOnly(s, QStringLiteral("服务单号"), QStringLiteral("FW9"));
            // Clicked last; the checks after runCommand expect the window closed by then.
            QTest::mouseClick(s->command(QStringLiteral("SpeedButton4")), Qt::LeftButton);
            ran = true;
        });
        QVERIFY(w->runCommand(app::CommandId::ServiceRecords));
        QVERIFY(ran);
        // The stored time joins the typed day and time, and 服务内容 holds the item's name, not its
        // code.
        QCOMPARE(fixtures::storedRow(db, QStringLiteral("服务明细表"), QStringLiteral("服务单号"), QStringLiteral("FW9"),
                                     {"会员卡号", "服务时间", "服务内容", "操作员"}),
                 (QStringList{"B001", "2011-05-03 09:30:00", "保养", "系统管理员"}));
        // Closing the window must also close its query.
        QVERIFY(!db.dm().q_serve_mxb.isActive());
    }

    void recordAComplaintAndFindIt()
    {
        ScriptedUi ui;
        TestDb db;
        ui.pinNow(QDateTime(QDate(2011, 6, 30), QTime(9, 15)));
        addMembers(db);
        // Two subjects, so the subject list really has to be positioned on 收费. The single employee
        // is the one typed into the handler box.
        fixtures::insert(db, QStringLiteral("投诉内容"), {"投诉内容=服务态度"});
        fixtures::insert(db, QStringLiteral("投诉内容"), {"投诉内容=收费"});
        fixtures::insert(db, QStringLiteral("公司员工"), {"员工姓名=王伟"});
        // Beside it: the other member's complaint in the same days, and one of B001's a month before.
        fixtures::insert(db, QStringLiteral("投诉明细表"),
                         {"投诉单号=OLD", "会员卡号=B002", "车牌号=粤B20002", "投诉时间=2011-05-02 10:00:00",
                          "投诉内容=服务态度", "处理结束=0"});
        // April 20 falls before the 2011-05-01 lower bound, so only the dates keep this B001
        // record out of the search.
        fixtures::insert(db, QStringLiteral("投诉明细表"),
                         {"投诉单号=APRIL", "会员卡号=B001", "车牌号=粤A10001", "投诉时间=2011-04-20 10:00:00",
                          "投诉内容=服务态度", "处理结束=0"});
        const std::unique_ptr<app::TForm_main> w = logIn(ui);

        bool ran = false;
        ui.onModal<records::TForm_accuse_mxb>([&](records::TForm_accuse_mxb *c) {
            activate(c);
            // The two fixture complaints are listed when the window opens; saving brings the count
            // to 3.
            QCOMPARE(c->dataset().recordCount(), 2);
            QTest::mouseClick(c->command(QStringLiteral("bitbtn_add")), Qt::LeftButton);
            type(QStringLiteral("ts9"));
            enter();
            type(QStringLiteral("20110503"));
            enter();
            type(QStringLiteral("093000"));
            enter();
            // In this window, Enter after the time lands on DBEdit_btsr, which the member pick
            // fills next.
            QCOMPARE(focused(), c->entryPart<QLineEdit>(QStringLiteral("DBEdit_btsr")));
            pickMember(ui, QStringLiteral("B001"));
            QTest::mouseClick(c->command(QStringLiteral("chooseguest")), Qt::LeftButton);
            QCOMPARE(c->entryPart<QLineEdit>(QStringLiteral("DBEdit_btsr"))->text(), QStringLiteral("张三"));
            // Selecting a subject does not close its list here, so the script closes it itself.
            // The "已经选择！" message this raises is cleared below, so that the save check sees only
            // its own message.
            ui.onModal<refdata::TForm_accuse>([](refdata::TForm_accuse *subjects) {
                QVERIFY(subjects->dataset().locate(QStringLiteral("投诉内容"), QStringLiteral("收费")));
                QTest::mouseClick(subjects->command(QStringLiteral("bitbtn_select")), Qt::LeftButton);
                subjects->close();
            });
            QTest::mouseClick(c->entryPart<QToolButton>(QStringLiteral("SpeedButton6")), Qt::LeftButton);
            ui.clear();     // "已经选择！"
            // The subject list took activation, so the window is activated again and focus placed
            // on the subject box before the Enters resume.
            activate(c);
            c->entryPart<QLineEdit>(QStringLiteral("DBEdit_tsnr"))->setFocus();
            enter();
            QCOMPARE(focused(), c->entryPart<QPlainTextEdit>(QStringLiteral("DBMemo_xxqk")));
            type(QStringLiteral("多收了工时费"));
            // Unlike the service window's memo, Enter here moves on: first to 处理结果, then, with it
            // left empty, to the handler box.
            enter();
            enter();        // 处理结果 left empty
            QCOMPARE(focusedBox(), c->entryPart<QComboBox>(QStringLiteral("DBComboBox_jbr")));
            type(QStringLiteral("王伟"));
            enter();
            QTest::mouseClick(c->command(QStringLiteral("bitbtn_save")), Qt::LeftButton);
            QCOMPARE(ui.texts(), QStringList{QStringLiteral("存盘完毕！")});
            QCOMPARE(c->dataset().recordCount(), 3);

            // The same box order as the service search, with 处理完毕 passed over and the handler also
            // typed in as a condition.
            ui.onModal<records::TForm_accuse_mxb_cx>([](records::TForm_accuse_mxb_cx *cx) {
                activate(cx);
                enter();                          // 投诉单号 left empty
                type(QStringLiteral("10001"));    // 车牌号
                enter();
                enter();
                enter();
                type(QStringLiteral("2011-05-01"));
                enter();
                type(QStringLiteral("2011-05-31"));
                enter();
                enter();                          // 处理完毕 either way
                type(QStringLiteral("王伟"));     // 经办人
                enter();
                enter();                          // Enter in 投诉内容 searches
            });
            // OLD is excluded by its plate and APRIL by its date, leaving only TS9.
            findsOnly(c, QStringLiteral("投诉单号"), QStringLiteral("TS9"));
            QTest::mouseClick(c->command(QStringLiteral("SpeedButton4")), Qt::LeftButton);
            ran = true;
        });
        QVERIFY(w->runCommand(app::CommandId::ComplaintRecords));
        QVERIFY(ran);
        // Every member field is copied by the pick. 处理结果 is saved empty, 处理结束 defaults to "0", and
        // 操作日期 is the pinned clock.
        QCOMPARE(fixtures::storedRow(db, QStringLiteral("投诉明细表"), QStringLiteral("投诉单号"), QStringLiteral("TS9"),
                                     {"会员卡号", "会员姓名", "档案编号", "车牌号", "责任人", "投诉时间", "投诉内容", "详细情况",
                                      "处理结果", "经办人", "处理结束", "操作员", "操作日期"}),
                 (QStringList{"B001", "赵一", "D01", "粤A10001", "张三", "2011-05-03 09:30:00", "收费", "多收了工时费", "",
                              "王伟", "0", "系统管理员", "2011-06-30 09:15:00"}));
        // Three rows means the save added exactly one.
        QCOMPARE(fixtures::count(db, QStringLiteral("投诉明细表")), 3);
        QVERIFY(!db.dm().q_accuse_mxb.isActive());
    }
};

ROTAF_TEST_MAIN(TestRecordsEndToEnd)
#include "test_records_e2e.moc"
