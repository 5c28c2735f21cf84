#include "reminders_ops.h"
#include "bench_ui.h"
#include "must_work.h"
#include "server_raw.h"

#include "data/dm.h"
#include "data/statement.h"
#include "listwin/db_grid.h"
#include "reminders/reminder_scan.h"

#include "app/mainform.h"
#include "app/wiring.h"
#include "operators/enter.h"
#include "platform/services.h"
#include "reminders/txgn.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QTableView>
#include <QTextStream>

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

// The scan as one would write it by hand on this schema: the items with their bounds into a
// temporary table (a birthday by its month and day, within this year), one insert that walks
// the active members in name order through the scan's index with the items inside, then the
// staff.
void rawScan(data::Handle *db)
{
    const auto run = [db](const QString &sql) {
        data::Statement st(db, sql);
        bench::mustWork(st.run(), st);
    };
    run(QStringLiteral("BEGIN IMMEDIATE"));
    run(QStringLiteral("DELETE FROM 通用"));
    run(QStringLiteral("CREATE TEMP TABLE raw_items (k INTEGER PRIMARY KEY, label TEXT, lower TEXT, upper TEXT)"));
    run(QStringLiteral("INSERT INTO raw_items SELECT id, 项目, CASE WHEN id = 7 THEN '07-01' END, CASE WHEN id = 7 "
                       "THEN strftime('%m-%d', '2027-07-01', 期限 || ' days') ELSE strftime('%Y-%m-%d 00:00:00', '2027-07-01', "
                       "(期限 + 1) || ' days') END FROM 提醒功能初始表 ORDER BY id LIMIT 10"));
    run(QStringLiteral("PRAGMA ignore_check_constraints = 1"));
    run(QStringLiteral(
        "INSERT INTO 通用 (texta, textb, textc, textd, texte, textf, textg, datea, numbera) "
        "SELECT 会员卡号, label, 会员姓名, CASE WHEN k = 7 THEN NULL ELSE 车牌号 END, 会员联系地址, 会员联系电话, 责任人, "
        "CASE k WHEN 1 THEN 养路费截止时间 WHEN 2 THEN 车辆年审截止时间 WHEN 3 THEN 保险截止时间 WHEN 4 THEN 车船税截止时间 "
        "WHEN 5 THEN 路桥票截止时间 WHEN 6 THEN 驾证年审截止时间 WHEN 7 THEN CASE WHEN substr(出生日期, 6, 5) = '02-29' "
        "THEN '2027-02-28 00:00:00' ELSE '2027' || substr(出生日期, 5, 6) || ' 00:00:00' END WHEN 8 THEN 级别结束日期 "
        "WHEN 9 THEN 驾驶证换证时间 WHEN 10 THEN 交强险截止时间 END, 会员资料.id "
        "FROM 会员资料 INDEXED BY 会员资料_提醒 CROSS JOIN raw_items WHERE 客户类别 = '会员' AND 停用 = 0 AND CASE k "
        "WHEN 1 THEN 养路费截止时间 <> '' AND 养路费截止时间 < upper WHEN 2 THEN 车辆年审截止时间 <> '' AND 车辆年审截止时间 < upper "
        "WHEN 3 THEN 保险截止时间 <> '' AND 保险截止时间 < upper WHEN 4 THEN 车船税截止时间 <> '' AND 车船税截止时间 < upper "
        "WHEN 5 THEN 路桥票截止时间 <> '' AND 路桥票截止时间 < upper WHEN 6 THEN 驾证年审截止时间 <> '' AND 驾证年审截止时间 < upper "
        "WHEN 7 THEN substr(出生日期, 6, 5) BETWEEN lower AND upper WHEN 8 THEN 级别结束日期 <> '' AND 级别结束日期 < upper "
        "WHEN 9 THEN 驾驶证换证时间 <> '' AND 驾驶证换证时间 < upper WHEN 10 THEN 交强险截止时间 <> '' AND 交强险截止时间 < upper END "
        "ORDER BY 会员姓名_排序, 会员资料.id, k"));
    run(QStringLiteral("PRAGMA ignore_check_constraints = 0"));
    run(QStringLiteral("INSERT INTO 通用 (texta, textb, textc, datea) SELECT '公司员工', (SELECT label FROM raw_items "
                       "WHERE k = 7), 员工姓名, CASE WHEN substr(出生日期, 6, 5) = '02-29' THEN '2027-02-28 00:00:00' "
                       "ELSE '2027' || substr(出生日期, 5, 6) || ' 00:00:00' END FROM 公司员工 "
                       "WHERE substr(出生日期, 6, 5) BETWEEN '07-01' AND (SELECT upper FROM raw_items WHERE k = 7) "
                       "ORDER BY 员工姓名 COLLATE PINYIN, id"));
    run(QStringLiteral("DROP TABLE raw_items"));
    run(QStringLiteral("COMMIT"));
    data::Statement first(db, QStringLiteral("SELECT * FROM 通用 ORDER BY id LIMIT 40"));
    while (first.step())
        for (int c = 0; c < first.columnCount(); ++c)
            sink = sink + first.text(c).size();
}

