// The complaint records on a real database, driven as a clerk drives them: the list opening
// on the unsettled complaints, a complaint typed along the Enter order with its customer from
// the member list (members and non-members) and its subjects collected one after the other,
// 被投诉人 overwritten, 处理结束 set while editing, the refusals of "存盘", the search window
// (exact handler, settled or not, open to operators without the search flag), the gates after
// "取消", and the rows copied from the grid.

#include "test_main.h"

#include "records/accuse_mxb.h"
#include "records/accuse_mxb_cx.h"

#include "customers/hyzlb.h"
#include "listwin/date_box.h"
#include "listwin/db_grid.h"
#include "listwin/pick.h"
#include "listwin/time_box.h"
#include "refdata/accuse.h"
#include "records_fixtures.h"
#include "scripted_ui.h"
#include "window_run.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

using fixtures::enter;
using fixtures::focused;
using fixtures::focusedBox;
using fixtures::type;
using platform::ScriptedUi;

namespace {

const QDateTime kNow(QDate(2011, 6, 30), QTime(17, 5, 9));

QStringList numbersShown(listwin::DbGrid *grid)
{
    QStringList out;
    for (int r = 0; r < grid->dataset()->recordCount(); ++r)
        out << grid->value(r, QStringLiteral("投诉单号")).toString();
    return out;
}

// Back in the window after a picker closed.
void activate(QWidget *w)
{
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// Moves a list window to the row whose field holds the value.
void goTo(listwin::ListWindow *list, const QString &field, const QString &value)
{
    QVERIFY(list->dataset().locate(field, value));
}

} // namespace

class TestComplaintWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedUi> ui;
    std::unique_ptr<TestDb> db;

    void runWindow(const std::function<void(records::TForm_accuse_mxb *)> &script)
    {
        ::runWindow<records::TForm_accuse_mxb>(*ui, [] { records::runComplaintRecords(nullptr); }, script);
        QVERIFY(!db->dm().q_accuse_mxb.isActive());
    }

