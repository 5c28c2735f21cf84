// The grid and its helpers: column hiding with the five-column floor, the menu captions,
// the layout file, footers, two-tone rows and colour hooks, stacked titles, the current row
// shared with the dataset, and what printing and export read from it.

#include "test_main.h"

#include "listwin/column_hider.h"
#include "listwin/column_layout_file.h"
#include "listwin/db_grid.h"
#include "listwin/grid_footer.h"
#include "listwin/grid_header.h"
#include "listwin/grid_options.h"
#include "listwin/grid_table_source.h"

#include "drawn_texts.h"
#include "test_db.h"

#include <QCheckBox>
#include <QDialog>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include "data/sqlite/sqlite_handle.h"

#include <sqlite3.h>

using namespace listwin;

namespace {

// Tests the grid widget and its helpers: the ColumnHider with its two tool buttons and popup menu,
// the layout file, footer totals and how footer text is laid out, row colouring, header levels and
// sort clicks, syncing the current row with the dataset, and the table source that printing and
// export read. The helpers at the top build designed columns, fill the staff table, and wrap a
// grid with its hider, so each hiding test starts from a fixed lettered layout. Database tests
// open a fresh TestDb, load a dataset through TDm1::load, and then attach the grid to the matching
// data source.
QVector<GridColumn> lettered(int n)
{
    QVector<GridColumn> cols;
    for (int i = 0; i < n; ++i)
        cols << GridColumn::of(QString(QChar('a' + i)), 60 + i);
    return cols;
}

// The designed staff layout has widths 100, 90, 120 and 200, so the last column is exactly twice
// the first, which the stretch test relies on. The two last captions share the top level "联系",
// which gives the header two levels.
QVector<GridColumn> staffColumns()
{
    return {GridColumn::of(QStringLiteral("员工姓名"), 100).footer(FooterKind::Text, QStringLiteral("记录数")),
            GridColumn::of(QStringLiteral("入职日期"), 90).footer(FooterKind::Count),
            GridColumn::of(QStringLiteral("联系电话"), 120, QStringLiteral("联系|电话")),
            GridColumn::of(QStringLiteral("家庭住址"), 200, QStringLiteral("联系|住址"))};
}

// Adds four staff rows whose join dates rise one year at a time, so after the ordered load row 0
// is 张三 and row 3 is 赵六. 家庭住址 is never set, so that cell stays null.
void addStaff(TestDb &db)
{
    db.exec(QStringLiteral("insert into 公司员工(员工姓名,入职日期,联系电话) values "
                           "('张三','2008-01-01 00:00:00','1'),('李四','2009-01-01 00:00:00','2'),"
                           "('王五','2010-01-01 00:00:00','3'),('赵六','2011-01-01 00:00:00','4')"));
    // Loads into q_change, the dataset behind ds_change, which every test that calls this helper
    // then gives to the grid.
    QVERIFY(data::TDm1::load(db.dm().q_change, {QStringLiteral("select * from 公司员工"), QStringLiteral("order by 入职日期")}));
}

// Fixture for the hiding tests. The grid and the buttons are declared before the hider, so they
// exist when the hider receives their addresses, and they are destroyed after it.
struct Hiding {
    DbGrid grid;
    QToolButton show, hide;
    ColumnHider hider{&grid, &show, &hide};
    // The grid gets columns a, b, c… only after the hider is attached; with seven columns, two can
    // be hidden before the five-column floor is reached.
    explicit Hiding(int columns) { grid.setColumns(lettered(columns)); }
    // Lists the menu entries top to bottom, so the tests can check both which columns are hidden
    // and in what order.
    QStringList menuTexts() const
    {
        QStringList out;
        for (QAction *a : hider.menu()->actions())
            out << a->text();
        return out;
    }
};

// Turns logical column indices from visibleColumns() or columnOrder() into field names, so orders
// can be compared as simple letter lists.
QStringList fieldsOf(const DbGrid &grid, const QVector<int> &logical)
{
    QStringList out;
    for (int c : logical)
        out << grid.column(c).field;
    return out;
}

} // namespace

class TestGrid : public QObject {
    Q_OBJECT

private slots:
    void hidingKeepsFiveColumns();
    void shownColumnsComeBackAfterTheVisibleOnes();
    void columnsOpenedHiddenComeBackThroughTheButton();
    void menuCaption_data();
    void menuCaption();
    void hiddenTwoLevelColumnIsListedWithATab();

    void layoutFileRoundTrip();
    void layoutFileMissingKeepsDesign();
    void layoutFileReadOnShowWrittenOnClose();

    void footerSumIsExact_data();
    void footerSumIsExact();
    void footerTextRunsOverEmptyCells();
    void footerFollowsTheList();

