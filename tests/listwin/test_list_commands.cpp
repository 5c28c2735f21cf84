// "打印" and "导出" of a list window: the print preview with its substitutions and the
// "区分列表" rule, and the export through the shared save dialog with the extension rule.

#include "test_main.h"

#include "listwin/db_grid.h"
#include "listwin/grid_options.h"
#include "listwin/list_export.h"
#include "listwin/list_print.h"

#include "scripted_ui.h"
#include "test_db.h"

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace listwin;

namespace {

// Fixture for one list window: a scripted UI, a test database with two staff rows loaded, and a
// grid plus a two-tone checkbox parented to the dialog. Members are built in declaration order and
// destroyed in reverse, so the dialog and its children go before the database.
struct ListWindow {
    platform::ScriptedUi ui;
    TestDb db;
    QDialog window;
    DbGrid *grid = new DbGrid(&window);
    QCheckBox *cbDichromatic = new QCheckBox(&window);

    ListWindow()
    {
        // 张三 joined in 2008 and 李四 in 2009, so ordering by 入职日期 puts 张三 on the first row.
        db.exec(QStringLiteral("insert into 公司员工(员工姓名,入职日期,联系电话) values "
                               "('张三','2008-01-01 00:00:00','110'),('李四','2009-01-01 00:00:00','120')"));
        QVERIFY(data::TDm1::load(db.dm().q_change, {QStringLiteral("select * from 公司员工 "), QStringLiteral("order by 入职日期")}));
        grid->setDataSource(&db.dm().ds_change);
        // The phone column is hidden; the print and CSV tests check that neither its title nor its
        // value '110' comes out.
        grid->setColumns({GridColumn::of(QStringLiteral("员工姓名")).footer(FooterKind::Text, QStringLiteral("记录数")),
                          GridColumn::of(QStringLiteral("入职日期")).footer(FooterKind::Count),
                          GridColumn::of(QStringLiteral("联系电话")).hidden()});
        bindDichromaticBox(grid, cbDichromatic);
    }
};

QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // On a 60 s timeout this returns an empty string, so every later contains() check fails
    // instead of hanging.
    if (!p.waitForFinished(60000))
        return {};
    // pdftotext puts blanks between CJK glyphs; compare without any whitespace.
    return QString::fromUtf8(p.readAllStandardOutput()).remove(QRegularExpression(QStringLiteral("\\s")));
}

QString readUtf8(const QString &path)
{
    QFile f(path);
    // An unreadable file yields an empty string, which fails the CSV content checks.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class TestListCommands : public QObject {
    Q_OBJECT

private slots:
    void substitutions();
    void printShowsPreviewWithTitleTimeAndOperator();
    void dichromaticIsCheckedAfterPrint_data();
    void dichromaticIsCheckedAfterPrint();

    void exportName_data();
    void exportName();
    void exportTypeStaysChosen();
    void exportCancelledWritesNothing();
    void exportFailureIsReported();
};

// The substitution keys are literal placeholders. Note the operator value ends in " .", with a
// space before the dot.
void TestListCommands::substitutions()
{
    platform::ScriptedUi ui;
    TestDb db;
    TestDb::loginAs(QStringLiteral("王会计"), {});
    const auto subs = printSubstitutions();
    QCOMPARE(subs.value(QStringLiteral("%[Today]")), QStringLiteral("打印时间:2026-12-13 10:30:00"));
    QCOMPARE(subs.value(QStringLiteral("%[czy]")), QStringLiteral("制表:王会计 ."));
}

void TestListCommands::printShowsPreviewWithTitleTimeAndOperator()
{
    ListWindow w;
    printList(w.grid, QStringLiteral("公司员工设置打印清单"), &w.window, w.cbDichromatic);
    QCOMPARE(w.ui.printedPdfs.size(), 1);
    const QString text = pdfText(w.ui.printedPdfs.first());
    QVERIFY2(text.contains(QStringLiteral("公司员工设置打印清单")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("张三")) && text.contains(QStringLiteral("李四")));
    // The date and time run together here because pdfText removes all whitespace, including the
    // space in "2026-12-13 10:30:00".
    QVERIFY(text.contains(QStringLiteral("打印时间:2026-12-1310:30:00")));
    // No loginAs is made here, and the operator printed is 系统管理员.
    QVERIFY(text.contains(QStringLiteral("制表:系统管理员.")));
    QVERIFY(!text.contains(QStringLiteral("联系电话")));   // hidden columns are not printed
}

void TestListCommands::dichromaticIsCheckedAfterPrint_data()
{
    QTest::addColumn<bool>("before");
    QTest::newRow("checked before") << true;
    QTest::newRow("unchecked before") << false;
}