// The same scan in the server's own words: the dates compared as dates, a birthday by the
// month and day of its text.
void rawServerScan(PGconn *conn)
{
    QStringList dates;
    QStringList tests;
    const QStringList fields{QStringLiteral("养路费截止时间"), QStringLiteral("车辆年审截止时间"), QStringLiteral("保险截止时间"),
                             QStringLiteral("车船税截止时间"), QStringLiteral("路桥票截止时间"), QStringLiteral("驾证年审截止时间"),
                             QStringLiteral("出生日期"), QStringLiteral("级别结束日期"), QStringLiteral("驾驶证换证时间"),
                             QStringLiteral("交强险截止时间")};
    const QString birthday = QStringLiteral("CASE WHEN to_char(出生日期, 'MM-DD') = '02-29' THEN timestamp '2027-02-28' "
                                            "ELSE to_char(出生日期, '2027-MM-DD')::timestamp END");
    for (int k = 1; k <= fields.size(); ++k) {
        if (k == 7) {
            dates << QStringLiteral("WHEN 7 THEN ") + birthday;
            tests << QStringLiteral("WHEN 7 THEN to_char(出生日期, 'MM-DD') BETWEEN lower AND upper");
        } else {
            dates << QStringLiteral("WHEN %1 THEN %2").arg(k).arg(fields.at(k - 1));
            tests << QStringLiteral("WHEN %1 THEN %2 < due").arg(k).arg(fields.at(k - 1));
        }
    }
    pgraw::run(conn, QStringLiteral(
        "BEGIN; DELETE FROM 通用; "
        "CREATE TEMP TABLE raw_items (k integer PRIMARY KEY, label text, lower text, upper text, due timestamp); "
        "INSERT INTO raw_items SELECT id, 项目, CASE WHEN id = 7 THEN '07-01' END, "
        "CASE WHEN id = 7 THEN to_char(date '2027-07-01' + 期限::integer, 'MM-DD') END, "
        "CASE WHEN id <> 7 THEN date '2027-07-01' + (期限::integer + 1) END FROM 提醒功能初始表 ORDER BY id LIMIT 10; "
        "INSERT INTO 通用 (texta, textb, textc, textd, texte, textf, textg, datea, numbera) "
        "SELECT 会员卡号, label, 会员姓名, CASE WHEN k = 7 THEN NULL ELSE 车牌号 END, 会员联系地址, 会员联系电话, 责任人, "
        "CASE k %1 END, 会员资料.id FROM 会员资料 CROSS JOIN raw_items "
        "WHERE 客户类别 = '会员' AND 停用 = 0 AND CASE k %2 END ORDER BY 会员姓名 NULLS FIRST, "
        "(会员姓名::text COLLATE \"PINYIN\") NULLS FIRST, 会员资料.id, k; "
        "INSERT INTO 通用 (texta, textb, textc, datea) SELECT '公司员工', (SELECT label FROM raw_items WHERE k = 7), "
        "员工姓名, %3 FROM 公司员工 WHERE to_char(出生日期, 'MM-DD') BETWEEN '07-01' AND (SELECT upper FROM raw_items "
        "WHERE k = 7) ORDER BY 员工姓名 NULLS FIRST, (员工姓名::text COLLATE \"PINYIN\") NULLS FIRST, id; "
        "DROP TABLE raw_items; COMMIT")
                         .arg(dates.join(QLatin1Char(' ')), tests.join(QLatin1Char(' ')), birthday));
    pgraw::read(conn, QStringLiteral("SELECT * FROM 通用 ORDER BY id LIMIT 40"));
}

void rawScanOf(data::TDm1 &dm)
{
    if (onServer(dm))
        rawServerScan(serverConnection(dm));
    else
        rawScan(dm.ADO_system.handle());
}

// The program's start from the main window on: login, the automatic reminder over every item
// with its window, the main window painted. The window of the last run goes before the next.
// The login window is answered as the operator would (系统管理员, empty password, 确认); the
// reminder window is shown, its grid painted with the rows, and closed; a message means the
// start went wrong; the clock stands on the bench's day.
struct Startup {
    BenchUi ui{QDateTime(kToday, QTime(8, 0)), false};
    int reminderRows = -1;
    std::unique_ptr<app::TForm_main> window;

    Startup()
    {
        ui.printMessagesAs = QStringLiteral("login_to_main_window");
        ui.onModal = [this](QDialog *dialog) {
            if (auto *login = qobject_cast<operators::TForm_Enter *>(dialog)) {
                login->operatorList()->setCurrentIndex(login->operatorList()->findText(QStringLiteral("系统管理员")));
                login->ComboBox1Change(login->operatorList()->currentIndex());
                login->bitbtn_okClick();
            } else if (auto *reminder = qobject_cast<reminders::TForm_txgn *>(dialog)) {
                reminder->grid()->view()->viewport()->repaint();
                QCoreApplication::processEvents();
                reminderRows = reminder->dataset().recordCount();
            }
        };
    }
    Startup(const Startup &) = delete;      // the script points at this one
    Startup &operator=(const Startup &) = delete;

    void run()
    {
        platform::setUi(&ui);
        reminderRows = -1;
        window = std::make_unique<app::TForm_main>();
        app::wireCommands(*window);
        window->resize(1280, 800);
        window->show();
        window->StartupSequence();
        window->repaint();
        QCoreApplication::processEvents();
        platform::setUi(nullptr);
        if (window->programEnded() || reminderRows <= 0)
            QTextStream(stderr) << "login_to_main_window: no login or no reminder rows\n";
        sink = sink + reminderRows;
    }
};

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
                [&dm] { rawScanOf(dm); }});
    if (onServer(dm))
        return ops;     // the start-up opens the database of the settings: the file's run has it
    auto startup = std::make_shared<Startup>();
    ops.append({QStringLiteral("login_to_main_window"),
                [startup] { startup->run(); },
                [&dm] { rawScanOf(dm); },
                [&dm, startup] {
                    startup->window.reset();
                    bench::mustWork(dm.ADO_system.exec(QStringLiteral("UPDATE 公司信息 SET 自动提醒 = 1")), dm.ADO_system);
                }});
    return ops;
}

} // namespace bench
