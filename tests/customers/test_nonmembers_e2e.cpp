// From the main menu to a member, as a clerk works: "非会员资料明细表" opens the empty
// non-member list, "导入" brings in a spreadsheet's vehicles, the search typed with the
// keyboard finds one, and the grid's pop-up makes it a member.

#include "test_main.h"

#include "app/command_table.h"
#include "app/mainform.h"
#include "app/wiring.h"
#include "customers/hyzlb_fhy.h"
#include "customers/hyzlb_fhy_cx.h"
#include "data/session.h"
#include "listwin/db_grid.h"
#include "operators/enter.h"

#include "customer_fixtures.h"
#include "scripted_ui.h"

#include <QFile>
#include <QStringEncoder>
#include <QTableView>

using platform::ScriptedUi;

// Runs one scenario through the real main form, with each modal window driven by a handler that
// ScriptedUi calls when that window opens; handlers registered inside another handler take effect
// while the outer window is still open.
class TestNonMembersEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void importFindConvert()
    {
        ScriptedUi ui;
        TestDb db;
        // Pins the clock so that any time the application stamps during the run is fixed.
        ui.pinNow(QDateTime(QDate(2024, 5, 20), QTime(9, 15)));
        // A member is stored first, so the zero-row check on the list shows that members are not
        // listed there.
        fixtures::addCustomer(db, {"会员卡号=B001", "会员姓名=赵一", "客户类别=会员", "车牌号=粤A10001"});
        const QString file = db.dir() + QStringLiteral("/车辆.csv");
        {
            QFile f(file);
            // The file is written as GB18030 bytes, so the import reads it through its GBK
            // decoding rather than as UTF-8.
            QStringEncoder gbk("GB18030");
            // Five named values plus 28 commas make 33 columns; text after the last comma lands in
            // column 33, which comes back as 备注 for the first vehicle.
            const QString tail = QStringLiteral(",").repeated(28);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(gbk.encode(QStringLiteral("档案编号,客户类别,姓名,车主,车牌号") + tail + QStringLiteral("\r\n")
                               + QStringLiteral("F1,非会员,孙运输,孙某,粤F12345") + tail + QStringLiteral("货车\r\n")
                               + QStringLiteral("F2,非会员,周运输,周某,粤F67890") + tail + QStringLiteral("\r\n")));
        }
        // With nobody logged in, StartupSequence opens the login dialog, and the handler below
        // chooses the operator and confirms.
        data::setLoggedIn(false);
        ui.onModal<operators::TForm_Enter>([](operators::TForm_Enter *login) {
            login->operatorList()->setCurrentIndex(login->operatorList()->findText(QStringLiteral("系统管理员")));
            login->ComboBox1Change(login->operatorList()->currentIndex());
            login->bitbtn_okClick();
        });
        app::TForm_main w;
        app::wireCommands(w);
        w.StartupSequence();

        // A failed QCOMPARE inside a lambda only returns from that lambda, so this flag, set at
        // its last line, shows the handler ran to its end.
        bool listRan = false;
        ui.onModal<customers::TForm_hyzlb_fhy>([&](customers::TForm_hyzlb_fhy *list) {
            listwin::DbGrid *grid = list->grid();
            QCOMPARE(grid->view()->model()->rowCount(), 0);

            // The file choice and the yes-answer are queued before the click, because the import
            // button asks for both while it runs.
            ui.chooseFile(file);
            ui.answer(true);
            QTest::mouseClick(list->command(QStringLiteral("SpeedButton9")), Qt::LeftButton);
            QCOMPARE(ui.lastText(), QStringLiteral("导入完毕，共导入2条新记录，更新0条记录！"));

            // Registered before SpeedButton6 is clicked, so the search dialog that click opens is
            // filled in and confirmed.
            ui.onModal<customers::TForm_hyzlb_fhy_cx>([](customers::TForm_hyzlb_fhy_cx *s) {
                fixtures::typeInto(s->criterionBox(QStringLiteral("车牌号")), QStringLiteral("粤F12345"));
                QTest::mouseClick(s->bitbtn_search, Qt::LeftButton);
            });
            QTest::mouseClick(list->command(QStringLiteral("SpeedButton6")), Qt::LeftButton);
            QCOMPARE(grid->dataset()->recordCount(), 1);
            QCOMPARE(grid->value(0, QStringLiteral("会员姓名")).toString(), QStringLiteral("孙运输"));
            QCOMPARE(grid->value(0, QStringLiteral("备注")).toString(), QStringLiteral("货车"));

            // The conversion asks for confirmation, answered yes in advance; the action is found
            // by its text among the grid view's actions.
            ui.answer(true);
            for (QAction *a : grid->view()->actions())
                if (a->text() == QStringLiteral("将非会员转成会员"))
                    a->trigger();
            QCOMPARE(ui.lastText(), QStringLiteral("操作完毕！"));
            QTest::mouseClick(list->command(QStringLiteral("SpeedButton4")), Qt::LeftButton);
            listRan = true;
        });
        QVERIFY(w.runCommand(app::CommandId::NonMemberList));
        QVERIFY(listRan);
        // The converted vehicle keeps the 档案编号 and plate it was imported with, and the other
        // imported vehicle stays a non-member.
        QCOMPARE(fixtures::customerCount(db, QStringLiteral("车牌号='粤F12345' and 客户类别='会员' and 档案编号='F1'")), 1);
        QCOMPARE(fixtures::customerCount(db, QStringLiteral("车牌号='粤F67890' and 客户类别='非会员'")), 1);
        // The list's dataset is expected to be closed once its window has been left.
        QVERIFY(!db.dm().q_hyzlb.isActive());
    }
};

ROTAF_TEST_MAIN(TestNonMembersEndToEnd)
#include "test_nonmembers_e2e.moc"
