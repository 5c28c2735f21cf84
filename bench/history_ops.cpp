#include "history_ops.h"
#include "must_work.h"
#include "server_raw.h"

#include "admin/atomic_file.h"
#include "admin/auto_backup.h"
#include "data/dm.h"
#include "data/history.h"
#include "data/sqlite/sqlite_handle.h"
#include "data/statement.h"
#include "history/history_query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

#include <sqlite3.h>

namespace bench {

namespace {

volatile qint64 sink = 0;

// The customer whose history the editor shows, and how many changes it has.
constexpr qint64 kHistoryCustomer = 4242;
constexpr int kCustomerChanges = 1000;
constexpr qint64 kHistoryRows = 1000000;

void run(data::Handle *db, const QString &sql, const QVariantList &values = {})
{
    data::Statement st(db, sql, values);
    bench::mustWork(st.ok() && st.run(), st);
}

// A sibling of the benchmark's database without the history's triggers: the same file and
// rows, so a save there is the same save without history. Made once and kept beside it.
QString fileWithoutHistory(const QString &database)
{
    const QString path = database + QStringLiteral(".nohistory");
    if (QFileInfo::exists(path))
        return path;
    sqlite3 *from = nullptr;
    sqlite3_open_v2(QFile::encodeName(database).constData(), &from, SQLITE_OPEN_READONLY, nullptr);
    QString error;
    const QString temp = admin::copyDatabaseToTemp(from, path, &error);
    sqlite3_close(from);
    if (temp.isEmpty() || !admin::replaceFile(temp, path, &error))
        qFatal("cannot copy the database: %s", qPrintable(error));
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    {
        data::sqlite::SqliteHandle handle(db, false);
        for (const QString &name : data::history::triggerNames())
            run(&handle, QStringLiteral("DROP TRIGGER \"%1\"").arg(name));
    }
    sqlite3_close(db);
    return path;
}

// One save of a customer as every editor ends it: three fields changed, posted.
int saveCount = 0;
void saveCustomer(data::Dataset &q)
{
    bench::mustWork(q.edit(), q);
    const int n = ++saveCount;
    bench::mustWork(q.setValue(QStringLiteral("会员联系电话"), QStringLiteral("139%1").arg(n, 8, 10, QLatin1Char('0'))), q);
    bench::mustWork(q.setValue(QStringLiteral("保险截止时间"), QDate(2027, 1, 1).addDays(n % 300)), q);
    bench::mustWork(q.setValue(QStringLiteral("备注"), QStringLiteral("第%1次回访").arg(n)), q);
    bench::mustWork(q.post(), q);
}

// A million history rows, a thousand of them the changes of one customer, made once.
void fillHistory(data::Handle *db)
{
    data::Statement count(db, QStringLiteral("SELECT count(*) FROM 修改记录"));
    if (count.step() && count.int64(0) >= kHistoryRows)
        return;
    run(db, QStringLiteral("BEGIN"));
    run(db, QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
                "INSERT INTO 修改记录 (时间, 操作员, 表名, 行号, 动作, 记录, 字段, 旧值, 新值) "
                "SELECT printf('2026-%02d-%02d %02d:%02d:00', 1 + i % 12, 1 + i % 28, 8 + i % 10, i % 60), '系统管理员', "
                "CASE WHEN i % 1000 = 0 THEN '会员资料' WHEN i % 3 = 0 THEN '服务明细表' ELSE '会员资料' END, "
                "CASE WHEN i % 1000 = 0 THEN ?2 ELSE 1 + (i * 7919) % 100000 END, '修改', '王伟', '会员联系电话', "
                "'1380000' || i, '1390000' || i FROM n"),
        {kHistoryRows, kHistoryCustomer});
    run(db, QStringLiteral("COMMIT"));
    run(db, QStringLiteral("ANALYZE 修改记录"));
}

} // namespace

