// From the login to a deleted customer, as a clerk works: the main menu opens the member
// list, the editor adds a member typed in with the keyboard and the pickers, the search finds
// it, and the list deletes it.

#include "test_main.h"

#include "app/command_table.h"
#include "app/mainform.h"
#include "app/wiring.h"
#include "customers/hyzlb.h"
#include "customers/hyzlb_cx.h"
#include "customers/hyzlb_edit.h"
#include "data/session.h"
#include "listwin/db_grid.h"
#include "operators/enter.h"

#include "customer_fixtures.h"
#include "scripted_ui.h"

#include <QCheckBox>
#include <QRadioButton>

using platform::ScriptedUi;

// Drives one clerk's session against one test database; each form is worked by a handler
// registered with the scripted platform before the click or command that opens it.
class TestCustomersEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void addFindDelete()
    {
        ScriptedUi ui;
        TestDb db;
        ui.pinNow(QDateTime(QDate(2024, 5, 20), QTime(9, 15)));
        fixtures::addCodes(db, QStringLiteral("会员区域"), QStringLiteral("区域名称"), {"001=东区"});
        fixtures::addCustomer(db, {"会员卡号=B001", "会员姓名=赵一", "客户类别=会员", "车牌号=粤A10001"});
        // With no one logged in, StartupSequence shows the login form, and the handler registered
        // next answers it as the system administrator.
        data::setLoggedIn(false);
        ui.onModal<operators::TForm_Enter>([](operators::TForm_Enter *login) {
            login->operatorList()->setCurrentIndex(login->operatorList()->findText(QStringLiteral("系统管理员")));
            login->ComboBox1Change(login->operatorList()->currentIndex());
            login->bitbtn_okClick();
        });
        app::TForm_main w;
        app::wireCommands(w);
        w.StartupSequence();

        // Set only at the end of the list's handler: a QCOMPARE that fails inside the lambda
        // returns early, and a list that never opens skips it, so the check at the end catches
        // both.
        bool listRan = false;
        ui.onModal<customers::TForm_hyzlb>([&](customers::TForm_hyzlb *list) {
            listwin::DbGrid *grid = list->grid();
            // Only B001, added above, exists when the list opens.
            QCOMPARE(grid->dataset()->recordCount(), 1);

            // Added in the editor, along the Enter chain.
            ui.onModal<customers::TForm_hyzlb_edit>([&](customers::TForm_hyzlb_edit *e) {
                QTest::mouseClick(e->bitbtn_add, Qt::LeftButton);
                // After "add", each Return moves focus along the editor's Enter chain, so these
                // ten values go, in order, into whichever box has focus.
                const QStringList typed{"c1001", "2024-01-01", "2025-01-01", "d88", "a类", "2024-01-01", "800", "800",
                                        "赵六", "1985-07-08"};
                for (const QString &t : typed) {
                    QWidget *box = QApplication::focusWidget();
                    fixtures::typeText(box, t);
                    QTest::keyClick(box, Qt::Key_Return);
                }
                // The plate is filled by focusing its box directly, apart from the Enter chain.
                e->box(QStringLiteral("车牌号"))->setFocus();
                fixtures::typeText(e->box(QStringLiteral("车牌号")), QStringLiteral("粤B12345"));
                // Picks code 001, the "东区" region added at the start, once the region picker opens
                // from the action below.
                ui.onModal<refdata::TfrmTreeEditBase>([](refdata::TfrmTreeEditBase *t) { fixtures::chooseCode(t, QStringLiteral("001")); });
                e->pickAction(QStringLiteral("所属区域"))->trigger();
                fixtures::clickRadio(e->RadioButton1);
                QTest::mouseClick(e->bitbtn_save, Qt::LeftButton);
                QTest::mouseClick(e->bitbtn_close, Qt::LeftButton);
            });
            // Opens the editor whose handler was registered just above.
            QTest::mouseClick(list->command(QStringLiteral("bitbtn_edit")), Qt::LeftButton);
            QCOMPARE(ui.texts(), QStringList{QStringLiteral("存盘完毕！")});
            // The card typed as "c1001" is stored as "C1001", and "d88" as "D88"; the photo name
            // is the card plus ".jpg".
            QCOMPARE(fixtures::stored(db, "C1001", "会员姓名").toString(), QStringLiteral("赵六"));
            QCOMPARE(fixtures::stored(db, "C1001", "档案编号").toString(), QStringLiteral("D88"));
            QCOMPARE(fixtures::stored(db, "C1001", "出生日期").toString(), QStringLiteral("1985-07-08 00:00:00"));
            QCOMPARE(fixtures::stored(db, "C1001", "照片").toString(), QStringLiteral("C1001.jpg"));

            // Found by part of the name and the tail of the plate.
            ui.onModal<customers::TForm_hyzlb_cx>([](customers::TForm_hyzlb_cx *s) {
                fixtures::typeInto(s->criterionBox(QStringLiteral("会员姓名")), QStringLiteral("赵"));
                fixtures::typeInto(s->criterionBox(QStringLiteral("车牌号")), QStringLiteral("345"));
                QTest::mouseClick(s->CheckBox2, Qt::LeftButton);
                QTest::mouseClick(s->bitbtn_search, Qt::LeftButton);
            });
            // Both customers' names contain "赵", but only C1001's plate 粤B12345 ends in "345", so
            // one row is left.
            QTest::mouseClick(list->command(QStringLiteral("SpeedButton6")), Qt::LeftButton);
            QCOMPARE(grid->dataset()->recordCount(), 1);
            QCOMPARE(grid->value(grid->currentRow(), QStringLiteral("会员卡号")).toString(), QStringLiteral("C1001"));

            // Deleted from the list.
            ui.answer(true);
            // The queued true answers the delete confirmation.
            QTest::mouseClick(list->command(QStringLiteral("SpeedButton1")), Qt::LeftButton);
            QCOMPARE(grid->dataset()->recordCount(), 0);
            QTest::mouseClick(list->command(QStringLiteral("SpeedButton4")), Qt::LeftButton);
            listRan = true;
        });
        QVERIFY(w.runCommand(app::CommandId::MemberList));
        QVERIFY(listRan);
        // C1001 is gone and B001 remains, so the whole table holds one customer.
        QCOMPARE(fixtures::customerCount(db, QStringLiteral("会员卡号='C1001'")), 0);
        QCOMPARE(fixtures::customerCount(db), 1);
        QVERIFY(!db.dm().q_hyzlb.isActive());
    }
};

ROTAF_TEST_MAIN(TestCustomersEndToEnd)
#include "test_customers_e2e.moc"
