// Sorting by column titles: the marking rules on their own, then the grid re-querying the
// staff list of a real database.

#include "test_main.h"

#include "listwin/db_grid.h"
#include "listwin/sort_marking.h"

#include "scripted_ui.h"
#include "test_db.h"

#include <QFocusEvent>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

using namespace listwin;


namespace {

using Clicks = QList<QPair<int, bool>>;   // column, Ctrl held

// Column names in grid order: index 0 is 员工姓名, 1 is 入职日期, 2 is 出生日期. Both the column numbers in
// the click lists and the grid's columns refer to positions in this list, and orderByLine turns
// marked positions back into these names.
const QStringList kFields{QStringLiteral("员工姓名"), QStringLiteral("入职日期"), QStringLiteral("出生日期")};

// Reads 员工姓名 from every record in the dataset's current row order, so a comparison checks the
// order the last query produced. An empty dataset gives an empty list.
QStringList names(data::Dataset &ds)
{
    QStringList out;
    for (int r = 0; r < ds.recordCount(); ++r)
        out << ds.valueAt(r, ds.fieldIndex(QStringLiteral("员工姓名"))).toString();
    return out;
}

} // namespace

class TestSorting : public QObject {
    Q_OBJECT

private slots:
    void marking_data();
    void marking();
    void priorities();

    void plainClickRequeriesAtOnce();
    void emptyListKeepsQuery();
    void ctrlClicksWaitForRelease_data();
    void ctrlClicksWaitForRelease();
    void focusLossAppliesPendingSort();
    void noMarksGiveNaturalOrder();
    void columnWithoutTitleButtonIgnoresClicks();
    void refusedSortKeepsTheList();

private:
    // Each test gets its own database and grid. The grid is given ds_change as its source, while
    // list() returns q_change. The tests expect title clicks to re-open q_change through that
    // source.
    struct Staff {
        TestDb db;
        DbGrid grid;
        data::Dataset &list() { return db.dm().q_change; }
        // Passing false leaves the staff table empty; only emptyListKeepsQuery uses this.
        Staff(bool withRows = true)
        {
            if (withRows) {
                // Inserted in an order that is neither by name nor by date of entry.
                db.exec(QStringLiteral("insert into 公司员工(员工姓名,入职日期) values "
                                       "('王五','2010-03-01 00:00:00'),('张三','2008-01-01 00:00:00'),"
                                       "('李四','2012-05-01 00:00:00'),('赵六','2008-01-01 00:00:00')"));
            }
            // The query is loaded as two parts, the select and the order clause. The tests check
            // sql().constFirst() and constLast(): a sort keeps the select part and replaces only
            // the last part. A skipped or refused sort leaves "order by 入职日期" in place.
            QVERIFY(data::TDm1::load(list(), {QStringLiteral("select * from 公司员工 "), QStringLiteral("order by 入职日期")}));
            grid.setDataSource(&db.dm().ds_change);
            QVector<GridColumn> cols;
            for (const QString &f : kFields)
                cols << GridColumn::of(f);
            // Columns are set after the data source. The number passed to titleClick is a position
            // in this list.
            grid.setColumns(cols);
        }
    };
};

