// The member list on a real database: what it opens with, red rows for levels that have run
// out, the footers, "筛选", deleting, refreshing, the search, the editor from a double-click,
// and the pick mode of the service and complaint records.

#include "test_main.h"

#include "customers/customer_pick.h"
#include "customers/hyzlb.h"
#include "customers/hyzlb_cx.h"
#include "customers/hyzlb_edit.h"

#include "customer_fixtures.h"
#include "listwin/db_grid.h"
#include "scripted_ui.h"

#include "listwin/date_box.h"

#include <QCheckBox>
#include <QTableView>

using fixtures::addCustomer;
using fixtures::stored;
using platform::ScriptedUi;

namespace {

const QDate kToday(2024, 5, 20);

QString day(int offset) { return kToday.addDays(offset).toString(Qt::ISODate) + QStringLiteral(" 00:00:00"); }

int rowOf(listwin::DbGrid *grid, const QString &card)
{
    const int n = grid->dataset()->recordCount();
    for (int r = 0; r < n; ++r)
        if (grid->value(r, QStringLiteral("会员卡号")).toString() == card)
            return r;
    return -1;
}

bool isRed(listwin::DbGrid *grid, const QString &card)
{
    return grid->cellParams(rowOf(grid, card), grid->columnOfField(QStringLiteral("会员姓名"))).text == QColor(Qt::red);
}

void doubleClickRow(listwin::DbGrid *grid, int r)
{
    QTableView *view = grid->view();
    const QPoint at = view->visualRect(view->model()->index(r, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

class TestMemberList : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> db;
    std::unique_ptr<ScriptedUi> ui;

    // The list as the main menu opens it, with a script run while it is shown.
    void runList(const std::function<void(customers::TForm_hyzlb *)> &script)
    {
        bool ran = false;
        ui->onModal<customers::TForm_hyzlb>([&](customers::TForm_hyzlb *w) {
            script(w);
            ran = true;
        });
        customers::runMemberList(nullptr);
        QVERIFY(ran);
    }

private slots:
    void init()
    {
        db = std::make_unique<TestDb>();
        QVERIFY(db->ok());
        ui = std::make_unique<ScriptedUi>();
        ui->pinNow(QDateTime(kToday, QTime(9, 0)));
    }
    void cleanup()
    {
        ui.reset();
        db.reset();
    }

    void opensWithEveryCustomerAndMarksRunOutLevels()
    {
        addCustomer(*db, {"会员卡号=Y", "会员姓名=甲", "客户类别=会员", "级别结束日期=" + day(-1), "应收会费=100", "实收保费=20"});
        addCustomer(*db, {"会员卡号=T", "会员姓名=乙", "客户类别=会员", "级别结束日期=" + day(0), "应收会费=50.5"});
        addCustomer(*db, {"会员卡号=M", "会员姓名=丙", "客户类别=会员", "级别结束日期=" + day(1)});
        addCustomer(*db, {"会员卡号=E", "会员姓名=丁", "客户类别=会员"});
        addCustomer(*db, {"会员卡号=N", "会员姓名=戊", "客户类别=非会员", "级别结束日期=" + day(-30)});
        runList([](customers::TForm_hyzlb *w) {
            listwin::DbGrid *g = w->grid();
            QCOMPARE(w->windowTitle(), QStringLiteral("会员资料设置"));
            QCOMPARE(g->dataset()->recordCount(), 5);
            QVERIFY(isRed(g, "Y"));
            QVERIFY(isRed(g, "T"));
            QVERIFY(!isRed(g, "M"));
            QVERIFY(!isRed(g, "E"));
            QVERIFY(isRed(g, "N"));
            QCOMPARE(g->footerText(g->columnOfField(QStringLiteral("会员姓名"))), QStringLiteral("记录数"));
            QCOMPARE(g->footerText(g->columnOfField(QStringLiteral("性别"))), QStringLiteral("5"));
            QCOMPARE(g->footerText(g->columnOfField(QStringLiteral("应收会费"))).toDouble(), 150.5);
            QCOMPARE(g->footerText(g->columnOfField(QStringLiteral("实收保费"))).toDouble(), 20.0);
            // Opened from the menu the list picks nothing.
            QVERIFY(!w->command(QStringLiteral("SpeedButton7"))->isEnabled());
            w->runCommand(QStringLiteral("SpeedButton7"));
            QVERIFY(w->isVisible());
        });
        QVERIFY(!data::Dm1()->q_hyzlb.isActive());
    }

    void expiryFilter()
    {
        addCustomer(*db, {"会员卡号=Y", "客户类别=会员", "级别结束日期=" + day(-1), "停用=0"});
        addCustomer(*db, {"会员卡号=M", "客户类别=会员", "级别结束日期=" + kToday.addMonths(1).toString(Qt::ISODate) + " 00:00:00", "停用=1"});
        addCustomer(*db, {"会员卡号=E", "客户类别=会员", "停用=1"});
        addCustomer(*db, {"会员卡号=N", "客户类别=非会员", "级别结束日期=" + day(-1), "停用=0"});
        runList([this](customers::TForm_hyzlb *w) {
            QCOMPARE(w->command(QStringLiteral("SpeedButton9"))->toolTip(), QStringLiteral("筛选过期会员"));
            expectOk(w->grid()->dataset()->moveTo(2), *w->grid()->dataset());
            const qint64 key = w->grid()->dataset()->currentKey();
            QTest::mouseClick(w->command(QStringLiteral("SpeedButton9")), Qt::LeftButton);
            QVERIFY(ui->messages.isEmpty());
            // The list shows the new values and stays on its row.
            QCOMPARE(w->grid()->dataset()->currentKey(), key);
            QCOMPARE(w->grid()->value(rowOf(w->grid(), "Y"), QStringLiteral("停用")).toBool(), true);
        });
        QCOMPARE(stored(*db, "Y", "停用").toInt(), 1);
        QCOMPARE(stored(*db, "M", "停用").toInt(), 0);
        QCOMPARE(stored(*db, "E", "停用").toInt(), 0);
        QCOMPARE(stored(*db, "N", "停用").toInt(), 0);
    }

    void deleteAsksFirst()
    {
        addCustomer(*db, {"会员卡号=A", "会员姓名=甲"});
        db->exec(QStringLiteral("insert into 服务明细表 (服务单号, 会员卡号) values ('S1', 'A')"));
        runList([this](customers::TForm_hyzlb *w) {
            ui->answer(false);
            QTest::mouseClick(w->command(QStringLiteral("SpeedButton1")), Qt::LeftButton);
            QCOMPARE(fixtures::customerCount(*db), 1);
            ui->answer(true);
            QTest::mouseClick(w->command(QStringLiteral("SpeedButton1")), Qt::LeftButton);
            QCOMPARE(fixtures::customerCount(*db), 0);
        });
        QCOMPARE(ui->questions, QStringList({"要删除当前记录吗? ", "要删除当前记录吗? "}));
        QCOMPARE(ui->messages.constFirst().defaultYes, false);
        // The customer's services stay.
        data::Statement st(db->dm().ADO_system.handle(), QStringLiteral("select count(*) from 服务明细表"));
        QVERIFY(st.step());
        QCOMPARE(st.int64(0), 1);
    }

    void searchReplacesTheList()
    {
        addCustomer(*db, {"会员卡号=A", "会员姓名=王一", "客户类别=会员", "责任人=张三"});
        addCustomer(*db, {"会员卡号=B", "会员姓名=王二", "客户类别=会员", "责任人=张三丰"});
        addCustomer(*db, {"会员卡号=C", "会员姓名=李三", "客户类别=会员", "责任人=张三"});
        addCustomer(*db, {"会员卡号=N", "会员姓名=王四", "客户类别=非会员", "责任人=张三"});
        db->exec(QStringLiteral("insert into 公司员工 (员工姓名) values ('张三'), ('张三丰')"));
        runList([this](customers::TForm_hyzlb *w) {
            ui->onModal<customers::TForm_hyzlb_cx>([](customers::TForm_hyzlb_cx *s) {
                // The twelve lists are filled, but none fills in its criterion.
                QCOMPARE(s->listBox(QStringLiteral("责任人"))->count(), 2);
                QCOMPARE(s->listBox(QStringLiteral("责任人"))->currentText(), QString());
                QCOMPARE(s->listBox(QStringLiteral("性别"))->currentText(), QString());
                fixtures::typeInto(s->criterionBox(QStringLiteral("会员姓名")), QStringLiteral("王"));
                fixtures::typeInto(s->criterionBox(QStringLiteral("责任人")), QStringLiteral("张三"));
                QTest::mouseClick(s->bitbtn_search, Qt::LeftButton);
                QVERIFY(!s->isVisible());
            });
            QTest::mouseClick(w->command(QStringLiteral("SpeedButton6")), Qt::LeftButton);
            QCOMPARE(w->grid()->dataset()->recordCount(), 1);
            QCOMPARE(w->grid()->value(0, QStringLiteral("会员卡号")).toString(), QStringLiteral("A"));

            ui->onModal<customers::TForm_hyzlb_cx>([](customers::TForm_hyzlb_cx *s) {
                fixtures::typeInto(s->criterionBox(QStringLiteral("会员姓名")), QStringLiteral("王"));
                fixtures::typeInto(s->criterionBox(QStringLiteral("责任人")), QStringLiteral("张三"));
                QTest::mouseClick(s->CheckBox1, Qt::LeftButton);   // 模糊查找
                QTest::mouseClick(s->bitbtn_search, Qt::LeftButton);
            });
            QTest::mouseClick(w->command(QStringLiteral("SpeedButton6")), Qt::LeftButton);
            QCOMPARE(w->grid()->dataset()->recordCount(), 2);

            // Nothing found: said, the search stays open, the list then shows nothing.
            ui->onModal<customers::TForm_hyzlb_cx>([this](customers::TForm_hyzlb_cx *s) {
                fixtures::typeInto(s->criterionBox(QStringLiteral("会员卡号")), QStringLiteral("N"));
                QTest::mouseClick(s->bitbtn_search, Qt::LeftButton);
                QCOMPARE(ui->texts(), QStringList{QStringLiteral("没有找到相应的记录!")});
                QVERIFY(s->isVisible());
                QTest::mouseClick(s->bitbtn_return, Qt::LeftButton);
            });
            QTest::mouseClick(w->command(QStringLiteral("SpeedButton6")), Qt::LeftButton);
            QCOMPARE(w->grid()->dataset()->recordCount(), 0);
        });
    }

    void searchRangeMessageFocusesItsFromBox()
    {
        runList([this](customers::TForm_hyzlb *w) {
            ui->onModal<customers::TForm_hyzlb_cx>([this](customers::TForm_hyzlb_cx *s) {
                fixtures::typeInto(s->fromBox(QStringLiteral("保险截止时间")), QStringLiteral("2024-01-01"));
                QTest::mouseClick(s->bitbtn_search, Qt::LeftButton);
                QCOMPARE(ui->texts(), QStringList{QStringLiteral("保险截止时间输入错误,请重新输入!")});
                QCOMPARE(QApplication::focusWidget(), s->fromBox(QStringLiteral("保险截止时间")));
                QVERIFY(s->isVisible());
                s->reject();
            });
            QTest::mouseClick(w->command(QStringLiteral("SpeedButton6")), Qt::LeftButton);
        });
    }

    void refreshKeepsTheRow()
    {
        addCustomer(*db, {"会员卡号=A", "会员姓名=甲"});
        addCustomer(*db, {"会员卡号=B", "会员姓名=乙"});
        addCustomer(*db, {"会员卡号=C", "会员姓名=丙"});
        runList([this](customers::TForm_hyzlb *w) {
            data::Dataset *q = w->grid()->dataset();
            expectOk(q->moveTo(rowOf(w->grid(), "B")), *q);
            db->exec(QStringLiteral("update 会员资料 set 会员姓名='乙二' where 会员卡号='B'"));
            QTest::mouseClick(w->command(QStringLiteral("SpeedButton8")), Qt::LeftButton);
            QCOMPARE(q->asString(QStringLiteral("会员卡号")), QStringLiteral("B"));
            QCOMPARE(q->asString(QStringLiteral("会员姓名")), QStringLiteral("乙二"));
        });
    }

    // A double-click opens the editor also without the edit right; the editor then cannot save.
    void doubleClickOpensTheEditor()
    {
        TestDb::loginAs(QStringLiteral("查询员"), {QStringLiteral("日常业务一")});
        addCustomer(*db, {"会员卡号=A", "会员姓名=甲"});
        addCustomer(*db, {"会员卡号=B", "会员姓名=乙"});
        runList([this](customers::TForm_hyzlb *w) {
            QVERIFY(!w->command(QStringLiteral("bitbtn_edit"))->isEnabled());
            QString card;
            bool canSave = true;
            ui->onModal<customers::TForm_hyzlb_edit>([&](customers::TForm_hyzlb_edit *e) {
                card = fixtures::textOf(e->box(QStringLiteral("会员卡号")));
                canSave = e->bitbtn_save->isEnabled() || e->bitbtn_cancel->isEnabled();
                QTest::mouseClick(e->bitbtn_close, Qt::LeftButton);
            });
            doubleClickRow(w->grid(), rowOf(w->grid(), "B"));
            QCOMPARE(card, QStringLiteral("B"));
            QVERIFY(!canSave);
        });
    }

    // "选择客户" of a complaint: the five fields of the chosen customer go into the complaint
    // being edited, and the list closes.
    void pickFillsTheFiveFields()
    {
        addCustomer(*db, {"会员卡号=A", "会员姓名=甲", "档案编号=D1", "责任人=张三", "车牌号=粤A1", "客户类别=会员"});
        addCustomer(*db, {"会员卡号=N", "会员姓名=乙", "档案编号=D2", "责任人=李四", "车牌号=粤B2", "客户类别=非会员"});
        db->exec(QStringLiteral("insert into 投诉明细表 (投诉单号) values ('T1')"));
        data::Dataset &complaint = db->dm().q_accuse_mxb;
        QVERIFY(data::TDm1::load(complaint, {QStringLiteral("select * from 投诉明细表"), QStringLiteral("order by 投诉单号")}));
        bool closed = false;
        ui->onModal<customers::TForm_hyzlb>([&](customers::TForm_hyzlb *w) {
            QCOMPARE(w->grid()->dataset()->recordCount(), 2);   // members and non-members
            QCOMPARE(w->modeLabel(), QStringLiteral("accuse_mxb"));
            QVERIFY(w->command(QStringLiteral("SpeedButton7"))->isEnabled());
            expectOk(w->grid()->dataset()->moveTo(rowOf(w->grid(), "N")), *w->grid()->dataset());
            QTest::mouseClick(w->command(QStringLiteral("SpeedButton7")), Qt::LeftButton);
            closed = !w->isVisible();
        });
        customers::pickCustomer(nullptr, customers::PickScope::Everyone, customers::customerFields(complaint),
                                QStringLiteral("accuse_mxb"));
        QVERIFY(closed);
        QVERIFY(complaint.isEditing());
        const QStringList expected{"N", "乙", "D2", "李四", "粤B2"};
        for (int i = 0; i < customers::pickedFields().size(); ++i)
            QCOMPARE(complaint.asString(customers::pickedFields().at(i)), expected.at(i));
        QVERIFY(!data::Dm1()->q_hyzlb.isActive());
    }

    void servicePickerListsMembersOnly()
    {
        addCustomer(*db, {"会员卡号=A", "客户类别=会员"});
        addCustomer(*db, {"会员卡号=N", "客户类别=非会员"});
        int rows = -1;
        ui->onModal<customers::TForm_hyzlb>([&](customers::TForm_hyzlb *w) { rows = w->grid()->dataset()->recordCount(); });
        customers::pickCustomer(nullptr, customers::PickScope::Members, customers::customerFields(db->dm().q_serve_mxb),
                                QStringLiteral("serve_mxb"));
        QCOMPARE(rows, 1);
    }
};

ROTAF_TEST_MAIN(TestMemberList)
#include "test_member_list.moc"