    void twoToneRowsAndColourHook();
    void scrollingRunsNoStatementPerRow();
    void stretchFillsTheWidthInProportion();
    void stackedTitles();
    void titlesShowWhole_data();
    void titlesShowWhole();
    void currentRowFollowsBothWays();
    void tableSourceOffersVisibleColumnsAndAllRows();
};

void TestGrid::hidingKeepsFiveColumns()
{
    Hiding h(7);
    // Nothing is hidden yet, so the show button starts disabled.
    QVERIFY(!h.show.isEnabled());
    QCOMPARE(h.show.toolTip(), QStringLiteral("显示隐藏的列"));
    QCOMPARE(h.hide.toolTip(), QStringLiteral("隐藏最右边的列"));
    QCOMPARE(h.hider.menu()->objectName(), QStringLiteral("PopupMenu1"));

    // Each click hides the rightmost visible column: first g, then f.
    h.hide.click();
    h.hide.click();
    QCOMPARE(h.grid.visibleCount(), 5);
    QCOMPARE(h.menuTexts(), (QStringList{"f", "g"}));   // the last hidden on top
    QVERIFY(h.show.isEnabled());

    h.hide.click();   // exactly five visible: nothing happens
    QCOMPARE(h.grid.visibleCount(), 5);
    QCOMPARE(h.menuTexts().size(), 2);

    h.show.click();   // brings back the most recently hidden
    QCOMPARE(fieldsOf(h.grid, h.grid.visibleColumns()), (QStringList{"a", "b", "c", "d", "e", "f"}));
    QCOMPARE(h.menuTexts(), QStringList{"g"});
    QVERIFY(h.show.isEnabled());
    QVERIFY(h.hide.isEnabled());
    h.show.click();
    QCOMPARE(h.grid.visibleCount(), 7);
    QVERIFY(!h.show.isEnabled());
}

void TestGrid::shownColumnsComeBackAfterTheVisibleOnes()
{
    // With eight columns, three hides take h, g and f and leave exactly a to e visible.
    Hiding h(8);
    h.hider.hideRightmost();
    h.hider.hideRightmost();
    h.hider.hideRightmost();
    QCOMPARE(h.menuTexts(), (QStringList{"f", "g", "h"}));

    // Through the menu in any order: h first, then the button brings f (the top item).
    h.hider.showFromMenu(h.hider.menu()->actions().at(2));
    // A column brought back from the menu goes after the visible columns, not back to its designed
    // place, so h follows e.
    QCOMPARE(fieldsOf(h.grid, h.grid.visibleColumns()), (QStringList{"a", "b", "c", "d", "e", "h"}));
    h.hider.showLastHidden();
    // The button takes the top menu entry (f) and adds it after h.
    QCOMPARE(fieldsOf(h.grid, h.grid.visibleColumns()), (QStringList{"a", "b", "c", "d", "e", "h", "f"}));
    QCOMPARE(h.menuTexts(), QStringList{"g"});
    h.hider.showFromMenu(h.hider.menu()->actions().at(0));
    // The order that comes out is a to e, then h, f, g; the designed order is not restored.
    QCOMPARE(fieldsOf(h.grid, h.grid.columnOrder()), (QStringList{"a", "b", "c", "d", "e", "h", "f", "g"}));
    // With the menu empty and nothing else hidden, the show button is disabled again.
    QVERIFY(!h.show.isEnabled());
}

// A layout file opens columns hidden without menu items: ToolButton1 stays enabled while any
// column is hidden, and brings them back once the menu is empty.
void TestGrid::columnsOpenedHiddenComeBackThroughTheButton()
{
    Hiding h(7);
    h.grid.setColumnVisible(1, false);   // as a layout file leaves "b"
    // A column hidden directly on the grid adds no menu entry, so the button stays disabled until
    // the hider itself has hidden something.
    QVERIFY(!h.show.isEnabled());

    // b is already hidden, so the rightmost visible column, g, is the only entry in the menu.
    h.hide.click();
    QCOMPARE(h.menuTexts(), QStringList{"g"});
    h.hider.showFromMenu(h.hider.menu()->actions().at(0));
    // The menu is now empty, but b is still hidden, so the button stays enabled.
    QVERIFY(h.show.isEnabled());
    h.hide.click();
    h.show.click();
    QCOMPARE(fieldsOf(h.grid, h.grid.visibleColumns()), (QStringList{"a", "c", "d", "e", "f", "g"}));
    // g has come back through the menu again; only b, which has no entry, remains hidden.
    QVERIFY(h.menuTexts().isEmpty());
    QVERIFY(h.show.isEnabled());
    // With the menu empty, the button brings back the column hidden without an entry, and adds it
    // at the end.
    h.show.click();
    QCOMPARE(fieldsOf(h.grid, h.grid.visibleColumns()), (QStringList{"a", "c", "d", "e", "f", "g", "b"}));
    QVERIFY(!h.show.isEnabled());
}