    void addComplaint(const QString &number, const QString &when, const QString &handler, bool settled,
                      const QString &plate = {})
    {
        fixtures::insert(*db, QStringLiteral("投诉明细表"),
                         {"投诉单号=" + number, "会员卡号=B001", "投诉内容=服务态度", "投诉时间=" + when,
                          "经办人=" + handler, QStringLiteral("处理结束=%1").arg(settled ? 1 : 0), "车牌号=" + plate});
    }

private slots:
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
        fixtures::insert(*db, QStringLiteral("投诉内容"), {"投诉内容=服务态度"});
        fixtures::insert(*db, QStringLiteral("投诉内容"), {"投诉内容=收费"});
        fixtures::insert(*db, QStringLiteral("公司员工"), {"员工姓名=王伟"});
    }
    void cleanup()
    {
        db.reset();
        ui.reset();
    }

    void opensOnTheUnsettledComplaints()
    {
        addComplaint(QStringLiteral("T1"), QStringLiteral("2011-05-01 09:00:00"), QStringLiteral("王伟"), false);
        addComplaint(QStringLiteral("T2"), QStringLiteral("2011-05-02 09:00:00"), QStringLiteral("王伟"), true);
        runWindow([](records::TForm_accuse_mxb *w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("会员投诉明细表"));
            QCOMPARE(numbersShown(w->grid()), QStringList{QStringLiteral("T1")});
            QVERIFY(!w->entryPart<QCheckBox>(QStringLiteral("DBCheckBox_cljs"))->isEnabled());
        });
    }

    void clerkRecordsAComplaint()
    {
        runWindow([this](records::TForm_accuse_mxb *w) {
            click(w->command(QStringLiteral("bitbtn_add")));
            QVERIFY(w->command(QStringLiteral("chooseguest"))->isEnabled());
            QCOMPARE(focused(), w->entryPart<QLineEdit>(QStringLiteral("DBEdit_tsdh")));
            type(QStringLiteral("ts-01"));
            enter();
            type(QStringLiteral("2011-06-01"));
            enter();
            type(QStringLiteral("08:05:00"));
            enter();
            QCOMPARE(focused(), w->entryPart<QLineEdit>(QStringLiteral("DBEdit_btsr")));

            // The customer: a non-member is offered too; 被投诉人 comes with it and can be changed.
            ui->onModal<customers::TForm_hyzlb>([](customers::TForm_hyzlb *list) {
                QCOMPARE(list->dataset().recordCount(), 2);
                QCOMPARE(list->modeLabel(), QStringLiteral("accuse_mxb"));
                goTo(list, QStringLiteral("会员卡号"), QStringLiteral("N001"));
                click(list->command(QStringLiteral("SpeedButton7")));
            });
            click(w->command(QStringLiteral("chooseguest")));
            QCOMPARE(w->entryPart<QLineEdit>(QStringLiteral("DBEdit_hykh"))->text(), QStringLiteral("N001"));
            QCOMPARE(w->entryPart<QLineEdit>(QStringLiteral("DBEdit_hyxm"))->text(), QStringLiteral("钱二"));
            QCOMPARE(w->entryPart<QLineEdit>(QStringLiteral("DBEdit_btsr"))->text(), QStringLiteral("李四"));
            activate(w);
            w->entryPart<QLineEdit>(QStringLiteral("DBEdit_btsr"))->setFocus();
            retype(w->entryPart<QLineEdit>(QStringLiteral("DBEdit_btsr")), QStringLiteral("wang"));
            QCOMPARE(w->entryPart<QLineEdit>(QStringLiteral("DBEdit_btsr"))->text(), QStringLiteral("WANG"));
            enter();
            QCOMPARE(focused(), w->entryPart<QLineEdit>(QStringLiteral("DBEdit_tsnr")));

            // Two subjects, one after the other, the list staying open.
            ui->onModal<refdata::TForm_accuse>([](refdata::TForm_accuse *list) {
                goTo(list, QStringLiteral("投诉内容"), QStringLiteral("服务态度"));
                click(list->command(QStringLiteral("bitbtn_select")));
                goTo(list, QStringLiteral("投诉内容"), QStringLiteral("收费"));
                click(list->command(QStringLiteral("bitbtn_select")));
                QVERIFY(list->isVisible());
                list->close();
            });
            click(w->entryPart<QToolButton>(QStringLiteral("SpeedButton6")));
            QCOMPARE(w->entryPart<QLineEdit>(QStringLiteral("DBEdit_tsnr"))->text(), QStringLiteral("服务态度;收费"));
            QCOMPARE(ui->texts(), (QStringList{QStringLiteral("已经选择！"), QStringLiteral("已经选择！")}));
            ui->clear();

            activate(w);
            w->entryPart<QLineEdit>(QStringLiteral("DBEdit_tsnr"))->setFocus();
            enter();
            QCOMPARE(focused(), w->entryPart<QPlainTextEdit>(QStringLiteral("DBMemo_xxqk")));
            type(QStringLiteral("态度差"));
            enter();
            QCOMPARE(focused(), w->entryPart<QPlainTextEdit>(QStringLiteral("DBMemo_cljg")));
            type(QStringLiteral("已道歉"));
            enter();
            QCOMPARE(focusedBox(), w->entryPart<QComboBox>(QStringLiteral("DBComboBox_jbr")));
            type(QStringLiteral("王伟"));
            enter();
            QCOMPARE(focused(), w->entryPart<QPlainTextEdit>(QStringLiteral("DBMemo_bz")));
            enter();
            QCOMPARE(focused(), w->entryPart<QLineEdit>(QStringLiteral("DBEdit_tsdh")));
            QVERIFY(w->entryPart<QCheckBox>(QStringLiteral("DBCheckBox_cljs"))->isEnabled());
            w->entryPart<QCheckBox>(QStringLiteral("DBCheckBox_cljs"))->setFocus();
            QTest::keyClick(w->entryPart<QCheckBox>(QStringLiteral("DBCheckBox_cljs")), Qt::Key_Space);
            QVERIFY(w->entryPart<QCheckBox>(QStringLiteral("DBCheckBox_cljs"))->isChecked());
            click(w->command(QStringLiteral("bitbtn_save")));
            QCOMPARE(ui->texts(), QStringList{QStringLiteral("存盘完毕！")});
            QVERIFY(!w->command(QStringLiteral("chooseguest"))->isEnabled());
            QVERIFY(!w->entryPart<QToolButton>(QStringLiteral("SpeedButton6"))->isEnabled());
            QVERIFY(!w->entryPart<QCheckBox>(QStringLiteral("DBCheckBox_cljs"))->isEnabled());
        });
        QCOMPARE(fixtures::storedRow(*db, QStringLiteral("投诉明细表"), QStringLiteral("投诉单号"), QStringLiteral("TS-01"),
                                     {"投诉时间", "投诉内容", "会员卡号", "会员姓名", "档案编号", "车牌号", "责任人",
                                      "详细情况", "处理结果", "经办人", "处理结束", "操作员", "操作日期"}),
                 (QStringList{"2011-06-01 08:05:00", "服务态度;收费", "N001", "钱二", "D02", "粤B20002", "WANG", "态度差",
                              "已道歉", "王伟", "1", "系统管理员", "2011-06-30 17:05:09"}));
    }

    void saveRefusals_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("message");
        QTest::newRow("no customer") << "" << "T9" << "2011-05-31" << "收费" << "会员卡号不能为空,请重新输入!";
        QTest::newRow("no number") << "B001" << "" << "2011-05-31" << "收费" << "投诉单号不能为空,请重新输入!";
        QTest::newRow("no subject") << "B001" << "T9" << "2011-05-31" << "" << "投诉内容不能为空,请重新输入!";
        QTest::newRow("no date") << "B001" << "T9" << "" << "收费" << "投诉时间不能为空,请重新输入!";
        QTest::newRow("number taken") << "B001" << "t1" << "2011-05-31" << "收费" << "投诉单号重复,请重新输入!";
    }
    void saveRefusals()
    {
        QFETCH(QString, card);
        QFETCH(QString, number);
        QFETCH(QString, day);
        QFETCH(QString, subject);
        QFETCH(QString, message);
        addComplaint(QStringLiteral("T1"), QStringLiteral("2011-05-01 09:00:00"), QStringLiteral("王伟"), false);
        runWindow([&](records::TForm_accuse_mxb *w) {
            click(w->command(QStringLiteral("bitbtn_add")));
            if (!card.isEmpty())
                listwin::pickInto(w->dataset(), QStringLiteral("会员卡号"), card, listwin::PickMode::Replace);
            if (!subject.isEmpty())
                listwin::pickInto(w->dataset(), QStringLiteral("投诉内容"), subject, listwin::PickMode::Append);
            w->entryPart<QLineEdit>(QStringLiteral("DBEdit_tsdh"))->setFocus();
            type(number);
            w->entryPart<listwin::DateBox>(QStringLiteral("DBDateEdit1"))->setFocus();
            type(day);
            click(w->command(QStringLiteral("bitbtn_save")));
            QCOMPARE(ui->texts(), QStringList{message});
            QCOMPARE(w->modes()->mode(), listwin::EditMode::Add);
        });
        QCOMPARE(fixtures::count(*db, QStringLiteral("投诉明细表")), 1);
    }

    void search_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("handler is exact") << QStringList{"ComboBox_jbr=王伟"} << QStringList{"T1", "T3"};
        QTest::newRow("settled only") << QStringList{"ComboBox_clwb=是"} << QStringList{"T2", "T3"};
        QTest::newRow("settled left empty: both") << QStringList{"ComboBox_cph=粤"} << QStringList{"T1", "T2", "T3"};
        QTest::newRow("plate anywhere, with a number too")
            << QStringList{"Edit_tsdh=t", "ComboBox_cph=0002"} << QStringList{"T2"};
    }
    void search()
    {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, listed);
        addComplaint(QStringLiteral("T1"), QStringLiteral("2011-05-01 09:00:00"), QStringLiteral("王伟"), false,
                     QStringLiteral("粤A10001"));
        addComplaint(QStringLiteral("T2"), QStringLiteral("2011-05-02 09:00:00"), QStringLiteral("王伟明"), true,
                     QStringLiteral("粤B20002"));
        addComplaint(QStringLiteral("T3"), QStringLiteral("2011-05-03 09:00:00"), QStringLiteral("王伟"), true,
                     QStringLiteral("粤C30003"));
        // Without the search flag: 详细查找 of the complaints needs none.
        QStringList flags = data::permissionFields();
        flags.removeAll(QStringLiteral("日常业务查询权"));
        TestDb::loginAs(QStringLiteral("甲"), flags);
        runWindow([&](records::TForm_accuse_mxb *w) {
            ui->onModal<records::TForm_accuse_mxb_cx>([&](records::TForm_accuse_mxb_cx *s) {
                QCOMPARE(s->ComboBox_clwb->count(), 2);
                QVERIFY(s->ComboBox_clwb->currentText().isEmpty());
                for (const QString &t : typed) {
                    auto *box = s->findChild<QWidget *>(t.section(QLatin1Char('='), 0, 0));
                    QVERIFY(box);
                    box->setFocus();
                    type(t.section(QLatin1Char('='), 1));
                }
                click(s->bitbtn_seek);
            });
            click(w->command(QStringLiteral("SpeedButton3")));
            QCOMPARE(numbersShown(w->grid()), listed);
        });
    }

    void afterCancelTheGatesHold()
    {
        addComplaint(QStringLiteral("T1"), QStringLiteral("2011-05-01 09:00:00"), QStringLiteral("王伟"), false);
        QStringList flags = data::permissionFields();
        flags.removeAll(QStringLiteral("日常业务删除权"));
        TestDb::loginAs(QStringLiteral("甲"), flags);
        runWindow([](records::TForm_accuse_mxb *w) {
            QVERIFY(!w->command(QStringLiteral("bitbtn_delete"))->isEnabled());
            click(w->command(QStringLiteral("bitbtn_edit")));
            QVERIFY(!w->command(QStringLiteral("SpeedButton3"))->isEnabled());
            click(w->command(QStringLiteral("bitbtn_cancel")));
            QVERIFY(!w->command(QStringLiteral("bitbtn_delete"))->isEnabled());
            QVERIFY(w->command(QStringLiteral("bitbtn_edit"))->isEnabled());
            QVERIFY(w->command(QStringLiteral("SpeedButton3"))->isEnabled());
        });
    }

    void rowsAreCopiedFromTheGrid()
    {
        addComplaint(QStringLiteral("T1"), QStringLiteral("2011-05-01 09:00:00"), QStringLiteral("王伟"), false);
        addComplaint(QStringLiteral("T2"), QStringLiteral("2011-05-02 09:00:00"), QStringLiteral("李娜"), false);
        runWindow([](records::TForm_accuse_mxb *w) {
            QTableView *view = w->grid()->view();
            view->setFocus();
            QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
            const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
            QCOMPARE(lines.size(), 2);
            QVERIFY(lines.at(0).startsWith(QStringLiteral("T1\t2011-05-01")));
            QVERIFY(lines.at(1).contains(QStringLiteral("\t李娜\t")));
        });
    }
};

ROTAF_TEST_MAIN(TestComplaintWindow)
#include "test_complaint_window.moc"
