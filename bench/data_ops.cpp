#include "data_ops.h"
#include "data/sqlite/sqlite_handle.h"
#include "must_work.h"
#include "server_raw.h"

#include "data/collation.h"
#include "data/dm.h"
#include "data/ordering.h"
#include "data/schema.h"
#include "data/statement.h"
#include "data/upgrade.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace bench {

namespace {
volatile qint64 sink = 0;

void touch(const QString &s) { sink = sink + s.size(); }

QString version1Database;

// Every key of a statement, as a keyset dataset reads them when the ordering needs a sort.
void readKeys(data::Handle *db, const QString &sql)
{
    data::Statement st(db, QStringLiteral("SELECT id FROM (%1) AS k").arg(sql));
    qint64 n = 0;
    while (st.step())
        n += st.int64(0);
    sink = sink + n;
}

// The rows of a first screen: what a grid of the member list asks for.
constexpr int kScreenRows = 40;
// The member list's order on the server as the program writes it: missing names at the
// start, names that differ only in case lower case first (see PgHandle::orderTerm).
const QString kServerNameRising = QStringLiteral("会员姓名 NULLS FIRST, (会员姓名::text COLLATE \"PINYIN\") NULLS FIRST");
const QString kServerNameFalling = QStringLiteral("会员姓名 DESC NULLS LAST, (会员姓名::text COLLATE \"PINYIN\") DESC NULLS LAST");

void readScreen(data::Dataset &q)
{
    for (int row = 0; row < kScreenRows && row < q.recordCount(); ++row)
        for (int c = 0; c < q.fields().size(); ++c)
            touch(q.valueAt(row, c).toString());
}

// The same keys read by the engine's own client library.
void readRawKeys(data::TDm1 &dm, const QString &sql)
{
    if (onServer(dm))
        pgraw::read(serverConnection(dm), QStringLiteral("SELECT id FROM (%1) AS k").arg(sql), {}, 0);
    else
        readKeys(dm.ADO_system.handle(), sql);
}

QString scratchCopy() { return QDir::tempPath() + QStringLiteral("/rotaf-bench-upgrade.db"); }

// A version-1 file with the customers, services and complaints of the benchmark's database:
// the delivered version-1 file (the upgrade test's fixture) given the page size a new file
// has, its rows replaced by the benchmark's, column by column where both have the column.
// Made once beside the benchmark's database and kept for later runs.
QString makeVersion1Database(const QString &benchPath)
{
    const QString target = benchPath + QStringLiteral(".v1");
    if (QFile::exists(target))
        return target;
    const QString partial = target + QStringLiteral(".part");
    QFile::remove(partial);
    if (!QFile::copy(QStringLiteral(ROTAF_V1_FIXTURE), partial))
        qFatal("upgrade_v1_v2: cannot copy %s", ROTAF_V1_FIXTURE);
    QFile::setPermissions(partial, QFile::ReadOwner | QFile::WriteOwner);
    QTextStream(stderr) << "making a version-1 copy of " << benchPath << '\n';
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(partial).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    data::sqlite::SqliteHandle handle(db, false);
    const auto exec = [db](const QString &sql) {
        char *error = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK)
            qFatal("upgrade_v1_v2: %s (%s)", error, qPrintable(sql.left(200)));
    };
    const auto names = [&handle](const QString &sql) {
        QStringList out;
        data::Statement st(&handle, sql);
        while (st.step())
            out << st.text(0);
        bench::mustWork(st.ok(), st);
        return out;
    };
    exec(QStringLiteral("PRAGMA page_size = 4096; VACUUM"));
    data::Statement attach(&handle, QStringLiteral("ATTACH ? AS bench"));
    attach.bind(1, benchPath);
    bench::mustWork(attach.run(), attach);
    exec(QStringLiteral("BEGIN"));
    for (const QString &table : names(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table'"))) {
        const QString columnsOf = QStringLiteral("SELECT name FROM %1.pragma_table_info('%2')");
        const QStringList theirs = names(columnsOf.arg(QStringLiteral("bench"), table));
        if (theirs.isEmpty())
            continue;
        QStringList common;
        for (const QString &column : names(columnsOf.arg(QStringLiteral("main"), table)))
            if (theirs.contains(column))
                common << QLatin1Char('"') + column + QLatin1Char('"');
        const QString list = common.join(QLatin1Char(','));
        exec(QStringLiteral("DELETE FROM main.\"%1\"; INSERT INTO main.\"%1\" (%2) SELECT %2 FROM bench.\"%1\"")
                 .arg(table, list));
    }
    exec(QStringLiteral("COMMIT; DETACH bench"));
    sqlite3_close(db);
    if (!QFile::rename(partial, target))
        qFatal("upgrade_v1_v2: cannot name %s", qPrintable(target));
    return target;
}

void freshVersion1Copy()
{
    const QString target = scratchCopy();
    QFile::remove(target);
    QFile::remove(target + QStringLiteral(".lock"));
    for (const QString &old : QDir(QDir::tempPath()).entryList({QStringLiteral("rotaf-bench-upgrade.db.*.bak")}))
        QFile::remove(QDir::tempPath() + QLatin1Char('/') + old);
    QFile::copy(version1Database, target);
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
}

// A value of an upgrade statement as an SQL literal.
QString literal(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    if (v.typeId() == QMetaType::QString)
        return QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    return v.toString();
}

// The upgrade's statements as one plain SQL script, values written in: what a stock sqlite3
// would run, given the key function.
QByteArray upgradeScript()
{
    QStringList script{QStringLiteral("BEGIN")};
    for (const data::UpgradeStatement &s : data::upgradeSteps(1)) {
        QString sql = s.sql;
        for (const QVariant &value : s.values)
            sql.replace(sql.indexOf(QLatin1Char('?')), 1, literal(value));
        script << sql;
    }
    script << QStringLiteral("PRAGMA user_version = %1").arg(data::kSchemaVersion) << QStringLiteral("COMMIT");
    return script.join(QStringLiteral(";\n")).toUtf8();
}

} // namespace

