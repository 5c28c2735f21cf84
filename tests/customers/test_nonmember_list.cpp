// The non-member list on a real database: it opens empty whatever the customer query held,
// the search fills it, the pop-up turns a non-member into a member with its checks, the
// editor opens on a double-click, the gates, and the pick mode of the service records.

#include "test_main.h"

#include "customers/customer_pick.h"
#include "customers/hyzlb_fhy.h"
#include "customers/hyzlb_fhy_cx.h"
#include "customers/hyzlb_fhy_edit.h"
#include "customers/member_columns.h"

#include "customer_fixtures.h"
#include "listwin/db_grid.h"
#include "scripted_ui.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QStringEncoder>
#include <QTableView>
#include <QTimer>

using fixtures::addCustomer;
using fixtures::stored;
using platform::ScriptedUi;

namespace {

QAction *convertAction(customers::TForm_hyzlb_fhy *w)
{
    for (QAction *a : w->grid()->view()->actions())
        if (a->text() == QStringLiteral("将非会员转成会员"))
            return a;
    return nullptr;
}

// Both clicks land at the centre of row r's first cell as the view lays it out now. The single
// click makes that row current, and then the double-click fires on it.
void doubleClickRow(listwin::DbGrid *grid, int r)
{
    QTableView *view = grid->view();
    const QPoint at = view->visualRect(view->model()->index(r, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

// The non-member search as a clerk runs it: a name typed, "查找".
void searchByName(ScriptedUi &ui, customers::TForm_hyzlb_fhy *w, const QString &name)
{
    // The handler is queued before the button press because the search dialog runs modally. The
    // press does not return until the dialog closes, and only the handler can type the name and
    // press 查找 inside it.
    ui.onModal<customers::TForm_hyzlb_fhy_cx>([name](customers::TForm_hyzlb_fhy_cx *s) {
        fixtures::typeInto(s->criterionBox(QStringLiteral("会员姓名")), name);
        QTest::mouseClick(s->bitbtn_search, Qt::LeftButton);
    });
    QTest::mouseClick(w->command(QStringLiteral("SpeedButton6")), Qt::LeftButton);
}

// Every stored customer value, to compare before and after; without the stamps when told.
enum class Stamps { Kept, Left };
// Builds one string per stored row, with the cells joined by '|'. A null cell becomes "<null>", so
// it stays distinct from an empty string. Columns ending in _排序 are always left out. With
// Stamps::Left, 操作员 and 操作日期 are also dropped, so rows rewritten by an import still compare equal
// when only their stamps changed.
QStringList dump(TestDb &db, Stamps stamps = Stamps::Kept)
{
    QStringList rows;
    // Ordering by id pairs the rows of two dumps line by line. A changed value, an added row or a
    // lost row then makes the lists differ.
    data::Statement st(db.dm().ADO_system.handle(), QStringLiteral("select * from 会员资料 order by id"));
    while (st.step()) {
        QStringList cells;
        for (int c = 0; c < st.columnCount(); ++c) {
            const QString name = st.columnName(c);
            if (name.endsWith(QStringLiteral("_排序")))   // sort keys: made again when needed
                continue;
            if (stamps == Stamps::Left && (name == QStringLiteral("操作员") || name == QStringLiteral("操作日期")))
                continue;
            cells << (st.isNull(c) ? QStringLiteral("<null>") : st.text(c));
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// GB18030 is a superset of GBK, so the Chinese header and values come out as the bytes a Windows
// spreadsheet would save. Any open or write failure aborts the whole run through qFatal. The path
// is returned so the call can sit inline where the path is needed.
QString writeGbk(const QString &path, const QString &text)
{
    QFile f(path);
    QStringEncoder gbk("GB18030");
    if (!f.open(QIODevice::WriteOnly) || f.write(gbk.encode(text)) < 0)
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace

// Every slot gets a fresh database and scripted UI from init(), so the customers, login and queued
// answers of one test never reach the next.
class TestNonMemberList : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> db;
    // Stands in for every modal window, question, message and file dialog, and holds the pinned
    // clock.
    std::unique_ptr<ScriptedUi> ui;

    // The script is queued for the list window's modal run, and runNonMemberList blocks until that
    // window closes. The flag proves the window really opened. The last check requires the shared
    // customer query q_hyzlb to be inactive once the list is gone.
    void runList(const std::function<void(customers::TForm_hyzlb_fhy *)> &script)
    {
        bool ran = false;
        ui->onModal<customers::TForm_hyzlb_fhy>([&](customers::TForm_hyzlb_fhy *w) {
            script(w);
            ran = true;
        });
        customers::runNonMemberList(nullptr);
        QVERIFY(ran);
        QVERIFY(!data::Dm1()->q_hyzlb.isActive());
    }

private slots:
    // The clock is pinned so that the 操作日期 stamps written by imports can be compared exactly. The
    // fixture holds one member and two non-members. Their 应收会费 of 10 and 5 give the footer sum of
    // 15, and only D1 has a 标准保费, 1200.5.
    void init()
    {
        db = std::make_unique<TestDb>();
        QVERIFY(db->ok());
        ui = std::make_unique<ScriptedUi>();
        ui->pinNow(QDateTime(QDate(2024, 5, 20), QTime(9, 0)));
        addCustomer(*db, {"会员卡号=M1", "会员姓名=王大", "客户类别=会员", "车牌号=粤A00001"});
        addCustomer(*db, {"档案编号=D1", "会员姓名=王二", "客户类别=非会员", "车牌号=粤B00002", "应收会费=10",
                          "标准保费=1200.5"});
        addCustomer(*db, {"档案编号=D2", "会员姓名=王三", "客户类别=非会员", "车牌号=粤B00003", "应收会费=5",
                          "所属区域=东区", "性别=男"});
    }
    void cleanup()
    {
        // The UI goes first, in the reverse of its creation order, before the database it was used
        // against.
        ui.reset();
        db.reset();
    }

    // Checks that the list ignores a query left loaded elsewhere, that its commands are quiet with
    // no rows, and how the search fills it and its footers.
    void opensEmptyUntilSearched()
    {
        // Rows another window left in the customer query are not this list's.
        QVERIFY(data::TDm1::load(data::Dm1()->q_hyzlb, {QStringLiteral("select * from 会员资料"), QStringLiteral("order by 会员姓名")}));
        runList([this](customers::TForm_hyzlb_fhy *w) {
            listwin::DbGrid *g = w->grid();
            QCOMPARE(w->windowTitle(), QStringLiteral("非会员资料设置"));
            // Zero rows even though q_hyzlb was just loaded with all three customers.
            QCOMPARE(g->view()->model()->rowCount(), 0);
            QTest::mouseClick(w->command(QStringLiteral("SpeedButton8")), Qt::LeftButton);   // 刷新
            QCOMPARE(g->view()->model()->rowCount(), 0);
            // Nothing to act on: these stay quiet.
            for (const char *name : {"SpeedButton1", "SpeedButton2", "SpeedButton3", "bitbtn_edit"})
                w->runCommand(QString::fromLatin1(name));
            // With no row present, neither the commands above nor the convert action may show any
            // message.
            convertAction(w)->trigger();
            QVERIFY(ui->messages.isEmpty());

            // "王" matches all three names, but the search returns only the two non-members. The
            // footers then show the row count 2 under 档案编号 and the label 记录数 under 会员姓名. 应收会费
            // shows 10+5=15. 标准保费 shows 1200.5, because only D1 has one.
            searchByName(*ui, w, QStringLiteral("王"));
            QCOMPARE(g->dataset()->recordCount(), 2);   // the member is not found
            QCOMPARE(g->footerText(g->columnOfField(QStringLiteral("档案编号"))), QStringLiteral("2"));
            QCOMPARE(g->footerText(g->columnOfField(QStringLiteral("会员姓名"))), QStringLiteral("记录数"));
            QCOMPARE(g->footerText(g->columnOfField(QStringLiteral("应收会费"))).toDouble(), 15.0);
            QCOMPARE(g->footerText(g->columnOfField(QStringLiteral("标准保费"))).toDouble(), 1200.5);
            // Refresh keeps the row.
            expectOk(g->dataset()->moveTo(1), *g->dataset());
            // The key of the second row is taken, so the refresh can be checked to land back on
            // the same record rather than on the first row.
            const qint64 key = g->dataset()->currentKey();
            QTest::mouseClick(w->command(QStringLiteral("SpeedButton8")), Qt::LeftButton);
            QCOMPARE(g->dataset()->currentKey(), key);
            // Opened from the menu it picks nothing.
            QVERIFY(!w->command(QStringLiteral("SpeedButton7"))->isEnabled());
        });
    }

    // Spot-checks the 59 list columns by index; 备注 at index 32 is the 33rd field that the import
    // tests below fill.
    void columnsFollowTheirTable()
    {
        const QVector<listwin::GridColumn> cols = customers::nonMemberListColumns();
        QCOMPARE(cols.size(), 59);
        QCOMPARE(cols.at(2).title(), QStringLiteral("姓名"));
        QCOMPARE(cols.at(12).title(), QStringLiteral("联系电话"));
        QCOMPARE(cols.at(18).title(), QStringLiteral("联系地址"));
        QCOMPARE(cols.at(32).field, QStringLiteral("备注"));
        QCOMPARE(cols.at(33).title(), QStringLiteral("车辆年审|年审时间"));
        QCOMPARE(cols.at(58).field, QStringLiteral("收款日期"));
        // Every column has a title button, except the 车主 and 车辆类别 columns.
        for (const listwin::GridColumn &c : cols)
            QCOMPARE(c.titleButton, c.field != QStringLiteral("车主") && c.field != QStringLiteral("车辆类别"));
    }

    // Each row gives the operator's rights, the yes/no answers queued in order, the exact texts
    // expected, and the 客户类别 left afterwards. "no right" lacks 系统维护权 and queues no answer, since
    // the refusal comes before any question. In "again", the second yes is still refused, because
    // the row is already a member.
    void convertToMember_data()
    {
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<QString>("kindAfter");
        const QStringList all{"日常业务一", "日常业务查询权", "系统维护权"};
        const QString ask = QStringLiteral("确实要把当前记录的非会员转成会员吗? ");
        QTest::newRow("yes") << all << QList<bool>{true} << QStringList{ask, "操作完毕！"} << "会员";
        QTest::newRow("no") << all << QList<bool>{false} << QStringList{ask} << "非会员";
        QTest::newRow("no right") << QStringList{"日常业务一", "日常业务查询权"} << QList<bool>{}
                                  << QStringList{"对不起，您无权操作！"} << "非会员";
        // The converted row stays in the list until the next search.
        QTest::newRow("again") << all << QList<bool>{true, true}
                               << QStringList{ask, "操作完毕！", ask, "该客户已经是会员了！"} << "会员";
    }
    // Both the grid row and the stored row are checked. The grid is not reloaded after converting,
    // so it still holds one record whatever the outcome.
    void convertToMember()
    {
        QFETCH(QStringList, flags);
        QFETCH(QList<bool>, answers);
        QFETCH(QStringList, said);
        QFETCH(QString, kindAfter);
        // The extra customer has a card number, C9, so that stored() can find it after the list
        // closes.
        addCustomer(*db, {"会员卡号=C9", "档案编号=D9", "会员姓名=赵九", "客户类别=非会员", "车牌号=粤C99999"});
        TestDb::loginAs(QStringLiteral("甲"), flags);
        runList([&](customers::TForm_hyzlb_fhy *w) {
            searchByName(*ui, w, QStringLiteral("赵九"));
            QCOMPARE(w->grid()->dataset()->recordCount(), 1);
            for (bool a : answers)
                ui->answer(a);
            // The loop triggers at least once even when no answer is queued, as in the "no right"
            // case. Otherwise it triggers once per answer, so "again" converts twice.
            for (qsizetype i = 0; i < qMax<qsizetype>(1, answers.size()); ++i)
                convertAction(w)->trigger();
            QCOMPARE(ui->texts(), said);
            QCOMPARE(w->grid()->dataset()->recordCount(), 1);
            QCOMPARE(w->grid()->value(0, QStringLiteral("客户类别")).toString(), kindAfter);
        });
        QCOMPARE(stored(*db, "C9", "客户类别").toString(), kindAfter);
        QCOMPARE(stored(*db, "C9", "会员姓名").toString(), QStringLiteral("赵九"));
    }

    // An operator holding only 日常业务一 finds five commands disabled, while SpeedButton8 and
    // SpeedButton4 stay usable.
    void gatesFollowTheOperator()
    {
        TestDb::loginAs(QStringLiteral("乙"), {"日常业务一"});
        runList([](customers::TForm_hyzlb_fhy *w) {
            for (const char *gated : {"SpeedButton2", "SpeedButton6", "bitbtn_edit", "SpeedButton1", "SpeedButton3"})
                QVERIFY2(!w->command(QString::fromLatin1(gated))->isEnabled(), gated);
            for (const char *open : {"SpeedButton8", "SpeedButton4"})
                QVERIFY2(w->command(QString::fromLatin1(open))->isEnabled(), open);
        });
    }

    void doubleClickEditsInTheNonMemberEditor()
    {
        runList([this](customers::TForm_hyzlb_fhy *w) {
            searchByName(*ui, w, QStringLiteral("王三"));
            // The editor handler must be queued before the double-click opens the editor modally.
            // The save message is checked before the editor is closed.
            ui->onModal<customers::TForm_hyzlb_fhy_edit>([this](customers::TForm_hyzlb_fhy_edit *e) {
                fixtures::typeInto(e->box(QStringLiteral("车主")), QStringLiteral("运输公司"));
                QTest::mouseClick(e->bitbtn_save, Qt::LeftButton);
                QCOMPARE(ui->texts(), QStringList{"存盘完毕！"});
                QTest::mouseClick(e->bitbtn_close, Qt::LeftButton);
            });
            doubleClickRow(w->grid(), 0);
            // The grid shows the new 车主 at once, without a new search.
            QCOMPARE(w->grid()->value(0, QStringLiteral("车主")).toString(), QStringLiteral("运输公司"));
        });
        QCOMPARE(fixtures::customerCount(*db, QStringLiteral("档案编号='D2' and 车主='运输公司'")), 1);
    }

    void importAsAClerk()
    {
        // A file saved by a Windows spreadsheet: GBK, CRLF, the list's titles as its header.
        const QString tail = QStringLiteral(",").repeated(27);   // the columns after 车辆初次登记日期
        // D5 is new. D2's plate, 粤B00003, is already stored, which is why exactly one overwrite
        // question is answered. That gives 1 new record and 1 update in the final message.
        const QString path = writeGbk(db->dir() + QStringLiteral("/运输车辆.csv"),
                                      QStringLiteral("档案编号,客户类别,姓名,车主,车牌号,车辆初次登记日期") + tail + QStringLiteral("\r\n")
                                          + QStringLiteral("D5,非会员,李五,物流公司,粤D55555,2015-03-04") + tail + QStringLiteral("\r\n")
                                          + QStringLiteral("D2,非会员,王三改,,粤B00003,") + tail + QStringLiteral("\r\n"));
        runList([&](customers::TForm_hyzlb_fhy *w) {
            QPushButton *import = w->command(QStringLiteral("SpeedButton9"));
            QCOMPARE(import->text(), QStringLiteral("导入"));
            ui->chooseFile(path);
            ui->answer(true);   // import this file?
            ui->answer(true);   // overwrite 粤B00003?
            QTest::mouseClick(import, Qt::LeftButton);
            // The chosen file's path is shown in the window's path box.
            QCOMPARE(w->Edit_path->text(), path);
            // The grid is not reloaded: it stays empty until the next search.
            QCOMPARE(w->grid()->view()->model()->rowCount(), 0);
        });
        // Exactly one file dialog is requested, with this title, these two filters and filter
        // index 1.
        QCOMPARE(ui->fileRequests.size(), 1);
        QCOMPARE(ui->fileRequests.at(0).title, QStringLiteral("请正确选择运输车辆文件"));
        QCOMPARE(ui->fileRequests.at(0).filters, (QStringList{"Text files (*.csv)", "All files (*.*)"}));
        QCOMPARE(ui->fileRequests.at(0).filterIndex, 1);
        QCOMPARE(ui->questions, (QStringList{"确实要导入该文件中的运输车辆吗? ",
                                             "车牌号为：粤B00003已经存在了，是否覆盖以前的记录？"}));
        QCOMPARE(ui->lastText(), QStringLiteral("导入完毕，共导入1条新记录，更新1条记录！"));
        QCOMPARE(ui->messages.constLast().title, QStringLiteral("提示"));
        QCOMPARE(ui->messages.constLast().icon, platform::Icon::Information);
        // A date read as 2015-03-04 is stored with a midnight time.
        QCOMPARE(fixtures::customerCount(*db, QStringLiteral("档案编号='D5' and 车主='物流公司' and 客户类别='非会员' "
                                                             "and 车辆初次登记日期='2015-03-04 00:00:00'")),
                 1);
        QCOMPARE(fixtures::customerCount(*db, QStringLiteral("档案编号='D2' and 会员姓名='王三改'")), 1);
    }

    // 3000 lines make the import run long enough for its progress window to be up. The check
    // afterwards shows that cancelling leaves every stored value as it was, not just part of the
    // file imported.
    void importCancelledFromItsProgressWindow()
    {
        QString text = QStringLiteral("档案编号,\r\n");
        for (int i = 0; i < 3000; ++i)
            text += QStringLiteral("K%1,,,,粤K%1\r\n").arg(i);
        const QString path = writeGbk(db->dir() + QStringLiteral("/多.csv"), text);
        const QStringList before = dump(*db);
        runList([&](customers::TForm_hyzlb_fhy *w) {
            ui->chooseFile(path);
            ui->answer(true);
            // The clerk presses 取消 as soon as the progress window is there.
            QTimer::singleShot(0, w, [w] {
                auto *progress = w->findChild<QProgressDialog *>(QStringLiteral("ProgressImport"));
                QVERIFY(progress);
                QPushButton *cancel = progress->findChild<QPushButton *>();
                QVERIFY(cancel);
                cancel->click();
            });
            QTest::mouseClick(w->command(QStringLiteral("SpeedButton9")), Qt::LeftButton);
        });
        QCOMPARE(ui->lastText(), QStringLiteral("导入已取消，没有导入任何记录！"));
        QCOMPARE(dump(*db), before);
    }

    // A file imported again: the overwrite questions come with no progress window over them
    // (window-modal, it took the question's keys and clicks), and a 取消 asks nothing more.
    // As on a slow machine, the progress window is up as soon as the import starts; at each
    // question a clerk who sees it presses its 取消.
    void questionsNeverStandBehindTheProgress()
    {
        // The plate is the 5th field, so 28 more commas make 33 fields, the width of the other
        // import files.
        const QString rest = QStringLiteral(",").repeated(28);   // the columns after the plate
        QString text = QStringLiteral("档案编号,\r\n");
        for (int i = 0; i < 3000; ++i)
            text += QStringLiteral("K%1,,,,粤K%1").arg(i) + rest + QStringLiteral("\r\n");
        text += QStringLiteral("D1,,王二改,,粤B00002") + rest + QStringLiteral("\r\n");
        text += QStringLiteral("D2,,王三改,,粤B00003") + rest + QStringLiteral("\r\n");
        const QString path = writeGbk(db->dir() + QStringLiteral("/再次导入.csv"), text);
        QStringList events;
        runList([&](customers::TForm_hyzlb_fhy *w) {
            ui->chooseFile(path);
            ui->answer(true);   // import this file?
            ui->answer(true);   // overwrite 粤B00002?
            ui->answer(true);   // overwrite 粤B00003?
            QTimer::singleShot(0, w, [w] {
                if (auto *progress = w->findChild<QProgressDialog *>(QStringLiteral("ProgressImport")))
                    progress->show();
            });
            // Each question is recorded. If the progress window is visible at that moment, the
            // question is marked with a prefix and 取消 is pressed once. The expected list has no
            // prefix and no 取消, so the window must be hidden at every question. All answers are
            // yes, giving 3000 new records and 2 updates.
            ui->whenAsked = [&events, w](const QString &question) {
                QProgressDialog *progress = w->findChild<QProgressDialog *>(QStringLiteral("ProgressImport"));
                if (!progress || !progress->isVisible()) {
                    events << question;
                    return;
                }
                events << QStringLiteral("进度窗口之后：") + question;
                if (!progress->wasCanceled()) {
                    progress->findChild<QPushButton *>()->click();
                    events << QStringLiteral("取消");
                }
            };
            QTest::mouseClick(w->command(QStringLiteral("SpeedButton9")), Qt::LeftButton);
            // Cleared before leaving the scope, because the callback holds references to the local
            // list and the window.
            ui->whenAsked = nullptr;
        });
        QCOMPARE(events, (QStringList{"确实要导入该文件中的运输车辆吗? ", "车牌号为：粤B00002已经存在了，是否覆盖以前的记录？",
                                      "车牌号为：粤B00003已经存在了，是否覆盖以前的记录？"}));
        QCOMPARE(ui->lastText(), QStringLiteral("导入完毕，共导入3000条新记录，更新2条记录！"));
        // Stamped with the operator and the time of the import, as a save stamps its row.
        QCOMPARE(fixtures::customerCount(*db, QStringLiteral("操作员='系统管理员' and 操作日期='2024-05-20 09:00:00'")), 3002);
        QCOMPARE(fixtures::customerCount(*db, QStringLiteral("档案编号='D2' and 会员姓名='王三改'")), 1);
    }

    // A stray quote in a remark: before anything is read the clerk is asked whether the lines
    // it reaches become one record, with those lines named; No keeps every line a vehicle.
    void strayQuoteAskedBeforeJoining()
    {
        // The plate is field 5 and 28 commas follow it, so the quoted text lands in field 33. That
        // is index 32, the 备注 column.
        const QString rest = QStringLiteral(",").repeated(28);
        const QString path = writeGbk(db->dir() + QStringLiteral("/引号.csv"),
                                      QStringLiteral("档案编号,\r\nS1,,,,粤S1") + rest + QStringLiteral("\"大客户\r\n")
                                          + QStringLiteral("S2,,,,粤S2") + rest + QStringLiteral("\r\n")
                                          + QStringLiteral("S3,,,,粤S3") + rest + QStringLiteral("老客户\"\r\n"));
        runList([&](customers::TForm_hyzlb_fhy *w) {
            ui->chooseFile(path);
            ui->answer(true);    // import this file?
            ui->answer(false);   // join lines 2 to 4?
            QTest::mouseClick(w->command(QStringLiteral("SpeedButton9")), Qt::LeftButton);
        });
        QCOMPARE(ui->questions.size(), 2);
        QVERIFY2(ui->questions.at(1).contains(QStringLiteral("第2至4行")), qPrintable(ui->questions.at(1)));
        // Entry 1 in messages is the join question: titled 请选择, with No as its default.
        QCOMPARE(ui->messages.at(1).title, QStringLiteral("请选择"));
        QVERIFY(!ui->messages.at(1).defaultYes);
        QCOMPARE(ui->lastText(), QStringLiteral("导入完毕，共导入3条新记录，更新0条记录！"));
        // With No, each quote character stays inside its remark, so the three rows match by 备注 or
        // by 档案编号.
        QCOMPARE(fixtures::customerCount(*db, QStringLiteral("备注='\"大客户' or 备注='老客户\"' or 档案编号='S2'")), 3);
    }

    // C7 carries values that need CSV quoting: an apostrophe in the plate, a comma and quotes in
    // 车主, and a newline in 备注. The test exports the list, imports the file back, and expects every
    // value except the stamps unchanged.
    void exportedListImportsBackUnchanged()
    {
        addCustomer(*db, {"会员卡号=C7", "档案编号=D7", "会员姓名=钱七", "客户类别=非会员", "车牌号=粤G'777", "车主=某, \"公司\"",
                          "车辆初次登记日期=2012-02-29 00:00:00", "出生日期=1975-12-31 00:00:00", "驾证初领日期=1999-09-09 00:00:00",
                          "备注=第一行\n第二行", "车座=7", "吨位=2.5", "性别=男", "停用=1", "实收保费=300.25",
                          "保险截止时间=2025-01-01 00:00:00", "操作员=张三", "操作日期=2024-01-02 03:04:05"});
        const QStringList before = dump(*db, Stamps::Left);
        const QString path = db->dir() + QStringLiteral("/非会员资料明细表.csv");
        runList([&](customers::TForm_hyzlb_fhy *w) {
            // A search with no criterion filled in returns all three non-members.
            ui->onModal<customers::TForm_hyzlb_fhy_cx>([](customers::TForm_hyzlb_fhy_cx *s) { QTest::mouseClick(s->bitbtn_search, Qt::LeftButton); });
            QTest::mouseClick(w->command(QStringLiteral("SpeedButton6")), Qt::LeftButton);
            QCOMPARE(w->grid()->dataset()->recordCount(), 3);
            ui->chooseFile(path, 2);   // CSV
            QTest::mouseClick(w->command(QStringLiteral("SpeedButton2")), Qt::LeftButton);
            QVERIFY(QFile::exists(path));

            ui->chooseFile(path);
            // Import this file? Join the two lines of the remark? And each of the three plates.
            for (int i = 0; i < 5; ++i)
                ui->answer(true);
            QTest::mouseClick(w->command(QStringLiteral("SpeedButton9")), Qt::LeftButton);
        });
        QVERIFY2(ui->questions.at(1).startsWith(QStringLiteral("文件中有引号括起的内容跨越多行")), qPrintable(ui->questions.at(1)));
        // Every exported row already exists, so the import counts 0 new records and 3 updates.
        QCOMPARE(ui->lastText(), QStringLiteral("导入完毕，共导入0条新记录，更新3条记录！"));
        // The values as they were; the stamps are the import's.
        QCOMPARE(dump(*db, Stamps::Left), before);
        QCOMPARE(fixtures::customerCount(*db, QStringLiteral("客户类别='非会员' and 操作员='系统管理员' and 操作日期='2024-05-20 09:00:00'")), 3);
    }

    // The list opens in pick mode from a new service record. The chosen non-member's 档案编号, name
    // and plate are then copied into that record's fields.
    void picksForTheServiceRecord()
    {
        db->exec(QStringLiteral("update 会员资料 set 会员卡号='N1' where 档案编号='D1'"));   // a record is kept under it
        data::Dataset &services = data::Dm1()->q_serve_mxb;
        QVERIFY(data::TDm1::load(services, {QStringLiteral("select * from 服务明细表"), QStringLiteral("order by 服务时间")}));
        // A new, unsaved service row receives the picked customer's fields.
        QVERIFY(services.append());
        bool ran = false;
        ui->onModal<customers::TForm_hyzlb_fhy>([&](customers::TForm_hyzlb_fhy *w) {
            QCOMPARE(w->modeLabel(), QStringLiteral("serve_mxb"));
            // The opener's rows are shown: every non-member, card number descending.
            QCOMPARE(w->grid()->dataset()->recordCount(), 2);
            QVERIFY(w->command(QStringLiteral("SpeedButton7"))->isEnabled());
            expectOk(w->grid()->dataset()->locate(QStringLiteral("档案编号"), QStringLiteral("D1")), *w->grid()->dataset());
            QTest::mouseClick(w->command(QStringLiteral("SpeedButton7")), Qt::LeftButton);
            // Pressing SpeedButton7 hides the list, which lets pickCustomer return.
            QVERIFY(!w->isVisible());
            ran = true;
        });
        customers::pickCustomer(nullptr, customers::PickScope::NonMembers, customers::customerFields(services),
                                QStringLiteral("serve_mxb"));
        QVERIFY(ran);
        QCOMPARE(services.asString(QStringLiteral("档案编号")), QStringLiteral("D1"));
        QCOMPARE(services.asString(QStringLiteral("会员姓名")), QStringLiteral("王二"));
        QCOMPARE(services.asString(QStringLiteral("车牌号")), QStringLiteral("粤B00002"));
        // The appended row is cancelled and the shared dataset closed, so neither outlives this
        // test.
        services.cancel();
        services.close();
    }
};

ROTAF_TEST_MAIN(TestNonMemberList)
#include "test_nonmember_list.moc"
