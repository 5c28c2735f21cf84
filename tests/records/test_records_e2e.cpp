// From the login to a service found again, as a clerk works: the main menu opens the service
// records, a service is typed in for a member picked from the member list with the item from
// the code tree, and the search finds it by part of the plate and the day.

#include "app/command_table.h"
#include "app/mainform.h"
#include "app/wiring.h"
#include "customers/hyzlb.h"
#include "data/session.h"
#include "listwin/db_grid.h"
#include "operators/enter.h"
#include "records/serve_mxb.h"
#include "records/serve_mxb_cx.h"
#include "refdata/tree_edit_base.h"

#include "records_fixtures.h"
#include "scripted_ui.h"

#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using fixtures::enter;
using fixtures::type;
using platform::ScriptedUi;

class TestRecordsEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void recordAServiceAndFindIt()
    {
        ScriptedUi ui;
        TestDb db;
        ui.pinNow(QDateTime(QDate(2011, 6, 30), QTime(9, 15)));
        fixtures::insert(db, QStringLiteral("会员资料"),
                         {"会员卡号=B001", "会员姓名=赵一", "档案编号=D01", "责任人=张三", "车牌号=粤A10001", "客户类别=会员"});
        fixtures::insert(db, QStringLiteral("会员资料"),
                         {"会员卡号=B002", "会员姓名=钱二", "档案编号=D02", "责任人=李四", "车牌号=粤B20002", "客户类别=会员"});
        fixtures::insert(db, QStringLiteral("服务项目"), {"项目编号=001", "服务项目=保养"});
        fixtures::insert(db, QStringLiteral("服务明细表"),
                         {"服务单号=OLD", "会员卡号=B002", "车牌号=粤B20002", "服务时间=2011-05-02 10:00:00"});
        data::setLoggedIn(false);
        ui.onModal<operators::TForm_Enter>([](operators::TForm_Enter *login) {
            login->operatorList()->setCurrentIndex(login->operatorList()->findText(QStringLiteral("系统管理员")));
            login->ComboBox1Change(login->operatorList()->currentIndex());
            login->bitbtn_okClick();
        });
        app::TForm_main w;
        app::wireCommands(w);
        w.StartupSequence();

        bool ran = false;
        ui.onModal<TForm_serve_mxb>([&](TForm_serve_mxb *s) {
            s->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(s));
            QTest::mouseClick(s->command(QStringLiteral("bitbtn_add")), Qt::LeftButton);
            type(QStringLiteral("fw9"));
            enter();
            type(QStringLiteral("20110503"));
            enter();
            type(QStringLiteral("093000"));
            ui.onModal<TForm_hyzlb>([](TForm_hyzlb *list) {
                const int n = list->dataset().recordCount();
                for (int r = 0; r < n; ++r) {
                    list->dataset().moveTo(r);
                    if (list->dataset().asString(QStringLiteral("会员卡号")) == QStringLiteral("B001"))
                        break;
                }
                QTest::mouseClick(list->command(QStringLiteral("SpeedButton7")), Qt::LeftButton);
            });
            QTest::mouseClick(s->command(QStringLiteral("chooseguest")), Qt::LeftButton);
            ui.onModal<TfrmTreeEditBase>([](TfrmTreeEditBase *t) {
                for (QTreeWidgetItemIterator it(t->tvType); *it; ++it)
                    if (TfrmTreeEditBase::nodeCode(*it) == QStringLiteral("001"))
                        t->tvType->setCurrentItem(*it);
                QTest::mouseClick(t->btnOK, Qt::LeftButton);
            });
            QTest::mouseClick(s->DBComboBoxEh4Button, Qt::LeftButton);
            QTest::mouseClick(s->command(QStringLiteral("bitbtn_save")), Qt::LeftButton);
            QCOMPARE(ui.texts(), QStringList{QStringLiteral("存盘完毕！")});

            ui.onModal<TForm_serve_mxb_cx>([](TForm_serve_mxb_cx *cx) {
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
            QTest::mouseClick(s->command(QStringLiteral("SpeedButton3")), Qt::LeftButton);
            QCOMPARE(s->dataset().recordCount(), 1);
            QCOMPARE(s->grid()->value(0, QStringLiteral("服务单号")).toString(), QStringLiteral("FW9"));
            QCOMPARE(s->grid()->value(0, QStringLiteral("会员姓名")).toString(), QStringLiteral("赵一"));
            QTest::mouseClick(s->command(QStringLiteral("SpeedButton4")), Qt::LeftButton);
            ran = true;
        });
        QVERIFY(w.runCommand(app::CommandId::ServiceRecords));
        QVERIFY(ran);
        QCOMPARE(fixtures::storedRow(db, QStringLiteral("服务明细表"), QStringLiteral("服务单号"), QStringLiteral("FW9"),
                                     {"会员卡号", "服务时间", "服务内容", "操作员"}),
                 (QStringList{"B001", "2011-05-03 09:30:00", "保养", "系统管理员"}));
        QVERIFY(!db.dm().q_serve_mxb.isActive());
    }
};

QTEST_MAIN(TestRecordsEndToEnd)
#include "test_records_e2e.moc"