void setVersion1Database(const QString &path) { version1Database = path; }

QVector<Operation> dataOperations(data::TDm1 &dm)
{
    QVector<Operation> ops;
    ops.append({QStringLiteral("open_database"),
                [&dm] {
                    // What start-up and the reconnection after a restore pay.
                    dm.ADO_system.close();
                    bench::mustWork(dm.ADO_system.open(), dm.ADO_system);
                },
                [&dm] {
                    if (onServer(dm)) {
                        // A connection, and the schema's version read as the program checks it.
                        PGconn *conn = PQconnectdb(dm.ADO_system.server().toUtf8().constData());
                        pgraw::read(conn, QStringLiteral("SELECT application_id, version FROM rotaf_schema"));
                        PQfinish(conn);
                        return;
                    }
                    sqlite3 *db = nullptr;
                    sqlite3_open_v2(dm.ADO_system.path().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
                    {
                        data::sqlite::SqliteHandle handle(db, false);
                        data::Statement st(&handle, QStringLiteral("select count(*) from sqlite_master"));
                        st.step();
                        sink = sink + st.int64(0);
                    }
                    sqlite3_close(db);
                },
                {}});
    ops.append({QStringLiteral("open_member_list"),
                [&dm] {
                    // Opening as the member list does, until its first screen can be painted
                    // and its footer shows the count.
                    data::Dataset &q = dm.q_hyzlb;
                    if (!data::TDm1::load(q, {QStringLiteral("select * from 会员资料 "), QStringLiteral("order by 会员姓名 DESC")}))
                        qFatal("open_member_list: %s", qPrintable(q.lastError()));
                    sink = sink + q.recordCount();
                    readScreen(q);
                    q.close();
                },
                [&dm] {
                    // The same result straight from SQLite: the first screen's rows in the
                    // same order, and the count.
                    if (onServer(dm)) {
                        PGconn *conn = serverConnection(dm);
                        pgraw::read(conn, QStringLiteral("select * from 会员资料 order by %1, id DESC limit $1").arg(kServerNameFalling),
                                    {kScreenRows});
                        pgraw::read(conn, QStringLiteral("select count(*) from 会员资料"));
                        return;
                    }
                    data::Handle *db = dm.ADO_system.handle();
                    data::Statement st(db, QStringLiteral("select * from 会员资料 order by 会员姓名_排序 DESC, id DESC limit ?"));
                    st.bind(1, kScreenRows);
                    while (st.step())
                        for (int c = 0; c < st.columnCount(); ++c)
                            touch(st.text(c));
                    data::Statement count(db, QStringLiteral("select count(*) from 会员资料"));
                    count.step();
                    sink = sink + count.int64(0);
                },
                {}});
    ops.append({QStringLiteral("last_member_list"),
                [&dm] {
                    // The navigator's "last" right after opening: every key up to the end.
                    data::Dataset &q = dm.q_hyzlb;
                    bench::mustWork(data::TDm1::load(q, {QStringLiteral("select * from 会员资料 "), QStringLiteral("order by 会员姓名 DESC")}), q);
                    q.last();
                    touch(q.asString(QStringLiteral("会员姓名")));
                    q.close();
                },
                [&dm] {
                    if (onServer(dm)) {
                        PGconn *conn = serverConnection(dm);
                        pgraw::read(conn, QStringLiteral("select id from 会员资料 order by %1, id DESC").arg(kServerNameFalling), {}, 0);
                        pgraw::read(conn, QStringLiteral("select * from 会员资料 order by %1, id limit 1").arg(kServerNameRising));
                        return;
                    }
                    data::Handle *db = dm.ADO_system.handle();
                    readKeys(db, QStringLiteral("select * from 会员资料 order by 会员姓名_排序 DESC, id DESC"));
                    data::Statement last(db, QStringLiteral("select * from 会员资料 order by 会员姓名_排序, id limit 1"));
                    if (last.step())
                        touch(last.text(4));
                },
                {}});
    ops.append({QStringLiteral("sort_member_list_pinyin"),
                [&dm] {
                    // The title-click sort by name and plate in pinyin order, keys only...
                    data::Handle *db = dm.ADO_system.handle();
                    readKeys(db, data::programOrdering(db, QStringLiteral("select * from 会员资料 ORDER BY 会员姓名, 车牌号")));
                },
                [&dm] {
                    // ...and the same sort by code point (on the server: in the columns' own
                    // pinyin collation).
                    readRawKeys(dm, QStringLiteral("select * from 会员资料 ORDER BY 会员姓名, 车牌号"));
                },
                {}});
    ops.append({QStringLiteral("sort_member_list_pinyin_nokey"),
                [&dm] {
                    // A column without a sort key: every comparison goes through the collation.
                    data::Handle *db = dm.ADO_system.handle();
                    readKeys(db, data::programOrdering(db, QStringLiteral("select * from 会员资料 ORDER BY 车主")));
                },
                [&dm] { readRawKeys(dm, QStringLiteral("select * from 会员资料 ORDER BY 车主")); },
                {}});
    if (onServer(dm))
        return ops;     // the upgrade of a file has no server form
    ops.append({QStringLiteral("upgrade_v1_v2"),
                [] {
                    // Opening a version-1 file: checked backup copy, then every step to the
                    // current version in one transaction.
                    data::Connection c;
                    c.setPath(scratchCopy());
                    bench::mustWork(c.open(), c);
                },
                [] {
                    // The same statements as a plain script in one transaction, with no copy.
                    static const QByteArray script = upgradeScript();
                    sqlite3 *db = nullptr;
                    sqlite3_open_v2(QFile::encodeName(scratchCopy()).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
                    data::collation::registerOn(db);
                    char *error = nullptr;
                    if (sqlite3_exec(db, script.constData(), nullptr, nullptr, &error) != SQLITE_OK)
                        qFatal("upgrade_v1_v2 raw: %s", error);
                    sqlite3_close(db);
                },
                [&dm] {
                    if (version1Database.isEmpty())
                        version1Database = makeVersion1Database(dm.ADO_system.path());
                    freshVersion1Copy();
                }});
    return ops;
}

} // namespace bench
