/*
 * Builds the member-list benchmarks, which are a title-click sort and a 10k-row PDF print, around
 * one grid bound to the member dataset. The grid is made once and shared through a shared pointer
 * by every closure, so it outlives this function and is reused by each run. The sort's raw twin
 * either asks the server for the ordered keys plus a first screen of rows, or steps the same
 * ordered SQLite query while reading only its first 40 rows. The print has no raw twin.
 */
#include "listwin_ops.h"
#include "server_raw.h"

#include "data/dm.h"
#include "data/statement.h"
#include "listwin/db_grid.h"
#include "listwin/grid_table_source.h"
#include "listwin/list_print.h"
#include "listwin/print/grid_printer.h"

#include <QCoreApplication>
#include <QDir>
#include <QPrinter>
#include <QTableView>
#include <memory>

namespace bench {

namespace {

// Every operation adds what it read into this volatile counter, so the reads count as observable
// work and are not dropped.
volatile qint64 sink = 0;

// The member list as its window lays it out.
QVector<listwin::GridColumn> memberColumns()
{
    using listwin::GridColumn;
    // Fifteen fields, each 90 wide, in the window's order.
    QVector<GridColumn> cols;
    for (const char *f : {"会员卡号", "档案编号", "会员姓名", "性别", "出生日期", "会员联系电话", "所属区域", "会员级别",
                          "车牌号", "车型", "责任人", "保险截止时间", "车辆年审截止时间", "实收会费", "操作日期"})
        cols << GridColumn::of(QString::fromUtf8(f), 90);
    // The first column's footer shows a fixed label, and the second's counts the rows.
    cols[0].footer(listwin::FooterKind::Text, QStringLiteral("记录数"));
    cols[1].footer(listwin::FooterKind::Count);
    return cols;
}

// Holds the grid shown at 1280x800, so a repaint draws a real viewport with a first screen of
// rows.
struct GridFixture {
    std::unique_ptr<listwin::DbGrid> grid;
    explicit GridFixture(data::TDm1 &dm)
        : grid(std::make_unique<listwin::DbGrid>())
    {
        grid->setDataSource(&dm.ds_hyzlb);
        grid->setColumns(memberColumns());
        grid->resize(1280, 800);
        grid->show();
    }
};

void paintFirstScreen(listwin::DbGrid &grid)
{
    // repaint() paints at once, and processEvents() then drains whatever that queued, so the
    // timing covers a finished screen.
    grid.view()->viewport()->repaint();
    QCoreApplication::processEvents();
}

// The same name is used on every run, so each print overwrites the previous file in the temporary
// folder.
QString scratchFile(const QString &name) { return QDir::tempPath() + QStringLiteral("/rotaf-bench-") + name; }

} // namespace

QVector<Operation> listwinOperations(data::TDm1 &dm)
{
    // Shared, not owned, because both operations and loadRows capture it and run long after this
    // function returns.
    auto fixture = std::make_shared<GridFixture>(dm);
    QVector<Operation> ops;

    ops.append({QStringLiteral("sort_member_list"),
                [&dm, fixture] {
                    listwin::DbGrid &grid = *fixture->grid;
                    // The load is ordered by card number, so the name and plate ordering timed
                    // below is work the grid does, not the query. A failed load stops the run.
                    if (!data::TDm1::load(dm.q_hyzlb, {QStringLiteral("select * from 会员资料 "), QStringLiteral("order by 会员卡号")}))
                        qFatal("sort_member_list: %s", qPrintable(dm.q_hyzlb.lastError()));
                    // Resetting the columns clears the previous run's sort marks; without it the
                    // clicks would start from an already sorted state.
                    grid.setColumns(memberColumns());       // starts unmarked, as a new window does
                    // The first click targets the name column and the second targets the plate
                    // column with its flag set. applyPendingSort then carries out the two-key
                    // sort.
                    grid.titleClick(grid.columnOfField(QStringLiteral("会员姓名")), false);
                    grid.titleClick(grid.columnOfField(QStringLiteral("车牌号")), true);
                    grid.applyPendingSort();                 // Ctrl released
                    paintFirstScreen(grid);
                    sink = sink + dm.q_hyzlb.recordCount();
                },
                [&dm] {
                    // On a server, the twin is two reads: every key in sorted order, then the
                    // first 40 full rows.
                    if (onServer(dm)) {
                        // The keys in order (the list scrolls over them, the footer counts
                        // them) and the rows of a first screen: the least a server sends.
                        PGconn *conn = serverConnection(dm);
                        pgraw::read(conn, QStringLiteral("select id from 会员资料 order by 会员姓名, 车牌号, id"), {}, 0);
                        pgraw::read(conn, QStringLiteral("select * from 会员资料 order by 会员姓名, 车牌号, id limit 40"));
                        return;
                    }
                    // The ordered query itself, every row stepped, plus the rows of a first screen.
                    data::Statement st(dm.ADO_system.handle(),
                                       QStringLiteral("select * from 会员资料 order by 会员姓名, 车牌号"));
                    // n counts every row the statement steps, while only the first 40 rows have
                    // their text read.
                    qint64 n = 0;
                    while (st.step()) {
                        if (n < 40)
                            for (int c = 0; c < st.columnCount(); ++c)
                                sink = sink + st.text(c).size();
                        ++n;
                    }
                    sink = sink + n;
                }});

    // Loads the members whose id is at most `rows`, ordered by name, then resets the columns as a
    // new window would.
    auto loadRows = [&dm, fixture](int rows) {
        if (!data::TDm1::load(dm.q_hyzlb, {QStringLiteral("select * from 会员资料 "), QStringLiteral("where id<=?"),
                                           QStringLiteral("order by 会员姓名")},
                              {rows}))
            qFatal("loading the member rows: %s", qPrintable(dm.q_hyzlb.lastError()));
        fixture->grid->setColumns(memberColumns());
    };

    // The empty last element leaves this operation without a raw twin.
    ops.append({QStringLiteral("print_pdf_10k"),
                [fixture, loadRows] {
                    loadRows(10000);
                    listwin::GridPrinter printer;
                    printer.setTitle(QStringLiteral("会员资料明细表打印清单"));
                    printer.setSubstitutions(listwin::printSubstitutions());
                    // High resolution makes the timed output a full-resolution PDF page set, not a
                    // screen-resolution one.
                    QPrinter pdf(QPrinter::HighResolution);
                    pdf.setOutputFormat(QPrinter::PdfFormat);
                    pdf.setOutputFileName(scratchFile(QStringLiteral("print.pdf")));
                    // The printer reads the grid's rows and columns through GridTableSource, so
                    // the printout follows the grid as loaded by loadRows.
                    printer.print(&pdf, listwin::GridTableSource(*fixture->grid));
                },
                {}});

    return ops;
}

} // namespace bench