QVector<Operation> historyOperations(data::TDm1 &dm)
{
    QVector<Operation> ops;
    auto folder = std::make_shared<QTemporaryDir>();
    const auto emptyFolder = [folder] {
        QDir dir(folder->path());
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
            dir.remove(name);
    };
    if (!onServer(dm)) {
        ops.append({QStringLiteral("auto_backup_100k"),
                    [&dm, folder] {
                        // The automatic copy: counted, copied, checked, renamed.
                        admin::AutoBackupSettings settings;
                        settings.folder = folder->path();
                        const admin::CopyOutcome out = admin::makeAutoCopy(dm.ADO_system.path(), settings, QDateTime::currentDateTime());
                        if (!out.ok)
                            qFatal("auto_backup_100k: %s", qPrintable(out.error));
                    },
                    [&dm, folder] {
                        // What `sqlite3 file ".backup copy"` does, then PRAGMA integrity_check on the copy.
                        const QByteArray copy = QFile::encodeName(folder->path() + QStringLiteral("/raw.db"));
                        sqlite3 *from = nullptr;
                        sqlite3 *to = nullptr;
                        sqlite3_open_v2(QFile::encodeName(dm.ADO_system.path()).constData(), &from, SQLITE_OPEN_READONLY, nullptr);
                        sqlite3_open_v2(copy.constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
                        sqlite3_backup *b = sqlite3_backup_init(to, "main", from, "main");
                        while (sqlite3_backup_step(b, 100) == SQLITE_OK) {
                        }
                        sqlite3_backup_finish(b);
                        sqlite3_close(from);
                        {
                            data::sqlite::SqliteHandle handle(to, false);
                            data::Statement check(&handle, QStringLiteral("PRAGMA integrity_check"));
                            if (!check.step() || check.text(0) != QLatin1String("ok"))
                                qFatal("auto_backup_100k: the raw copy did not check");
                        }
                        sqlite3_close(to);
                    },
                    emptyFolder});
    }

    auto plain = std::make_shared<std::unique_ptr<data::Connection>>();
    auto plainQuery = std::make_shared<std::unique_ptr<data::Dataset>>();
    const auto openOn = [](data::Dataset &q) {
        bench::mustWork(q.isActive() || data::TDm1::load(q, {QStringLiteral("select * from 会员资料 where id = ?")}, {kHistoryCustomer}), q);
    };
    if (onServer(dm)) {
        // On the server: the save through the data layer beside the one UPDATE of the three
        // fields by the row's key that libpq sends.
        ops.append({QStringLiteral("save_customer_audited"),
                    [&dm, openOn] {
                        openOn(dm.q_hyzlb);
                        saveCustomer(dm.q_hyzlb);
                    },
                    [&dm] {
                        const int n = ++saveCount;
                        pgraw::run(serverConnection(dm),
                                   QStringLiteral("UPDATE 会员资料 SET 会员联系电话 = $1, 保险截止时间 = $2, 备注 = $3 WHERE id = $4"),
                                   {QStringLiteral("139%1").arg(n, 8, 10, QLatin1Char('0')),
                                    QDate(2027, 1, 1).addDays(n % 300).toString(Qt::ISODate), QStringLiteral("第%1次回访").arg(n),
                                    kHistoryCustomer});
                    }});
        return ops;
    }
    ops.append({QStringLiteral("save_customer_audited"),
                [&dm, openOn] {
                    openOn(dm.q_hyzlb);
                    saveCustomer(dm.q_hyzlb);
                },
                [plainQuery, openOn] {
                    openOn(**plainQuery);
                    saveCustomer(**plainQuery);
                },
                [&dm, plain, plainQuery] {
                    if (*plain)
                        return;
                    *plain = std::make_unique<data::Connection>();
                    (*plain)->setPath(fileWithoutHistory(dm.ADO_system.path()));
                    bench::mustWork((*plain)->open(), **plain);
                    *plainQuery = std::make_unique<data::Dataset>(plain->get(), QStringLiteral("q_plain"));
                }});

    ops.append({QStringLiteral("history_customer"),
                [&dm] {
                    // The editor's "修改记录": the list over one customer's history, every row read.
                    const history::HistorySql sql = history::historySql({QStringLiteral("会员资料"), kHistoryCustomer, {}, {}, {}, {}});
                    data::Dataset &q = dm.q_search;
                    bench::mustWork(data::TDm1::load(q, sql.lines, sql.values), q);
                    for (q.first(); !q.eof(); q.next())
                        sink = sink + q.asString(QStringLiteral("新值")).size();
                    if (q.recordCount() < kCustomerChanges)
                        qFatal("history_customer: %d rows", q.recordCount());
                    q.close();
                },
                [&dm] {
                    data::Statement st(dm.ADO_system.handle(),
                                       QStringLiteral("SELECT * FROM 修改记录 WHERE 表名 = ? AND 行号 = ? ORDER BY id DESC"),
                                       {QStringLiteral("会员资料"), kHistoryCustomer});
                    while (st.step())
                        for (int c = 0; c < st.columnCount(); ++c)
                            sink = sink + st.text(c).size();
                },
                [&dm] { fillHistory(dm.ADO_system.handle()); }});
    return ops;
}

} // namespace bench