// Captions split their levels at '|'; the menu shows at most the two lowest levels, joined by a
// tab. For example, "a|b|c|d" becomes "c\td".
void TestGrid::menuCaption_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("menu");
    QTest::newRow("one level") << "保险公司" << "保险公司";
    QTest::newRow("two levels") << "车辆年审|截止时间" << "车辆年审\t截止时间";
    QTest::newRow("three levels: the lower two") << "车辆|年审|截止" << "年审\t截止";
    QTest::newRow("four levels") << "a|b|c|d" << "c\td";
    // An empty lowest level still keeps its tab, so "a|" becomes "a" followed by a tab.
    QTest::newRow("empty lower level") << "a|" << "a\t";
}

void TestGrid::menuCaption()
{
    QFETCH(QString, caption);
    QFETCH(QString, menu);
    QCOMPARE(ColumnHider::menuCaption(caption), menu);
}

void TestGrid::hiddenTwoLevelColumnIsListedWithATab()
{
    // The fixture's five lettered columns are replaced by six here, so a single hide takes only
    // the two-level sixth column, which is at the floor.
    Hiding h(5);
    QVector<GridColumn> cols = lettered(5);
    cols << GridColumn::of(QStringLiteral("保险截止时间"), 80, QStringLiteral("保险|截止时间"));
    h.grid.setColumns(cols);
    h.hider.hideRightmost();
    QCOMPARE(h.menuTexts(), QStringList{QStringLiteral("保险\t截止时间")});
}

void TestGrid::layoutFileRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("accuse.ini"));
    DbGrid grid;
    grid.setColumns(staffColumns());
    // Changes width, visibility, order, caption, footer and stretch before saving, so each of
    // these is checked after reloading.
    grid.setColumnWidth(0, 150);
    grid.setColumnVisible(2, false);
    // Moves 家庭住址 from the last logical position to the first, which is the order the file must
    // bring back.
    grid.moveColumn(3, 0);
    grid.setColumnCaption(1, QStringLiteral("入职|日期"));
    grid.setColumnFooter(3, FooterKind::Sum);
    grid.setStretch(true);
    QVERIFY(ColumnLayoutFile::save(grid, path));

    DbGrid again;
    QVector<GridColumn> design = staffColumns();
    // A column the file does not know stays after the ones it orders.
    design.insert(1, GridColumn::of(QStringLiteral("身份证号")));
    again.setColumns(design);
    QVERIFY(ColumnLayoutFile::load(again, path));
    // The file's order wins even though 身份证号 sits at logical index 1 in the new design; the
    // unknown column goes to the end.
    QCOMPARE(fieldsOf(again, again.columnOrder()),
             (QStringList{"家庭住址", "员工姓名", "入职日期", "联系电话", "身份证号"}));
    // 联系电话 was hidden when the file was saved, so it stays hidden; the unknown column is shown.
    QCOMPARE(fieldsOf(again, again.visibleColumns()), (QStringList{"家庭住址", "员工姓名", "入职日期", "身份证号"}));
    // Columns are found again by field name, not by position, because the new design moved every
    // index after the insert.
    QCOMPARE(again.columnWidth(again.columnOfField(QStringLiteral("员工姓名"))), 150);
    QCOMPARE(again.column(again.columnOfField(QStringLiteral("入职日期"))).caption, QStringLiteral("入职|日期"));
    QCOMPARE(again.column(again.columnOfField(QStringLiteral("家庭住址"))).footerKind, FooterKind::Sum);
    QCOMPARE(again.column(again.columnOfField(QStringLiteral("员工姓名"))).footerText, QStringLiteral("记录数"));
    QVERIFY(again.stretch());
}

void TestGrid::layoutFileMissingKeepsDesign()
{
    QTemporaryDir dir;
    DbGrid grid;
    grid.setColumns(staffColumns());
    // When the file is missing, load returns false and leaves the designed order and visibility as
    // they were.
    QVERIFY(!ColumnLayoutFile::load(grid, dir.filePath(QStringLiteral("none.ini"))));
    QCOMPARE(fieldsOf(grid, grid.columnOrder()), (QStringList{"员工姓名", "入职日期", "联系电话", "家庭住址"}));
    QCOMPARE(grid.visibleCount(), 4);
    // The layout file for a name is "<name>.ini" in the application directory.
    QVERIFY(ColumnLayoutFile::pathFor(QStringLiteral("accuse")).endsWith(QStringLiteral("/accuse.ini")));
    QCOMPARE(QFileInfo(ColumnLayoutFile::pathFor(QStringLiteral("accuse"))).absolutePath(),
             QCoreApplication::applicationDirPath());
}