// Each row pairs a sequence of clicks with the exact ORDER BY text. Spacing is part of what is
// compared. An ascending entry ends without a space, a descending one ends with " DESC ", and
// entries are joined by ", ". For example, name ascending plus date descending gives " ORDER BY
// 员工姓名, 入职日期 DESC ".
void TestSorting::marking_data()
{
    QTest::addColumn<Clicks>("clicks");
    QTest::addColumn<QString>("orderBy");

    QTest::newRow("plain: ascending") << Clicks{{0, false}} << " ORDER BY 员工姓名";
    QTest::newRow("plain twice: descending") << Clicks{{0, false}, {0, false}} << " ORDER BY 员工姓名 DESC ";
    QTest::newRow("plain on descending: ascending again")
        << Clicks{{0, false}, {0, false}, {0, false}} << " ORDER BY 员工姓名";
    // A plain click replaces every existing mark with the clicked column alone.
    QTest::newRow("plain on another column drops the first") << Clicks{{0, false}, {1, false}} << " ORDER BY 入职日期";
    QTest::newRow("name ascending, then Ctrl date descending")
        << Clicks{{0, false}, {1, true}, {1, true}} << " ORDER BY 员工姓名, 入职日期 DESC ";
    // Ctrl-clicks cycle one column through ascending, descending and unmarked. With nothing marked
    // the line is the empty string.
    QTest::newRow("Ctrl cycle ends unmarked") << Clicks{{0, true}, {0, true}, {0, true}} << "";
    // Trace: Ctrl on 1 marks date ascending first. Ctrl on 0 adds name ascending second. Ctrl on 1
    // again flips date to descending, and it keeps its first place.
    QTest::newRow("three Ctrl-clicks on two columns keep first-marked order")
        << Clicks{{1, true}, {0, true}, {1, true}} << " ORDER BY 入职日期 DESC , 员工姓名";
    // Trace: Ctrl on 0, 1, 2 marks all three ascending. Two more Ctrl-clicks on 1 turn date
    // descending, then unmarked. Name and birth date remain, in their marking order.
    QTest::newRow("Ctrl removal keeps the others in order")
        << Clicks{{0, true}, {1, true}, {2, true}, {1, true}, {1, true}} << " ORDER BY 员工姓名, 出生日期";
    // Trace: name ascending, date ascending, then name descending, name unmarked, and name
    // ascending again. The re-marked name now follows date.
    QTest::newRow("rejoining after removal goes to the end")
        << Clicks{{0, true}, {1, true}, {0, true}, {0, true}, {0, true}} << " ORDER BY 入职日期, 员工姓名";
    // A plain click on a column already marked ascending among several flips it to descending and
    // drops the others.
    QTest::newRow("plain click on a marked ascending column of several")
        << Clicks{{0, true}, {1, true}, {1, false}} << " ORDER BY 入职日期 DESC ";
    // A plain click on a column marked descending by Ctrl makes it ascending and the only mark.
    QTest::newRow("plain click on a Ctrl-descending column") << Clicks{{0, true}, {1, true}, {1, true}, {1, false}}
                                                              << " ORDER BY 入职日期";
}

// Every click here must return true, since all three columns accept clicks. Only then is the line
// built from kFields.
void TestSorting::marking()
{
    QFETCH(Clicks, clicks);
    QFETCH(QString, orderBy);
    SortMarking m;
    for (const auto &c : clicks)
        QVERIFY(m.click(c.first, c.second));
    QCOMPARE(m.orderByLine(kFields), orderBy);
}

// Priority is the 1-based position in marking order, and 0 means unmarked. Column 2 is marked
// first, then column 0, which is then flipped to descending. The closing plain click on unmarked
// column 1 leaves it as the single ascending mark.
void TestSorting::priorities()
{
    SortMarking m;
    m.click(2, true);
    m.click(0, true);
    m.click(0, true);
    QCOMPARE(m.priority(2), 1);
    QCOMPARE(m.priority(0), 2);
    QCOMPARE(m.priority(1), 0);
    QCOMPARE(m.marker(0), SortMarker::Descending);
    QCOMPARE(m.marker(2), SortMarker::Ascending);
    QCOMPARE(m.marker(1), SortMarker::None);
    m.click(1, false);
    QCOMPARE(m.marks().size(), 1);
    QCOMPARE(m.marker(1), SortMarker::Ascending);
}

// A plain click re-opens the list immediately, once per click (counted through the opened signal).
// Only the last SQL part changes, and nothing is left pending.
void TestSorting::plainClickRequeriesAtOnce()
{
    Staff s;
    QSignalSpy opened(&s.list(), &data::Dataset::opened);
    s.grid.titleClick(0, false);
    QCOMPARE(opened.count(), 1);
    QCOMPARE(s.list().sql().constLast(), QStringLiteral(" ORDER BY 员工姓名"));
    QCOMPARE(s.list().sql().constFirst(), QStringLiteral("select * from 公司员工 "));
    // Pinyin order: li, wang, zhang, zhao.
    QCOMPARE(names(s.list()), (QStringList{"李四", "王五", "张三", "赵六"}));

    s.grid.titleClick(0, false);
    QCOMPARE(opened.count(), 2);
    QCOMPARE(names(s.list()), (QStringList{"赵六", "张三", "王五", "李四"}));
    // Descending again becomes ascending.
    s.grid.titleClick(0, false);
    QCOMPARE(names(s.list()), (QStringList{"李四", "王五", "张三", "赵六"}));
    QVERIFY(!s.grid.sortPending());
}

// With no rows, the click still marks column 1 ascending, but the query is not re-run. The
// opener's order clause stays, and no sort is left pending.
void TestSorting::emptyListKeepsQuery()
{
    Staff s(false);
    QSignalSpy opened(&s.list(), &data::Dataset::opened);
    s.grid.titleClick(1, false);
    QCOMPARE(s.grid.sortMarking().marker(1), SortMarker::Ascending);
    QCOMPARE(opened.count(), 0);
    QCOMPARE(s.list().sql().constLast(), QStringLiteral("order by 入职日期"));
    QVERIFY(!s.grid.sortPending());
}

