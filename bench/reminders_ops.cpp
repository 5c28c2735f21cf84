#include "reminders_ops.h"

#include "data/dm.h"
#include "data/statement.h"
#include "listwin/db_grid.h"
#include "reminders/reminder_scan.h"

#include <QCoreApplication>
#include <QTableView>

#include <sqlite3.h>
#include <memory>

namespace bench {

namespace {

volatile qint64 sink = 0;

// The middle of the generated dates: about half of them are due or past.
const QDate kToday(2027, 7, 1);

struct ScanGrid {
    std::unique_ptr<listwin::DbGrid> grid;
    explicit ScanGrid(data::TDm1 &dm)
        : grid(std::make_unique<listwin::DbGrid>())
    {
        using listwin::GridColumn;
        grid->setDataSource(&dm.ds_tongyong);
        grid->setColumns({GridColumn::of(QStringLiteral("texta"), 90), GridColumn::of(QStringLiteral("textc"), 90),
                          GridColumn::of(QStringLiteral("textd"), 90), GridColumn::of(QStringLiteral("datea"), 100),
                          GridColumn::of(QStringLiteral("textb"), 100), GridColumn::of(QStringLiteral("texte"), 200),
                          GridColumn::of(QStringLiteral("textf"), 110), GridColumn::of(QStringLiteral("textg"), 80)});
        grid->resize(1280, 800);
        grid->show();
    }
};

// The scan as one would write it by hand: the members in name order into a temporary
// table, the items into another, one insert that walks both by rowid, then the staff.
void rawScan(sqlite3 *db)
{
    const auto run = [db](const QString &sql) {
        data::Statement st(db, sql);
        st.run();
    };
    run(QStringLiteral("BEGIN IMMEDIATE"));
    run(QStringLiteral("DELETE FROM 通用"));
    run(QStringLiteral("CREATE TEMP TABLE raw_members AS SELECT 会员卡号 AS card, 会员姓名 AS name, 车牌号 AS plate, "
                       "会员联系地址 AS address, 会员联系电话 AS phone, 责任人 AS person, 养路费截止时间 AS d1, "
                       "车辆年审截止时间 AS d2, 保险截止时间 AS d3, 车船税截止时间 AS d4, 路桥票截止时间 AS d5, "
                       "驾证年审截止时间 AS d6, 出生日期 AS d7, 级别结束日期 AS d8, 驾驶证换证时间 AS d9, 交强险截止时间 AS d10 "
                       "FROM 会员资料 WHERE 客户类别 = '会员' AND 停用 = 0 ORDER BY 会员姓名 COLLATE PINYIN, id"));
    run(QStringLiteral("CREATE TEMP TABLE raw_items (k INTEGER PRIMARY KEY, label TEXT, upper TEXT)"));
    run(QStringLiteral("INSERT INTO raw_items SELECT id, 项目, strftime('%Y-%m-%d 00:00:00', '2027-07-01', (期限 + 1) || ' days') "
                       "FROM 提醒功能初始表 ORDER BY id LIMIT 10"));
    const QString birthday = QStringLiteral(
        "CASE WHEN %1 IS NULL OR %1 = '' THEN NULL WHEN substr(%1, 6, 5) = '02-29' THEN '2027-02-28 00:00:00' "
        "ELSE '2027' || substr(%1, 5, 6) || ' 00:00:00' END");
    run(QStringLiteral(
            "INSERT INTO 通用 (texta, textb, textc, textd, texte, textf, textg, datea) "
            "SELECT card, label, name, CASE WHEN k = 7 THEN NULL ELSE plate END, address, phone, person, d FROM "
            "(SELECT m.rowid AS pos, i.k AS k, i.label AS label, i.upper AS upper, card, name, plate, address, phone, person, "
            "CASE i.k WHEN 1 THEN d1 WHEN 2 THEN d2 WHEN 3 THEN d3 WHEN 4 THEN d4 WHEN 5 THEN d5 WHEN 6 THEN d6 "
            "WHEN 7 THEN %1 WHEN 8 THEN d8 WHEN 9 THEN d9 WHEN 10 THEN d10 END AS d FROM raw_members m CROSS JOIN raw_items i) "
            "WHERE d IS NOT NULL AND d <> '' AND d < upper AND (k <> 7 OR d >= '2027-07-01 00:00:00') ORDER BY pos, k")
            .arg(birthday.arg(QStringLiteral("d7"))));
    run(QStringLiteral("INSERT INTO 通用 (texta, textb, textc, datea) SELECT '公司员工', (SELECT label FROM raw_items "
                       "WHERE k = 7), name, t FROM (SELECT id, 员工姓名 AS name, %1 AS t FROM 公司员工) "
                       "WHERE t >= '2027-07-01 00:00:00' AND t < (SELECT upper FROM raw_items WHERE k = 7) ORDER BY name COLLATE PINYIN, id")
            .arg(birthday.arg(QStringLiteral("出生日期"))));
    run(QStringLiteral("DROP TABLE raw_members"));
    run(QStringLiteral("DROP TABLE raw_items"));
    run(QStringLiteral("COMMIT"));
    data::Statement first(db, QStringLiteral("SELECT * FROM 通用 ORDER BY id LIMIT 40"));
    while (first.step())
        for (int c = 0; c < first.columnCount(); ++c)
            sink = sink + first.text(c).size();
}

} // namespace

QVector<Operation> remindersOperations(data::TDm1 &dm)
{
    auto fixture = std::make_shared<ScanGrid>(dm);
    QVector<Operation> ops;
    ops.append({QStringLiteral("reminder_scan"),
                [&dm, fixture] {
                    const auto items = reminders::readReminderItems(dm);
                    reminders::runReminderScan(dm, items, {QString(), QString(), kToday});
                    fixture->grid->view()->viewport()->repaint();
                    QCoreApplication::processEvents();
                    sink = sink + dm.q_tongyong.recordCount();
                },
                [&dm] { rawScan(dm.ADO_system.handle()); }});
    return ops;
}

} // namespace bench