void TestListCommands::dichromaticIsCheckedAfterPrint()
{
    QFETCH(bool, before);
    ListWindow w;
    w.cbDichromatic->setChecked(before);
    // The grid has no two-tone rows while the printout is produced.
    QSignalSpy toggles(w.cbDichromatic, &QCheckBox::toggled);
    printList(w.grid, QStringLiteral("t"), &w.window, w.cbDichromatic);
    QVERIFY(w.cbDichromatic->isChecked());
    QVERIFY(w.grid->dichromatic());
    // Checked before: printing unchecks the box and then checks it again, giving two toggles.
    // Unchecked before: only the final check fires, giving one.
    QCOMPARE(toggles.count(), before ? 2 : 1);
    QCOMPARE(toggles.last().first().toBool(), true);
    if (before)
        QCOMPARE(toggles.first().first().toBool(), false);
}

void TestListCommands::exportName_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("written");
    // Filter 2 is CSV, 3 is HTM and 5 is XLS. A matching extension is kept in any letter case; any
    // other name gets the type's extension appended, so "名单.txt" saved as Excel becomes
    // "名单.txt.xls".
    QTest::newRow("csv name kept in any case") << "名单.Csv" << 2 << "名单.Csv";
    QTest::newRow("htm appended to a bare name") << "名单" << 3 << "名单.htm";
    QTest::newRow("txt saved as Excel gets .xls") << "名单.txt" << 5 << "名单.txt.xls";
    QTest::newRow("XLS kept") << "名单.XLS" << 5 << "名单.XLS";
}

void TestListCommands::exportName()
{
    QFETCH(QString, chosen);
    QFETCH(int, filter);
    QFETCH(QString, written);
    ListWindow w;
    QTemporaryDir dir;
    w.ui.chooseFile(dir.filePath(chosen), filter);
    QCOMPARE(exportList(w.grid, QStringLiteral("公司员工设置"), &w.window), dir.filePath(written));
    QVERIFY(QFileInfo::exists(dir.filePath(written)));
    // Exactly one file lands in the temporary folder, so nothing is written under the bare chosen
    // name as well.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    // The dialog is offered the export caption as the file name and the shared SaveDialog1
    // filters.
    QCOMPARE(w.ui.fileRequests.last().fileName, QStringLiteral("公司员工设置"));
    QCOMPARE(w.ui.fileRequests.last().filters, w.db.dm().SaveDialog1.filters);
    if (filter == 2) {
        const QString csv = readUtf8(dir.filePath(written));
        QVERIFY(csv.contains(QStringLiteral("员工姓名")) && csv.contains(QStringLiteral("入职日期")));
        QVERIFY(csv.contains(QStringLiteral("张三")) && csv.contains(QStringLiteral("李四")));
        QVERIFY(!csv.contains(QStringLiteral("联系电话")) && !csv.contains(QStringLiteral("110")));
    }
}

void TestListCommands::exportTypeStaysChosen()
{
    ListWindow w;
    QTemporaryDir dir;
    // The shared dialog starts on type 5. The first request still offers 5, and the 2 chosen there
    // is what the next request offers.
    QCOMPARE(w.db.dm().SaveDialog1.filterIndex, 5);
    w.ui.chooseFile(dir.filePath(QStringLiteral("a")), 2);
    exportList(w.grid, QStringLiteral("甲"), &w.window);
    QCOMPARE(w.ui.fileRequests.last().filterIndex, 5);
    // With no filter given, the offered type 2 stays, so the bare name "b" is written as "b.csv".
    w.ui.chooseFile(dir.filePath(QStringLiteral("b")));   // the operator keeps the offered type
    QCOMPARE(exportList(w.grid, QStringLiteral("乙"), &w.window), dir.filePath(QStringLiteral("b.csv")));
    QCOMPARE(w.ui.fileRequests.last().filterIndex, 2);
    QCOMPARE(w.ui.fileRequests.last().fileName, QStringLiteral("乙"));
}

void TestListCommands::exportCancelledWritesNothing()
{
    ListWindow w;
    w.ui.cancelFileDialog();
    QVERIFY(exportList(w.grid, QStringLiteral("甲"), &w.window).isEmpty());
    QVERIFY(w.ui.errors.isEmpty());
    // A cancelled dialog leaves the remembered type at 5 and reports no error.
    QCOMPARE(w.db.dm().SaveDialog1.filterIndex, 5);
}

void TestListCommands::exportFailureIsReported()
{
    ListWindow w;
    // The folder does not exist, so the write fails: the result is empty and exactly one error
    // reaches the UI.
    w.ui.chooseFile(QStringLiteral("/nonexistent-folder/x.csv"), 2);
    QVERIFY(exportList(w.grid, QStringLiteral("甲"), &w.window).isEmpty());
    QCOMPARE(w.ui.errors.size(), 1);
}

ROTAF_TEST_MAIN(TestListCommands)
#include "test_list_commands.moc"