void TestSorting::ctrlClicksWaitForRelease_data()
{
    QTest::addColumn<Clicks>("clicks");
    QTest::addColumn<QString>("orderBy");
    QTest::addColumn<QStringList>("rows");

    // In the first row, date is descending and the names are tied-free enough to check the full
    // order.
    QTest::newRow("three Ctrl-clicks on two columns")
        << Clicks{{1, true}, {0, true}, {1, true}} << " ORDER BY 入职日期 DESC , 员工姓名"
        << QStringList{"李四", "王五", "张三", "赵六"};
    // Trace: date ascending, name ascending, name descending, then name unmarked. Only date
    // remains. The rows are left empty, so only the line is compared.
    QTest::newRow("Ctrl-click removes a descending column")
        << Clicks{{1, true}, {0, true}, {0, true}, {0, true}} << " ORDER BY 入职日期"
        << QStringList{};   // ties of 2008 keep no fixed order; only the line is checked
}

// Ctrl-clicks only change the marking and set sortPending. The query runs once, when Control is
// released on the grid's view. A second release with nothing pending must not re-open the list.
void TestSorting::ctrlClicksWaitForRelease()
{
    QFETCH(Clicks, clicks);
    QFETCH(QString, orderBy);
    QFETCH(QStringList, rows);
    Staff s;
    QSignalSpy opened(&s.list(), &data::Dataset::opened);
    for (const auto &c : clicks)
        s.grid.titleClick(c.first, c.second);
    QCOMPARE(opened.count(), 0);
    QVERIFY(s.grid.sortPending());

    QTest::keyRelease(s.grid.view(), Qt::Key_Control);
    QCOMPARE(opened.count(), 1);
    QVERIFY(!s.grid.sortPending());
    QCOMPARE(s.list().sql().constLast(), orderBy);
    if (!rows.isEmpty())
        QCOMPARE(names(s.list()), rows);

    // Another release without new marking runs nothing.
    QTest::keyRelease(s.grid.view(), Qt::Key_Control);
    QCOMPARE(opened.count(), 1);
}

// Losing focus is the other trigger that applies a pending Ctrl sort. Sending the FocusOut event
// directly means no real focus change is needed.
void TestSorting::focusLossAppliesPendingSort()
{
    Staff s;
    QSignalSpy opened(&s.list(), &data::Dataset::opened);
    s.grid.titleClick(0, true);
    QCOMPARE(opened.count(), 0);
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(s.grid.view(), &out);
    QCOMPARE(opened.count(), 1);
    QCOMPARE(s.list().sql().constLast(), QStringLiteral(" ORDER BY 员工姓名"));
}

// The opener orders by entry date. The two 2008 rows tie and may come in either order, so only the
// last two rows (2010, then 2012) are checked. Three Ctrl-clicks leave column 0 unmarked. The
// order part becomes empty, so the bare select runs.
void TestSorting::noMarksGiveNaturalOrder()
{
    Staff s;
    QCOMPARE(names(s.list()).mid(2), (QStringList{"王五", "李四"}));
    for (int i = 0; i < 3; ++i)
        s.grid.titleClick(0, true);
    QTest::keyRelease(s.grid.view(), Qt::Key_Control);
    QCOMPARE(s.list().sql().constLast(), QString());
    // The order the rows were stored in, not the opener's order of entry dates.
    QCOMPARE(names(s.list()), (QStringList{"王五", "张三", "李四", "赵六"}));
}

// The columns are replaced, and the second one has no title button. A click on it neither re-opens
// the list nor marks it.
void TestSorting::columnWithoutTitleButtonIgnoresClicks()
{
    Staff s;
    QVector<GridColumn> cols{GridColumn::of(kFields[0]), GridColumn::of(kFields[1]).noTitleButton()};
    s.grid.setColumns(cols);
    QSignalSpy opened(&s.list(), &data::Dataset::opened);
    s.grid.titleClick(1, false);
    QCOMPARE(opened.count(), 0);
    QCOMPARE(s.grid.sortMarking().marker(1), SortMarker::None);
}

// ScriptedUi is created first so that it collects the error. Sorting on a field the table lacks
// makes the re-query fail. The grid reports one error, and the list stays open with its four rows
// and its previous order clause.
void TestSorting::refusedSortKeepsTheList()
{
    platform::ScriptedUi ui;
    Staff s;
    s.grid.setColumns({GridColumn::of(QStringLiteral("没有这个字段"))});
    s.grid.titleClick(0, false);
    QCOMPARE(ui.errors.size(), 1);
    QVERIFY(s.list().isActive());
    QCOMPARE(s.list().recordCount(), 4);
    QCOMPARE(s.list().sql().constLast(), QStringLiteral("order by 入职日期"));
}

ROTAF_TEST_MAIN(TestSorting)
#include "test_sorting.moc"