void TestGrid::layoutFileReadOnShowWrittenOnClose()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w.ini"));
    {
        // The grid is scoped so the file is written and the grid destroyed before the dialog is
        // built.
        DbGrid designed;
        designed.setColumns(staffColumns());
        designed.setColumnVisible(1, false);
        QVERIFY(ColumnLayoutFile::save(designed, path));
    }
    QDialog window;
    auto *grid = new DbGrid(&window);
    (new QVBoxLayout(&window))->addWidget(grid);
    grid->setColumns(staffColumns());
    ColumnLayoutFile::keep(&window, grid, path);
    // keep() does not apply the file right away; the grid still shows all four designed columns.
    QCOMPARE(grid->visibleCount(), 4);
    window.show();
    // Showing the window reads the file, which hides 入职日期 again.
    QCOMPARE(grid->visibleCount(), 3);   // hidden at the last close, hidden now
    grid->setColumnVisible(1, true);
    grid->setColumnWidth(3, 77);
    // Closing the window through reject() writes the layout; the fresh grid below confirms that
    // the change in visibility and the new width were saved.
    window.reject();
    DbGrid check;
    check.setColumns(staffColumns());
    QVERIFY(ColumnLayoutFile::load(check, path));
    QCOMPARE(check.visibleCount(), 4);
    QCOMPARE(check.columnWidth(3), 77);
}

void TestGrid::footerSumIsExact_data()
{
    QTest::addColumn<QStringList>("sql");
    // Keyed lists are added up by the database, other lists row by row; both stay exact.
    QTest::newRow("keyset list") << QStringList{"select * from 现金日记帐", "order by 日期"};
    QTest::newRow("read-whole list") << QStringList{"select 日期, 借方 from 现金日记帐", "order by 日期"};
}

void TestGrid::footerSumIsExact()
{
    QFETCH(QStringList, sql);
    TestDb db;
    // 0.1 + 0.2 + 12345678901.23 in ten-thousandths; in binary floating point this is not exact.
    db.exec(QStringLiteral("insert into 现金日记帐(日期,借方) values ('2024-01-01 00:00:00',1000),"
                           "('2024-01-02 00:00:00',2000),('2024-01-03 00:00:00',123456789012300),"
                           "('2024-01-04 00:00:00',NULL)"));
    // The same rows are loaded once through each query shape from the data rows, so both ways of
    // summing are checked.
    QVERIFY(data::TDm1::load(db.dm().q_xjrjz, sql));
    DbGrid grid;
    grid.setDataSource(&db.dm().ds_xjrjz);
    grid.setColumns({GridColumn::of(QStringLiteral("日期")).footer(FooterKind::Text, QStringLiteral("记录数")),
                     GridColumn::of(QStringLiteral("借方")).footer(FooterKind::Sum)});
    // A Text footer shows its fixed text and ignores the values in the column.
    QCOMPARE(grid.footerText(0), QStringLiteral("记录数"));
    // The stored ten-thousandths add up to 1000 + 2000 + 123456789012300 = 123456789015300, which
    // prints as 12345678901.53 with two decimals; the NULL row adds nothing.
    QCOMPARE(grid.footerText(1), QStringLiteral("12345678901.53"));
}

// A count under a narrow column is drawn over the empty cells after it, not cut to "1…";
// a cell with a text of its own stops it.
void TestGrid::footerTextRunsOverEmptyCells()
{
    // There are four empty 30-pixel sections; the footer reads its texts through the lambda when
    // it is asked, which is why the later change to texts[2] is seen without a new call to
    // setText.
    QStandardItemModel model(0, 4);
    QTableView view;
    view.setModel(&model);
    QHeaderView *header = view.horizontalHeader();
    for (int c = 0; c < 4; ++c)
        header->resizeSection(c, 30);
    GridFooter footer(header, &view);
    QStringList texts{QStringLiteral("记录数"), QStringLiteral("100000"), QString(), QString()};
    footer.setText([&texts](int c) { return texts.value(c); });
    footer.resize(200, 20);
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // "100000" needs more than the 30 pixels of its own column, so the test is only meaningful
    // when the text has to spill over.
    const int needed = footer.fontMetrics().horizontalAdvance(QStringLiteral("100000"));
    QVERIFY(needed > 30);
    // The rect must be at least as wide as the text and start at its own column, so it runs over
    // the empty columns 2 and 3.
    QVERIFY(footer.textRect(1).width() >= needed);
    QVERIFY(footer.textRect(1).left() >= header->sectionViewportPosition(1));
    texts[2] = QStringLiteral("0");
    // Once column 2 has text of its own, the rect of column 1 must end before column 2 starts.
    QVERIFY(footer.textRect(1).right() < header->sectionViewportPosition(2));
}

