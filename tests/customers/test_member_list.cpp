// The member list on a real database: what it opens with, red rows for levels that have run
// out, the footers, "筛选", deleting, refreshing, the search, the editor from a double-click,
// and the pick mode of the service and complaint records.

#include "test_main.h"

#include "customers/customer_pick.h"
#include "customers/hyzlb.h"
#include "customers/hyzlb_cx.h"
#include "customers/hyzlb_edit.h"
#include "customers/member_columns.h"

#include "customer_fixtures.h"
#include "listwin/db_grid.h"
#include "scripted_ui.h"

#include "listwin/date_box.h"
#include "data/schema.h"

#include "../report/pdf_words.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTableView>

using fixtures::addCustomer;
using fixtures::stored;
using platform::ScriptedUi;

namespace {

// The fixed "today" that init pins the clock to at 09:00. Every relative date below is computed
// from this same day, so the code under test and the expected values agree on what has run out.
const QDate kToday(2024, 5, 20);

// Builds a stored date-time string that is offset days from kToday, at midnight. For example,
// day(-1) gives "2024-05-19 00:00:00" and day(1) gives "2024-05-21 00:00:00".
QString day(int offset) { return kToday.addDays(offset).toString(Qt::ISODate) + QStringLiteral(" 00:00:00"); }

// Scans the grid's dataset row by row for the first record whose 会员卡号 equals card. Returns -1 when
// no row matches.
int rowOf(listwin::DbGrid *grid, const QString &card)
{
    const int n = grid->dataset()->recordCount();
    for (int r = 0; r < n; ++r)
        if (grid->value(r, QStringLiteral("会员卡号")).toString() == card)
            return r;
    return -1;
}

// A row counts as red when the text colour in its 会员姓名 cell equals Qt::red. Only that one column's
// cell parameters are looked at.
bool isRed(listwin::DbGrid *grid, const QString &card)
{
    return grid->cellParams(rowOf(grid, card), grid->columnOfField(QStringLiteral("会员姓名"))).text == QColor(Qt::red);
}

// A single click on the centre of column 0 comes first, so row r is current in the view before the
// double-click reaches the viewport.
void doubleClickRow(listwin::DbGrid *grid, int r)
{
    QTableView *view = grid->view();
    const QPoint at = view->visualRect(view->model()->index(r, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

// init gives each test a fresh TestDb and ScriptedUi, and cleanup drops them, so customers stored
// by one test are never seen by the next.
class TestMemberList : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> db;
    // Runs the handlers registered with onModal when a modal window of that type opens. It also
    // records questions, messages and printed PDFs, and gives the answers set with answer().
    std::unique_ptr<ScriptedUi> ui;

    // The list as the main menu opens it, with a script run while it is shown.
    void runList(const std::function<void(customers::TForm_hyzlb *)> &script)
    {
        // ran proves the script actually executed. If the form were never shown, QVERIFY(ran)
        // fails instead of the test passing with no checks made.
        bool ran = false;
        // The handler is registered before runMemberList is called, because the list form is shown
        // as a modal window during that call.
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
        // Pins the clock at 09:00 on kToday. The new member saved in
        // editorOverAnEmptySearchAddsWhatWasTyped expects exactly "2024-05-20 09:00:00" as its
        // 操作日期.
        ui->pinNow(QDateTime(kToday, QTime(9, 0)));
    }
    void cleanup()
    {
        ui.reset();
        db.reset();
    }

    void opensWithEveryCustomerAndMarksRunOutLevels()
    {
        // Y ended yesterday, T ends today, M ends tomorrow, E has no end date, and N is a
        // non-member that ended 30 days ago. The checks show that an end on or before today makes
        // a row red whatever its category, and that a missing end does not.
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
            // The 会员姓名 footer holds the label and the 性别 footer holds the row count, 5. The money
            // footers sum all rows: 100 + 50.5 = 150.5 for 应收会费, and only Y's 20 for 实收保费.
            QCOMPARE(g->footerText(g->columnOfField(QStringLiteral("会员姓名"))), QStringLiteral("记录数"));
            QCOMPARE(g->footerText(g->columnOfField(QStringLiteral("性别"))), QStringLiteral("5"));
            QCOMPARE(g->footerText(g->columnOfField(QStringLiteral("应收会费"))).toDouble(), 150.5);
            QCOMPARE(g->footerText(g->columnOfField(QStringLiteral("实收保费"))).toDouble(), 20.0);
            // Opened from the menu the list picks nothing.
            QVERIFY(!w->command(QStringLiteral("SpeedButton7"))->isEnabled());
            // Running the disabled pick command anyway must not close the window.
            w->runCommand(QStringLiteral("SpeedButton7"));
            QVERIFY(w->isVisible());
        });
        // Once the list is closed, its query q_hyzlb must be inactive again.
        QVERIFY(!data::Dm1()->q_hyzlb.isActive());
    }

    // The 65 columns printed upright at 5 pt broke every date and number one character a
    // line and cut the last column at the paper's edge. Now the page is turned, the columns
    // stand in bands no smaller than 6 pt, and every title and every value of the row is
    // printed whole on one line inside the margins.
    void printShowsEveryColumnWhole()
    {
        // One customer has 客户类别 and 停用 fixed and is expected to print "会员" and "√", plus the
        // footer label and the count 1. Every other column gets a value that is unique within the
        // row, chosen by the field's type.
        QStringList pairs{"客户类别=会员", "停用=1"};
        QStringList shown{"会员", "√", "记录数", "1"};
        // n numbers the remaining columns so that no two values repeat. For example, a date column
        // reached as the 3rd column holds 2020-01-04, and a number column reached as the 7th holds
        // 10007.
        int n = 0;
        for (const listwin::GridColumn &c : customers::memberListColumns()) {
            if (c.field == QStringLiteral("客户类别") || c.field == QStringLiteral("停用"))
                continue;
            ++n;
            switch (data::fieldType(QStringLiteral("会员资料"), c.field)) {
            case data::FieldType::Date:
                pairs << c.field + "=" + QDate(2020, 1, 1).addDays(n).toString(Qt::ISODate) + " 00:00:00";
                shown << QDate(2020, 1, 1).addDays(n).toString(Qt::ISODate);
                break;
            case data::FieldType::DateTime:
                pairs << c.field + "=2024-05-20 09:08:07";
                // A date-time value is expected to print as two separate words: its date and its
                // time.
                shown << QStringLiteral("2024-05-20") << QStringLiteral("09:08:07");
                break;
            case data::FieldType::Number:
                pairs << c.field + "=" + QString::number(10000 + n);
                shown << QString::number(10000 + n);   // the footer's sum, too
                break;
            default:
                pairs << c.field + "=" + QStringLiteral("W%1").arg(n);
                shown << QStringLiteral("W%1").arg(n);
                break;
            }
        }
        addCustomer(*db, pairs);
        // SpeedButton3 prints the list. ScriptedUi captures the PDF instead of sending it to a
        // printer.
        runList([](customers::TForm_hyzlb *w) { w->runCommand(QStringLiteral("SpeedButton3")); });
        QCOMPARE(ui->printedPdfs.size(), 1);
        const PdfDoc doc = PdfDoc::read(ui->printedPdfs.first());
        QVERIFY(!doc.pageSizes.isEmpty());
        // Every page must be turned, meaning wider than it is tall.
        for (const QSizeF &page : doc.pageSizes)
            QVERIFY(page.width() > page.height());
        // A title containing '|' stacks a group title over a sub-title. Each part must be found in
        // the PDF as a word of its own.
        for (const listwin::GridColumn &c : customers::memberListColumns())
            for (const QString &level : c.title().split(QLatin1Char('|')))
                QVERIFY2(!doc.find(level).isEmpty(), qPrintable(level));
        for (const QString &text : shown)
            QVERIFY2(!doc.find(text).isEmpty(), qPrintable(text));
        // A pair of dates under one group title stays together in one band.
        for (const char *group : {"车辆年审", "养路费", "路桥票", "保险", "车船税", "驾证年审"}) {
            // Each group title must appear exactly once, so its pair of dates cannot have been
            // split across two bands.
            const QVector<PdfWord> over = doc.find(QString::fromUtf8(group));
            QCOMPARE(over.size(), 1);
            // Its two titles stand either side of its middle, half a date column away each.
            const double mid = (over[0].x0 + over[0].x1) / 2;
            bool left = false, right = false;
            for (const PdfWord &w : doc.words) {
                if (w.page != over[0].page || w.y0 < over[0].y1 || w.y0 > over[0].y1 + 15
                    || !w.text.endsWith(QStringLiteral("时间")) || std::abs((w.x0 + w.x1) / 2 - mid) > 35)
                    continue;
                // left needs one sub-title lying wholly left of mid, and right needs one lying
                // wholly right of it, so both dates sit under their group.
                left = left || w.x1 < mid;
                right = right || w.x0 > mid;
            }
            QVERIFY2(left && right, group);
        }
        // No smaller than 6 pt: the page label is 9 pt.
        const QVector<PdfWord> label = doc.find(QStringLiteral("第1页"));
        QCOMPARE(label.size(), 1);
        // The page label is known to be 9 pt, so its height divided by 9 gives units per point.
        // For example, a label 18 high gives 2 per point, so W1 must be at least 6 × 2 × 0.97 =
        // 11.64 high; the 3% allows for measured glyph heights.
        const double perPoint = (label[0].y1 - label[0].y0) / 9;
        const PdfWord value = doc.find(QStringLiteral("W1")).value(0);
        QVERIFY2(value.y1 - value.y0 >= 6 * perPoint * 0.97, qPrintable(QString::number((value.y1 - value.y0) / perPoint)));
        // Nothing beyond the right margin, as wide as the left one where the page label starts.
        const double margin = label[0].x0;
        for (const PdfWord &w : doc.words)
            QVERIFY2(w.x0 >= margin - 0.5 && w.x1 <= doc.pageSizes[w.page].width() - margin + 0.5, qPrintable(w.text));
    }

    void expiryFilter()
    {
        // Y is a member that ended yesterday and is not stopped. M ends in a month and E has no
        // end, yet both start stopped. N is a non-member that ended yesterday. The stored results
        // show the filter writes 1 for run-out members and 0 for all the others, N included.
        addCustomer(*db, {"会员卡号=Y", "客户类别=会员", "级别结束日期=" + day(-1), "停用=0"});
        addCustomer(*db, {"会员卡号=M", "客户类别=会员", "级别结束日期=" + kToday.addMonths(1).toString(Qt::ISODate) + " 00:00:00", "停用=1"});
        addCustomer(*db, {"会员卡号=E", "客户类别=会员", "停用=1"});
        addCustomer(*db, {"会员卡号=N", "客户类别=非会员", "级别结束日期=" + day(-1), "停用=0"});
        runList([this](customers::TForm_hyzlb *w) {
            QCOMPARE(w->command(QStringLiteral("SpeedButton9"))->toolTip(), QStringLiteral("筛选过期会员"));
            // The current row is set to 2 and its key noted, to prove the list reloads after
            // filtering and returns to the same record.
            expectOk(w->grid()->dataset()->moveTo(2), *w->grid()->dataset());
            const qint64 key = w->grid()->dataset()->currentKey();
            QTest::mouseClick(w->command(QStringLiteral("SpeedButton9")), Qt::LeftButton);
            // The filter must finish without any message box.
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

    // A level end that carries a time of day: the red row and 筛选 go by its date alike.
    void redRowsAndTheFilterAgree_data()
    {
        // Every end time on kToday counts as run out, whatever the hour, right up to 23:59:59.
        // Only tomorrow at midnight does not.
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("runOut");
        const QString yesterday = kToday.addDays(-1).toString(Qt::ISODate);
        const QString today = kToday.toString(Qt::ISODate);
        const QString tomorrow = kToday.addDays(1).toString(Qt::ISODate);
        QTest::newRow("yesterday evening") << yesterday + " 23:59:59" << true;
        QTest::newRow("today at midnight") << today + " 00:00:00" << true;
        QTest::newRow("today at ten") << today + " 10:00:00" << true;
        QTest::newRow("today's last second") << today + " 23:59:59" << true;
        QTest::newRow("tomorrow at midnight") << tomorrow + " 00:00:00" << false;
    }
    void redRowsAndTheFilterAgree()
    {
        QFETCH(QString, end);
        QFETCH(bool, runOut);
        // 停用 starts as the opposite of what the filter should write, so the stored value
        // afterwards proves the filter itself wrote it.
        addCustomer(*db, {"会员卡号=T", "客户类别=会员", "级别结束日期=" + end, runOut ? "停用=0" : "停用=1"});
        runList([&](customers::TForm_hyzlb *w) {
            QCOMPARE(isRed(w->grid(), "T"), runOut);
            QTest::mouseClick(w->command(QStringLiteral("SpeedButton9")), Qt::LeftButton);
            QVERIFY(ui->messages.isEmpty());
            QCOMPARE(isRed(w->grid(), "T"), runOut);
        });
        QCOMPARE(stored(*db, "T", "停用").toInt(), runOut ? 1 : 0);
    }

    void deleteAsksFirst()
    {
        addCustomer(*db, {"会员卡号=A", "会员姓名=甲"});
        // A service row refers to customer A, so the test can show that deleting the customer
        // leaves that service in place.
        db->exec(QStringLiteral("insert into 服务明细表 (服务单号, 会员卡号) values ('S1', 'A')"));
        runList([this](customers::TForm_hyzlb *w) {
            // The first answer refuses and the record stays. The second confirms and the customer
            // is gone.
            ui->answer(false);
            QTest::mouseClick(w->command(QStringLiteral("SpeedButton1")), Qt::LeftButton);
            QCOMPARE(fixtures::customerCount(*db), 1);
            ui->answer(true);
            QTest::mouseClick(w->command(QStringLiteral("SpeedButton1")), Qt::LeftButton);
            QCOMPARE(fixtures::customerCount(*db), 0);
        });
        QCOMPARE(ui->questions, QStringList({"要删除当前记录吗? ", "要删除当前记录吗? "}));
        // The delete question is asked with No as its default.
        QCOMPARE(ui->messages.constFirst().defaultYes, false);
        // The customer's services stay.
        data::Statement st(db->dm().ADO_system.handle(), QStringLiteral("select count(*) from 服务明细表"));
        QVERIFY(st.step());
        QCOMPARE(st.int64(0), 1);
    }

    void searchReplacesTheList()
    {
        // Searching with 王 and 张三 returns only A without 模糊查找, and A and B with it. N matches both
        // texts but, being a 非会员, comes back in neither case.
        addCustomer(*db, {"会员卡号=A", "会员姓名=王一", "客户类别=会员", "责任人=张三"});
        addCustomer(*db, {"会员卡号=B", "会员姓名=王二", "客户类别=会员", "责任人=张三丰"});
        addCustomer(*db, {"会员卡号=C", "会员姓名=李三", "客户类别=会员", "责任人=张三"});
        addCustomer(*db, {"会员卡号=N", "会员姓名=王四", "客户类别=非会员", "责任人=张三"});
        // Two staff names fill the 责任人 list. The search shows both, but selects neither as a
        // criterion.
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
                // The empty result is reported as the only message, and the search window stays
                // open until 返回 is clicked.
                QCOMPARE(ui->texts(), QStringList{QStringLiteral("没有找到相应的记录!")});
                QVERIFY(s->isVisible());
                QTest::mouseClick(s->bitbtn_return, Qt::LeftButton);
            });
            QTest::mouseClick(w->command(QStringLiteral("SpeedButton6")), Qt::LeftButton);
            // After the empty search and 返回, the list shows zero rows.
            QCOMPARE(w->grid()->dataset()->recordCount(), 0);
        });
    }

