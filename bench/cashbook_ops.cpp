/*
 * Builds the cash journal operations (rebalance the month, open the journal, save an entry), each
 * paired with the raw SQLite or libpq work giving the same result. All three depend on a
 * settlement month holding 100k entries, made once by ensureMonth and reached through the shared
 * prepareMonth closure. Each operation's prepare hook puts the database back into a known state
 * before every timed run: the month is unbalanced again before a rebalance, and entries a save
 * added are deleted. Results go into the volatile sink so the timed reads cannot be skipped.
 */
#include "cashbook_ops.h"
#include "data/sqlite/sqlite_handle.h"
#include "bench_ui.h"
#include "must_work.h"
#include "server_raw.h"
#include "table_fill.h"

#include "cashbook/journal.h"
#include "cashbook/xjrjz.h"
#include "cashbook/xjrjz_edit.h"
#include "data/dm.h"
#include "data/session.h"
#include "data/statement.h"
#include "data/postgres/pg_handle.h"
#include "listwin/db_grid.h"
#include "listwin/grid_footer.h"
#include "platform/services.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableView>
#include <memory>

#include <sqlite3.h>

namespace bench {

namespace {

constexpr int kMonthEntries = 100000;
// Every operation works on the month holding this date; cashbookOperations also makes it the
// program's accounting date.
const QDate kAccounting(2011, 6, 15);

// Volatile, so adding results to it keeps the reads being timed from being dropped as unused.
volatile qint64 sink = 0;

// Fills the settlement month up to its 100k entries, balanced, the first time.
void ensureMonth(data::TDm1 &dm, const cashbook::SettlementMonth &month)
{
    // Counts only the month's rows, so a partly filled month is topped up from its current count
    // rather than refilled.
    const qint64 have = scalar(dm.ADO_system.handle(), QStringLiteral("SELECT count(*) FROM 现金日记帐 WHERE 日期 BETWEEN ? AND ?"),
                               month.values());
    if (have >= kMonthEntries)
        return;
    static const char *details[] = {"场地租赁", "车辆租赁", "办公用品", "水电费", "会员费", "维修配件", "油费", "停车费"};
    static const char *people[] = {"王伟", "李娜", "张敏", "刘洋", "陈静", "杨磊"};
    // A fixed seed gives the same entries on every database this builds.
    QRandomGenerator rng(611);
    addRows(dm.ADO_system, QStringLiteral("cash journal entries"), have, kMonthEntries,
            QStringLiteral("INSERT INTO 现金日记帐 (日期, 凭证号, 摘要, 明细, 借方, 贷方, 余额, 经办人, 操作员, 操作日期) "
                           "VALUES (?, ?, ?, ?, ?, ?, 0, ?, '系统管理员', '2011-06-30 18:00:00')"),
            [&](data::Statement &ins, qint64 i) {
                // bounded(3) yields 0, 1 or 2, so about two entries in three are income.
                const bool income = rng.bounded(3) != 0;
                // Whole hundreds of the stored unit: 12345 becomes 1234500.
                const qint64 amount = rng.bounded(1, 200000) * 100;
                // The day offset ranges over 0 to the month's last day minus one, so June gives
                // the 1st through the 30th.
                ins.bind(1, month.first().addDays(rng.bounded(month.last().day())).toString(Qt::ISODate) + QStringLiteral(" 00:00:00"));
                // The row index padded to six digits: 42 gives PZ000042.
                ins.bind(2, QStringLiteral("PZ%1").arg(i, 6, 10, QLatin1Char('0')));
                ins.bind(3, income ? QStringLiteral("收入") : QStringLiteral("支出"));
                ins.bind(4, QString::fromUtf8(details[rng.bounded(8)]));
                ins.bind(5, income ? amount : 0);
                ins.bind(6, income ? 0 : amount);
                ins.bind(7, QString::fromUtf8(people[rng.bounded(6)]));
            });
    // Entries go in with a balance of 0, so the month is rebalanced once after filling.
    cashbook::rebalanceMonth(dm.ADO_system, month);
}

void paintFirstScreen(cashbook::TForm_xjrjz &window)
{
    // repaint paints synchronously, and processEvents then flushes whatever the window still has
    // queued, so the first screen is complete when timing stops.
    window.grid()->view()->viewport()->repaint();
    window.grid()->footer()->repaint();
    QCoreApplication::processEvents();
}

// The month rebalanced in one transaction by the program's own statement, straight through
// libpq.
void rawServerRebalance(data::TDm1 &dm, const cashbook::SettlementMonth &month)
{
    PGconn *conn = serverConnection(dm);
    pgraw::run(conn, QStringLiteral("BEGIN"));
    // The program's rebalance SQL uses ? placeholders; serverPlaceholders turns them into the
    // server's form before the month's two bounds are bound.
    pgraw::run(conn, data::postgres::serverPlaceholders(cashbook::rebalanceSql()), month.values());
    pgraw::run(conn, QStringLiteral("COMMIT"));
}

} // namespace

void prepareCashMonth(data::TDm1 &dm) { ensureMonth(dm, cashbook::SettlementMonth(kAccounting)); }

QVector<Operation> cashbookOperations(data::TDm1 &dm)
{
    // Set before the month is built so the windows opened by the operations see the same month.
    data::setAccountingDate(kAccounting);
    const cashbook::SettlementMonth month(kAccounting);
    QVector<Operation> ops;
    // Built lazily: only a run that asks for a cash journal operation pays for the entries.
    auto ready = std::make_shared<bool>(false);
    auto prepareMonth = [&dm, month, ready] {
        if (!*ready)
            ensureMonth(dm, month);
        *ready = true;
    };

    // Every run starts from a month whose balances are all wrong: the first entry's amount
    // moves by one ten-thousandth, back and forth, so each balance after it changes.
    auto unbalance = [&dm, month, prepareMonth, flip = std::make_shared<bool>(false)] {
        // Runs before each timed run of either side, so the raw side also starts from a wrong
        // month.
        prepareMonth();
        data::Handle *db = dm.ADO_system.handle();
        // The month's earliest entry, ties by key: changing its amount shifts every later balance.
        const qint64 first = scalar(db, QStringLiteral("SELECT 编号 FROM 现金日记帐 WHERE 日期 BETWEEN ? AND ? "
                                                       "ORDER BY 日期, 编号 LIMIT 1"), month.values());
        *flip = !*flip;
        // The flag alternates +1 and -1, so after each pair of runs the amount is back where it
        // started.
        bench::mustWork(dm.ADO_system.exec(QStringLiteral("UPDATE 现金日记帐 SET 借方 = 借方 + ? WHERE 编号 = ?"), {*flip ? 1 : -1, first}), dm.ADO_system);
    };
    ops.append({QStringLiteral("rebalance_month"),
                [&dm, month] {
                    // What "整理" does once confirmed: the rebalance, then the month's list again.
                    const cashbook::RebalanceResult r = cashbook::rebalanceMonth(dm.ADO_system, month);
                    // The list is reopened as the window would show it after confirming; its
                    // record count also feeds the sink.
                    cashbook::openMonth(dm.q_xjrjz, month);
                    sink = sink + r.changed + dm.q_xjrjz.recordCount();
                },
                [&dm, month] {
                    if (onServer(dm))
                        return rawServerRebalance(dm, month);
                    data::Handle *db = dm.ADO_system.handle();
                    // BEGIN IMMEDIATE takes the write lock at the start, matching a single write
                    // transaction around the rebalance.
                    sqlite3_exec(data::sqlite::rawOf(db), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
                    data::Statement st(db, cashbook::rebalanceSql());
                    const QVariantList v = month.values();
                    // The month's values are its first and last bounds, bound to the statement's
                    // two placeholders.
                    st.bind(1, v.at(0));
                    st.bind(2, v.at(1));
                    bench::mustWork(st.run(), st);
                    sink = sink + st.changes();
                    sqlite3_exec(data::sqlite::rawOf(db), "COMMIT", nullptr, nullptr, nullptr);
                },
                unbalance});

    ops.append({QStringLiteral("open_cash_journal"),
                [&dm, month] {
                    // The command: the month's list opened, the window shown with its first
                    // screen of rows and its footer (count and sums).
                    cashbook::TForm_xjrjz window;
                    // The window is built before the list is opened, and the list is closed after
                    // the window, so every run opens it afresh.
                    cashbook::openMonth(dm.q_xjrjz, month);
                    window.resize(1280, 800);
                    window.show();
                    paintFirstScreen(window);
                    // Reads the footer text so painting the footer's count and sums is part of the
                    // measured work.
                    sink = sink + window.grid()->footerText(3).size();
                    window.close();
                    dm.q_xjrjz.close();
                },
                [&dm, month] {
                    const QVariantList v = month.values();
                    if (onServer(dm)) {
                        PGconn *conn = serverConnection(dm);
                        // The count and sums the footer shows, then the first 40 rows in the
                        // grid's order.
                        pgraw::read(conn, QStringLiteral("select count(*), sum(借方), sum(贷方) from 现金日记帐 "
                                                         "where 日期 between $1 and $2"), v);
                        pgraw::read(conn, QStringLiteral("select * from 现金日记帐 where 日期 between $1 and $2 "
                                                         "order by 日期,编号 limit 40"), v);
                        return;
                    }
                    data::Handle *db = dm.ADO_system.handle();
                    data::Statement sums(db, QStringLiteral("select count(*), sum(借方), sum(贷方) from 现金日记帐 "
                                                            "where 日期 between ? and ?"));
                    sums.bind(1, v.at(0));
                    sums.bind(2, v.at(1));
                    sums.step();
                    sink = sink + sums.int64(0) + sums.int64(1);
                    data::Statement rows(db, QStringLiteral("select * from 现金日记帐 where 日期 between ? and ? "
                                                            "order by 日期,编号 limit 40"));
                    rows.bind(1, v.at(0));
                    rows.bind(2, v.at(1));
                    // Every returned row's text is touched so the rows are actually fetched and
                    // converted.
                    while (rows.step())
                        sink = sink + rows.text(3).size();
                },
                prepareMonth});

    // Entries the save adds are taken out again before the next run, so the month keeps its size.
    auto dropAdded = [&dm, prepareMonth] {
        prepareMonth();
        // The raw side inserts with the same voucher number, so this removes additions from both
        // sides.
        bench::mustWork(dm.ADO_system.exec(QStringLiteral("DELETE FROM 现金日记帐 WHERE 凭证号 = 'BENCH'")), dm.ADO_system);
    };
    ops.append({QStringLiteral("save_cash_entry"),
                [&dm, month] {
                    // "编辑" on the journal: the dialog adds one entry and saves it, returns, and
                    // the month is rebalanced and shown again.
                    // Questions answered Yes; the clock on the month's last day.
                    BenchUi ui(QDateTime(QDate(2011, 6, 30), QTime(17, 0)), true);
                    // Installed for this run only and cleared again below, so the dialog's
                    // questions get Yes and its clock reads the fixed moment.
                    platform::setUi(&ui);
                    ui.onModal = [](QDialog *d) {
                        // The dialog that bitbtn_editClick shows modally is taken to be the entry
                        // editor; the script fills one income entry and saves it.
                        auto *e = static_cast<cashbook::TForm_xjrjz_edit *>(d);
                        e->bitbtn_addClick();
                        e->DBEdit_pzh->setText(QStringLiteral("BENCH"));
                        e->DBComboBox_zy->setCurrentText(QStringLiteral("收入"));
                        e->DBEdit_mx->setText(QStringLiteral("场地租赁"));
                        // 1280.5 here matches 12805000 in the raw insert, one stored unit being a
                        // ten-thousandth.
                        e->DBEdit_jf->setText(QStringLiteral("1280.5"));
                        e->bitbtn_saveClick();
                        e->bitbtn_returnClick();
                    };
                    cashbook::openMonth(dm.q_xjrjz, month);
                    cashbook::TForm_xjrjz window;
                    // showModal runs the script and closes the dialog, then the edit handler goes
                    // on to rebalance and reshow the month.
                    window.bitbtn_editClick();
                    sink = sink + dm.q_xjrjz.recordCount();
                    platform::setUi(nullptr);
                    dm.q_xjrjz.close();
                },
                [&dm, month] {
                    const QString insert = QStringLiteral("insert into 现金日记帐 (日期, 凭证号, 摘要, 明细, 借方, 余额, 操作员, 操作日期) "
                                                          "values ('2011-06-30 00:00:00', 'BENCH', '收入', '场地租赁', 12805000, 0, "
                                                          "'系统管理员', '2011-06-30 17:00:00')");
                    if (onServer(dm)) {
                        // On the server the insert runs on its own, then the rebalance runs in its
                        // own transaction.
                        pgraw::run(serverConnection(dm), insert);
                        return rawServerRebalance(dm, month);
                    }
                    data::Handle *db = dm.ADO_system.handle();
                    // The insert runs outside the transaction; only the rebalance is wrapped in
                    // BEGIN IMMEDIATE and COMMIT.
                    data::Statement ins(db, insert);
                    bench::mustWork(ins.run(), ins);
                    sqlite3_exec(data::sqlite::rawOf(db), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
                    data::Statement st(db, cashbook::rebalanceSql());
                    const QVariantList v = month.values();
                    st.bind(1, v.at(0));
                    st.bind(2, v.at(1));
                    bench::mustWork(st.run(), st);
                    sink = sink + st.changes();
                    sqlite3_exec(data::sqlite::rawOf(db), "COMMIT", nullptr, nullptr, nullptr);
                },
                dropAdded});
    return ops;
}

} // namespace bench