void TestGrid::footerFollowsTheList()
{
    TestDb db;
    // Stored in ten-thousandths: 10000 and 20000 are 1.00 and 2.00, so the sum footer reads 3.00.
    db.exec(QStringLiteral("insert into 现金日记帐(日期,借方) values ('2024-01-01 00:00:00',10000),"
                           "('2024-01-02 00:00:00',20000)"));
    data::Dataset &ds = db.dm().q_xjrjz;
    QVERIFY(data::TDm1::load(ds, {QStringLiteral("select * from 现金日记帐"), QStringLiteral("order by 日期")}));
    DbGrid grid;
    grid.setDataSource(&db.dm().ds_xjrjz);
    grid.setColumns({GridColumn::of(QStringLiteral("日期")).footer(FooterKind::Count),
                     GridColumn::of(QStringLiteral("借方")).footer(FooterKind::Sum),
                     GridColumn::of(QStringLiteral("摘要"))});
    QCOMPARE(grid.footerText(0), QStringLiteral("2"));
    QCOMPARE(grid.footerText(1), QStringLiteral("3.00"));
    // A column without a footer kind shows an empty string.
    QCOMPARE(grid.footerText(2), QString());

    QVERIFY(ds.append());
    // A value of "0.05" added after loading raises the count to 3 and the sum to 3.05, with no
    // reload.
    QVERIFY(ds.setValue(QStringLiteral("借方"), QStringLiteral("0.05")));
    QVERIFY(ds.post());
    QCOMPARE(grid.footerText(0), QStringLiteral("3"));
    QCOMPARE(grid.footerText(1), QStringLiteral("3.05"));
    ds.first();
    // From the expected 2.05, the first record removed is the 1.00 row.
    QVERIFY(ds.remove());
    QCOMPARE(grid.footerText(0), QStringLiteral("2"));
    QCOMPARE(grid.footerText(1), QStringLiteral("2.05"));
    // On a closed list the count is 0 and the sum is empty rather than 0.00.
    ds.close();
    QCOMPARE(grid.footerText(0), QStringLiteral("0"));
    QCOMPARE(grid.footerText(1), QString());
}