    void searchRangeMessageFocusesItsFromBox()
    {
        runList([this](customers::TForm_hyzlb *w) {
            ui->onModal<customers::TForm_hyzlb_cx>([this](customers::TForm_hyzlb_cx *s) {
                // Only the from box of the range is filled. The search rejects this with the range
                // message and puts focus back on that from box.
                fixtures::typeInto(s->fromBox(QStringLiteral("保险截止时间")), QStringLiteral("2024-01-01"));
                QTest::mouseClick(s->bitbtn_search, Qt::LeftButton);
                QCOMPARE(ui->texts(), QStringList{QStringLiteral("保险截止时间输入错误,请重新输入!")});
                QCOMPARE(QApplication::focusWidget(), s->fromBox(QStringLiteral("保险截止时间")));
                QVERIFY(s->isVisible());
                // reject closes the search without running it, so the list is left unchanged.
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
            // Moves to B, then renames B directly in the database behind the dataset. The refresh
            // must show the new name and still be on B.
            expectOk(q->moveTo(rowOf(w->grid(), "B")), *q);
            db->exec(QStringLiteral("update 会员资料 set 会员姓名='乙二' where 会员卡号='B'"));
            QTest::mouseClick(w->command(QStringLiteral("SpeedButton8")), Qt::LeftButton);
            QCOMPARE(q->asString(QStringLiteral("会员卡号")), QStringLiteral("B"));
            QCOMPARE(q->asString(QStringLiteral("会员姓名")), QStringLiteral("乙二"));
        });
    }

    // 查询 that finds nothing, 返回, 编辑: the editor has no row to show, and what the clerk
    // types there and saves becomes a new member (the pick of the zone included).
    void editorOverAnEmptySearchAddsWhatWasTyped()
    {
        // One 会员区域 code, 001 named 东区, for the tree picker to choose.
        fixtures::addCodes(*db, QStringLiteral("会员区域"), QStringLiteral("区域名称"), {"001=东区"});
        addCustomer(*db, {"会员卡号=A", "会员姓名=甲", "客户类别=会员"});
        runList([this](customers::TForm_hyzlb *w) {
            ui->onModal<customers::TForm_hyzlb_cx>([](customers::TForm_hyzlb_cx *s) {
                fixtures::typeInto(s->criterionBox(QStringLiteral("会员卡号")), QStringLiteral("NONE"));
                QTest::mouseClick(s->bitbtn_search, Qt::LeftButton);
                QTest::mouseClick(s->bitbtn_return, Qt::LeftButton);
            });
            QTest::mouseClick(w->command(QStringLiteral("SpeedButton6")), Qt::LeftButton);
            QCOMPARE(w->grid()->dataset()->recordCount(), 0);
            // Clears what was recorded during the search, so the save message below is the only
            // text checked.
            ui->clear();
            ui->onModal<customers::TForm_hyzlb_edit>([this](customers::TForm_hyzlb_edit *e) {
                QWidget *card = e->box(QStringLiteral("会员卡号"));
                card->setFocus();
                // The card is typed in lower case. It is checked and stored as B200, so the box
                // raises the letters to upper case.
                QTest::keyClicks(card, QStringLiteral("b200"));
                QWidget *name = e->box(QStringLiteral("会员姓名"));
                name->setFocus();
                fixtures::typeText(name, QStringLiteral("钱七"));
                QWidget *phone = e->box(QStringLiteral("会员联系电话"));
                phone->setFocus();
                QTest::keyClicks(phone, QStringLiteral("13900000000"));
                // The tree picker's handler must be registered before pickAction triggers, because
                // the picker opens as a modal window.
                ui->onModal<refdata::TfrmTreeEditBase>([](refdata::TfrmTreeEditBase *t) {
                    fixtures::chooseCode(t, QStringLiteral("001"));
                });
                e->pickAction(QStringLiteral("所属区域"))->trigger();
                // RadioButton2 sets 性别, which is then stored as 女.
                fixtures::clickRadio(e->RadioButton2);
                QCOMPARE(fixtures::textOf(card), QStringLiteral("B200"));
                QCOMPARE(fixtures::textOf(name), QStringLiteral("钱七"));
                QTest::mouseClick(e->bitbtn_save, Qt::LeftButton);
                QCOMPARE(ui->texts(), QStringList{QStringLiteral("存盘完毕！")});
                QTest::mouseClick(e->bitbtn_close, Qt::LeftButton);
            });
            // bitbtn_edit opens the editor over the empty list. After it closes, the list holds
            // the one new row.
            QTest::mouseClick(w->command(QStringLiteral("bitbtn_edit")), Qt::LeftButton);
            QCOMPARE(w->grid()->dataset()->recordCount(), 1);
        });
        QCOMPARE(fixtures::customerCount(*db), 2);
        const QStringList fields{"会员姓名", "会员联系电话", "所属区域", "性别", "客户类别", "照片"};
        QStringList kept;
        for (const QString &f : fields)
            kept << stored(*db, QStringLiteral("B200"), f).toString();
        // 照片 is taken from the card, B200 giving B200.jpg. 客户类别 comes out as 会员 without being
        // typed, and 所属区域 stores the zone's name, not its code.
        QCOMPARE(kept, QStringList({"钱七", "13900000000", "东区", "女", "会员", "B200.jpg"}));
        QCOMPARE(stored(*db, QStringLiteral("B200"), QStringLiteral("操作日期")).toString(), QStringLiteral("2024-05-20 09:00:00"));
    }

    // A double-click opens the editor also without the edit right; the editor then cannot save.
    void doubleClickOpensTheEditor()
    {
        // The login holds only 日常业务一, and with it the edit command stays disabled.
        TestDb::loginAs(QStringLiteral("查询员"), {QStringLiteral("日常业务一")});
        addCustomer(*db, {"会员卡号=A", "会员姓名=甲"});
        addCustomer(*db, {"会员卡号=B", "会员姓名=乙"});
        runList([this](customers::TForm_hyzlb *w) {
            QVERIFY(!w->command(QStringLiteral("bitbtn_edit"))->isEnabled());
            QString card;
            bool canSave = true;
            ui->onModal<customers::TForm_hyzlb_edit>([&](customers::TForm_hyzlb_edit *e) {
                card = fixtures::textOf(e->box(QStringLiteral("会员卡号")));
                // canSave stays false only when both save and cancel are disabled.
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
        // With PickScope::Everyone, both the member A and the non-member N are listed.
        addCustomer(*db, {"会员卡号=A", "会员姓名=甲", "档案编号=D1", "责任人=张三", "车牌号=粤A1", "客户类别=会员"});
        addCustomer(*db, {"会员卡号=N", "会员姓名=乙", "档案编号=D2", "责任人=李四", "车牌号=粤B2", "客户类别=非会员"});
        // Complaint T1 is loaded into q_accuse_mxb as the record the pick fills in.
        db->exec(QStringLiteral("insert into 投诉明细表 (投诉单号) values ('T1')"));
        data::Dataset &complaint = db->dm().q_accuse_mxb;
        QVERIFY(data::TDm1::load(complaint, {QStringLiteral("select * from 投诉明细表"), QStringLiteral("order by 投诉单号")}));
        bool closed = false;
        ui->onModal<customers::TForm_hyzlb>([&](customers::TForm_hyzlb *w) {
            QCOMPARE(w->grid()->dataset()->recordCount(), 2);   // members and non-members
            // The list shows the mode name that was passed to pickCustomer.
            QCOMPARE(w->modeLabel(), QStringLiteral("accuse_mxb"));
            QVERIFY(w->command(QStringLiteral("SpeedButton7"))->isEnabled());
            expectOk(w->grid()->dataset()->moveTo(rowOf(w->grid(), "N")), *w->grid()->dataset());
            QTest::mouseClick(w->command(QStringLiteral("SpeedButton7")), Qt::LeftButton);
            closed = !w->isVisible();
        });
        // pickCustomer shows the list modally; the handler above moves to N and picks it.
        customers::pickCustomer(nullptr, customers::PickScope::Everyone, customers::customerFields(complaint),
                                QStringLiteral("accuse_mxb"));
        QVERIFY(closed);
        // The complaint is left in edit state with the fields filled in, but not saved.
        QVERIFY(complaint.isEditing());
        const QStringList expected{"N", "乙", "D2", "李四", "粤B2"};
        // pickedFields are compared in order against card, name, 档案编号, 责任人 and 车牌号.
        for (int i = 0; i < customers::pickedFields().size(); ++i)
            QCOMPARE(complaint.asString(customers::pickedFields().at(i)), expected.at(i));
        // As with the menu list, the list's query is closed after the pick.
        QVERIFY(!data::Dm1()->q_hyzlb.isActive());
    }

    void servicePickerListsMembersOnly()
    {
        // With PickScope::Members, only A is listed; the non-member N is left out.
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