void TestGrid::twoToneRowsAndColourHook()
{
    TestDb db;
    addStaff(db);
    DbGrid grid;
    QCheckBox box;
    grid.setDataSource(&db.dm().ds_change);
    grid.setColumns(staffColumns());
    // Binding the box turns two-tone rows on and gives the box its caption; rows 0 and 2 are
    // tinted, and row 1 is white.
    bindDichromaticBox(&grid, &box);
    QVERIFY(box.isChecked());
    QCOMPARE(box.text(), QStringLiteral("区分列表"));
    auto bg = [&](int row) { return grid.model()->index(row, 2).data(Qt::BackgroundRole); };
    QCOMPARE(bg(0).value<QColor>(), QColor(236, 249, 249));   // record 1
    QCOMPARE(bg(1).value<QColor>(), QColor(Qt::white));       // record 2
    QCOMPARE(bg(2).value<QColor>(), QColor(236, 249, 249));
    box.setChecked(false);
    QVERIFY(!grid.dichromatic());
    // With two tones off, the model returns no background at all, so the view falls back to its
    // default.
    QVERIFY(!bg(0).isValid());

    box.setChecked(true);
    // The hook reads the row's name through the grid and colours only 李四 (row 1) red.
    grid.setCellParamsHook([&grid](int row, int, CellParams &p) {
        if (grid.value(row, QStringLiteral("员工姓名")).toString() == QStringLiteral("李四"))
            p.text = Qt::red;
    });
    QCOMPARE(grid.model()->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    // The text colour set by the hook leaves the row's tone unchanged.
    QCOMPARE(bg(1).value<QColor>(), QColor(Qt::white));
    // Rows the hook does not touch return no foreground.
    QVERIFY(!grid.model()->index(2, 0).data(Qt::ForegroundRole).isValid());
}

// Rows are painted from pages the list fetched: no painted row, colour hook or footer sends
// a statement of its own, however far the list is scrolled.
void TestGrid::scrollingRunsNoStatementPerRow()
{
    constexpr int rows = 5000;
    TestDb db;
    // Generates 5000 rows in one recursive insert, so filling the table counts as a single
    // statement.
    db.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<%1) "
                           "insert into 现金日记帐(日期,借方,摘要) select '2024-01-01 00:00:00', i, '第'||i||'笔' from n")
                .arg(rows));
    QVERIFY(data::TDm1::load(db.dm().q_xjrjz, {QStringLiteral("select * from 现金日记帐"), QStringLiteral("order by 日期")}));
    DbGrid grid;
    grid.setDataSource(&db.dm().ds_xjrjz);
    grid.setColumns({GridColumn::of(QStringLiteral("日期")).footer(FooterKind::Count),
                     GridColumn::of(QStringLiteral("借方")).footer(FooterKind::Sum),
                     GridColumn::of(QStringLiteral("摘要"))});
    grid.setDichromatic(true);
    int hooked = 0;
    grid.setCellParamsHook([&](int row, int, CellParams &p) {
        // A window's hook reads the row it colours, as the member list does.
        if (grid.value(row, QStringLiteral("摘要")).toString().endsWith(QStringLiteral("7笔")))
            p.text = Qt::red;
        ++hooked;
    });
    grid.resize(600, 400);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    int statements = 0;
    data::Handle *handle = db.dm().ADO_system.handle();
    // The trace is turned on only after the window is shown, so the first load and paint are not
    // counted; SQLITE_TRACE_STMT calls the callback for each statement that starts.
    sqlite3_trace_v2(data::sqlite::rawOf(handle), SQLITE_TRACE_STMT,
                     [](unsigned, void *count, void *, void *) {
                         ++*static_cast<int *>(count);
                         return 0;
                     },
                     &statements);
    QScrollBar *bar = grid.view()->verticalScrollBar();
    // The scroll bar's maximum must be above 2500, which means the scrolling covers most of the
    // rows.
    QVERIFY(bar->maximum() > rows / 2);
    int screens = 0;
    // The view is scrolled one page at a time, and viewport and footer are repainted at once, so
    // every screen is actually drawn while the trace is on.
    for (int v = 0; v <= bar->maximum(); v += qMax(1, bar->pageStep()), ++screens) {
        bar->setValue(v);
        grid.view()->viewport()->repaint();
        grid.footer()->repaint();
    }
    // The trace is removed before `statements` goes out of scope, because the callback holds a
    // pointer to it.
    sqlite3_trace_v2(data::sqlite::rawOf(handle), 0, nullptr, nullptr);

    QVERIFY(screens > 100);
    QVERIFY(hooked > rows);
    // The limit is fewer than 50 statements over more than 100 screens, while the hook ran more
    // than 5000 times, so no row can be fetching its own data.
    QVERIFY2(statements < rows / 100, qPrintable(QString::number(statements)));
    QCOMPARE(grid.footerText(0), QString::number(rows));
}

void TestGrid::stretchFillsTheWidthInProportion()
{
    DbGrid grid;
    QCheckBox box;
    grid.setColumns(staffColumns());   // widths 100, 90, 120, 200
    grid.resize(800, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Binding the box alone switches stretch on.
    bindStretchBox(&grid, &box);
    QVERIFY(grid.stretch());
    QHeaderView *h = grid.view()->horizontalHeader();
    int total = 0;
    for (int c = 0; c < 4; ++c)
        total += h->sectionSize(c);
    // The widths sum to 510, and stretching scales them to fill the viewport exactly.
    QCOMPARE(total, grid.view()->viewport()->width());
    // Up to 2 pixels are allowed for rounding, since 200:100 scaled to whole pixels can drift a
    // little.
    QVERIFY2(qAbs(h->sectionSize(3) - 2 * h->sectionSize(0)) <= 2,
             qPrintable(QStringLiteral("%1 %2 %3").arg(h->sectionSize(0)).arg(h->sectionSize(3)).arg(total)));

    box.setChecked(false);
    // Unchecking the box gives back the designed widths.
    QCOMPARE(h->sectionSize(0), 100);
    QCOMPARE(h->sectionSize(3), 200);
    grid.setStretch(true);   // e.g. restored from a layout file: the box follows
    QVERIFY(box.isChecked());
}

void TestGrid::stackedTitles()
{
    TestDb db;
    addStaff(db);
    DbGrid grid;
    grid.setDataSource(&db.dm().ds_change);
    grid.setColumns(staffColumns());
    grid.resize(700, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    GridHeader *h = grid.header();
    // staffColumns has two levels at most, so the header is exactly two level heights tall.
    QCOMPARE(h->levelCount(), 2);
    QCOMPARE(h->sizeHint().height(), 2 * h->levelHeight());
    QCOMPARE(h->height(), 2 * h->levelHeight());

    QSignalSpy opened(&db.dm().q_change, &data::Dataset::opened);
    // x is the middle of column 2 (联系电话), which lies under the group band "联系".
    const int x = h->sectionViewportPosition(2) + h->sectionSize(2) / 2;
    // The group band "联系" over two columns is a label, not a title button.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(x, 3));
    QCOMPARE(grid.sortMarking().marker(2), SortMarker::None);
    // A click on the bottom level sorts at once, marking the column ascending and reopening the
    // dataset exactly once.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(x, h->height() - 4));
    QCOMPARE(grid.sortMarking().marker(2), SortMarker::Ascending);
    QCOMPARE(opened.count(), 1);
    // Ctrl held at the click: marked, the re-sort waits.
    const int x0 = h->sectionViewportPosition(0) + 5;
    QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(x0, 5));
    // The Ctrl-click adds column 0 as the second sort key, after column 2.
    QCOMPARE(grid.sortMarking().priority(0), 2);
    QVERIFY(grid.sortPending());
    QCOMPARE(opened.count(), 1);

    // A three-level caption changes the header height at once, with no reload.
    grid.setColumns({GridColumn::of(QStringLiteral("员工姓名"), 100, QStringLiteral("a|b|c"))});
    QCOMPARE(h->levelCount(), 3);
    QCOMPARE(h->height(), 3 * h->levelHeight());
}

void TestGrid::titlesShowWhole_data()
{
    QTest::addColumn<QVector<GridColumn>>("columns");
    QTest::addColumn<int>("narrowTo");      // the first column resized by the operator; 0: as designed
    QTest::addColumn<bool>("marked");       // the first column's title clicked: its sort marker takes room
    QTest::addColumn<bool>("stretched");    // "满屏显示" in a narrow grid
    const QVector<GridColumn> nonMember{
        GridColumn::of(QStringLiteral("员工姓名"), 100, QStringLiteral("车辆初次登记日期")),
        GridColumn::of(QStringLiteral("入职日期"), 84, QStringLiteral("车辆年审|年审时间")),
        GridColumn::of(QStringLiteral("联系电话"), 84, QStringLiteral("车辆年审|截止时间")),
        GridColumn::of(QStringLiteral("家庭住址"), 100)};
    // The first column's 100 pixels are a little less than the width of "车辆初次登记日期".
    QTest::newRow("a title a little wider than its column") << nonMember << 0 << false << false;
    QTest::newRow("narrowed by the operator") << nonMember << 40 << false << false;
    QTest::newRow("with its sort marker") << nonMember << 0 << true << false;
    QTest::newRow("stretched into a narrow grid") << nonMember << 0 << false << true;
    // The group title is much wider than the two 40-pixel columns it spans together.
    QTest::newRow("a long group title over narrow columns")
        << QVector<GridColumn>{GridColumn::of(QStringLiteral("员工姓名"), 100),
                               GridColumn::of(QStringLiteral("入职日期"), 40, QStringLiteral("驾驶证年审情况|年审")),
                               GridColumn::of(QStringLiteral("联系电话"), 40, QStringLiteral("驾驶证年审情况|截止"))}
        << 0 << false << false;
}

// The non-member list's header read "车辆初次登记…": a title wider than its cell was cut.
// Every title level now stands whole inside its cell, in as many lines as it needs.
void TestGrid::titlesShowWhole()
{
    QFETCH(QVector<GridColumn>, columns);
    QFETCH(int, narrowTo);
    QFETCH(bool, marked);
    QFETCH(bool, stretched);
    TestDb db;
    addStaff(db);
    DbGrid grid;
    grid.setDataSource(&db.dm().ds_change);
    grid.setColumns(columns);
    // In the stretch case the grid is only 200 pixels wide, so stretching shrinks every column.
    grid.resize(stretched ? 200 : 700, 300);
    grid.setStretch(stretched);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    GridHeader *h = grid.header();
    if (narrowTo > 0)
        h->resizeSection(0, narrowTo);
    if (marked)
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(0) + 5, h->height() - 4));
    // Resizing and clicking can change the header height later through events, so the test waits
    // until the header reaches its size hint.
    QTRY_COMPARE(h->height(), h->sizeHint().height());

    const QVector<DrawnText> drawn = drawnTexts(h);
    // No drawn piece may contain an ellipsis (U+2026) or reach below the header.
    for (const DrawnText &t : drawn)
        QVERIFY2(!t.text.contains(QChar(0x2026)) && t.box.bottom() <= h->height() + 0.5, qPrintable(t.text));
    // Each level's lines, read top to bottom, among the texts drawn inside the columns it
    // spans (a group level: every column under it).
    for (int c = 0; c < columns.size(); ++c) {
        const QStringList caption = GridHeader::levels(columns[c].title());
        for (int level = 0; level < caption.size(); ++level) {
            // The level's span starts as the column's own section.
            int left = h->sectionViewportPosition(c), right = left + h->sectionSize(c);
            // Only group levels, which are every level except the lowest, widen the span to other
            // columns that share the caption above it.
            for (int o = 0; o < columns.size() && level < caption.size() - 1; ++o) {
                if (GridHeader::levels(columns[o].title()).mid(0, level + 1) == caption.mid(0, level + 1)) {
                    left = qMin(left, h->sectionViewportPosition(o));
                    right = qMax(right, h->sectionViewportPosition(o) + h->sectionSize(o));
                }
            }
            QVector<DrawnText> inside;
            for (const DrawnText &t : drawn)
                if (t.box.left() >= left - 0.5 && t.box.right() <= right + 0.5)
                    inside << t;
            // Pieces whose tops are within 1 pixel count as one line and are ordered left to
            // right, so wrapped lines read in order.
            std::sort(inside.begin(), inside.end(), [](const DrawnText &a, const DrawnText &b) {
                return std::abs(a.box.top() - b.box.top()) > 1 ? a.box.top() < b.box.top() : a.box.left() < b.box.left();
            });
            QString read;
            for (const DrawnText &t : inside)
                read += t.text;
            // The check is "contains", not "equals", because a group's span also holds the lower
            // titles of its columns.
            QVERIFY2(read.contains(caption[level]), qPrintable(read + QStringLiteral(" / ") + caption[level]));
        }
    }
}

void TestGrid::currentRowFollowsBothWays()
{
    TestDb db;
    addStaff(db);
    data::Dataset &ds = db.dm().q_change;
    DbGrid grid;
    grid.setDataSource(&db.dm().ds_change);
    grid.setColumns(staffColumns());
    grid.resize(600, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // After show, the grid follows the dataset's first record.
    QCOMPARE(grid.currentRow(), 0);

    QTableView *v = grid.view();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(grid.model()->index(2, 1)).center());
    // A click on grid row 2 moves the dataset to record 2; from addStaff's order, that is 王五.
    QCOMPARE(ds.recNo(), 2);
    QCOMPARE(ds.asString(QStringLiteral("员工姓名")), QStringLiteral("王五"));

    ds.last();
    // Moving the dataset moves the grid's current row and its selection.
    QCOMPARE(grid.currentRow(), 3);
    QVERIFY(v->selectionModel()->isRowSelected(3, {}));

    QSignalSpy dbl(&grid, &DbGrid::rowDoubleClicked);
    const QPoint p = v->visualRect(grid.model()->index(1, 0)).center();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, p);
    // The single click before the double click still gives only one signal, which carries the grid
    // row.
    QCOMPARE(dbl.count(), 1);
    QCOMPARE(dbl.first().first().toInt(), 1);

    // A re-opened list selects its first row again.
    QVERIFY(ds.requery());
    ds.first();
    // After requery and first(), the grid is back on row 0.
    QCOMPARE(grid.currentRow(), 0);
}

void TestGrid::tableSourceOffersVisibleColumnsAndAllRows()
{
    TestDb db;
    addStaff(db);
    DbGrid grid;
    grid.setDataSource(&db.dm().ds_change);
    grid.setColumns(staffColumns());
    // Hiding 联系电话 and moving 家庭住址 first leaves three columns, in the order 家庭住址, 员工姓名, 入职日期.
    grid.setColumnVisible(2, false);
    grid.moveColumn(3, 0);
    QVERIFY(db.dm().q_change.moveTo(2));   // printing and export take every row, not the current one

    const GridTableSource src(grid);
    const QVector<TableColumn> cols = src.columns();
    // The table source offers only visible columns, in display order, with their full captions,
    // '|' included.
    QCOMPARE(cols.size(), 3);
    QCOMPARE(cols.at(0).caption, QStringLiteral("联系|住址"));
    QCOMPARE(cols.at(0).kind, CellKind::Memo);
    QCOMPARE(cols.at(1).caption, QStringLiteral("员工姓名"));
    QCOMPARE(cols.at(2).kind, CellKind::Date);
    QCOMPARE(src.rowCount(), 4);
    QCOMPARE(src.cell(0, 1).toString(), QStringLiteral("张三"));
    // The date column gives QDate values, so row 3 (赵六) reads 2011-01-01.
    QCOMPARE(src.cell(3, 2).toDate(), QDate(2011, 1, 1));
    // 家庭住址 was never filled, so the cell is an invalid QVariant, not an empty string.
    QVERIFY(!src.cell(0, 0).isValid());
    QCOMPARE(src.footer(1), QStringLiteral("记录数"));
    // The Count footer under 入职日期 shows all four rows, even though the dataset is at record 2.
    QCOMPARE(src.footer(2), QStringLiteral("4"));
}

ROTAF_TEST_MAIN(TestGrid)
#include "test_grid.moc"
