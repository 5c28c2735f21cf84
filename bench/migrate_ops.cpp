#include "migrate_ops.h"

#include "data/postgres/pg_migrate.h"
#include "data/postgres/pg_schema.h"
#include "data/schema.h"
#include "data/sqlite/sqlite_handle.h"
#include "data/statement.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTextStream>
#include <QUrl>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace bench {

namespace {

// The connection's parameters by keyword, as libpq reads its text.
QHash<QString, QString> parameters(const QString &conninfo)
{
    // Only keywords with a non-empty value are kept. If libpq cannot parse the text, the run stops
    // with its message.
    QHash<QString, QString> out;
    char *message = nullptr;
    PQconninfoOption *options = PQconninfoParse(conninfo.toUtf8().constData(), &message);
    if (!options)
        qFatal("migrate_100k: %s", message);
    // libpq's option array ends at the entry whose keyword is null.
    for (PQconninfoOption *o = options; o->keyword; ++o)
        if (o->val && *o->val)
            out.insert(QString::fromLatin1(o->keyword), QString::fromUtf8(o->val));
    PQconninfoFree(options);
    return out;
}

// Each value is single-quoted, and any backslash or quote inside it is escaped with a backslash,
// as libpq's keyword syntax requires. For example, a'b becomes 'a\'b'. Because the pairs are
// keyword=value, the order they come out of the hash does not matter.
QString keywordText(const QHash<QString, QString> &p)
{
    QStringList pairs;
    for (auto it = p.begin(); it != p.end(); ++it)
        pairs << it.key() + QLatin1Char('=') + QLatin1Char('\'') + QString(it.value()).replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'")) + QLatin1Char('\'');
    return pairs.join(QLatin1Char(' '));
}

// The server of the benchmark with another database named.
QString withDatabase(const QString &conninfo, const QString &name)
{
    QHash<QString, QString> p = parameters(conninfo);
    p.insert(QStringLiteral("dbname"), name);
    return keywordText(p);
}

// The same database in the address form pgloader reads (a socket folder as unix:PATH).
QString pgloaderAddress(const QString &conninfo)
{
    const QHash<QString, QString> p = parameters(conninfo);
    const QString host = p.value(QStringLiteral("host"), QStringLiteral("localhost"));
    QString address = QStringLiteral("postgresql://");
    if (p.contains(QStringLiteral("user")))
        address += QString::fromLatin1(QUrl::toPercentEncoding(p.value(QStringLiteral("user")))) + QLatin1Char('@');
    address += host.startsWith(QLatin1Char('/')) ? QStringLiteral("unix:") + host : host;
    address += QLatin1Char(':') + p.value(QStringLiteral("port"), QStringLiteral("5432"));
    address += QLatin1Char('/') + p.value(QStringLiteral("dbname"));
    return address;
}

void adminRun(const QString &server, const QString &sql)
{
    // Connects to the "postgres" database, because PostgreSQL refuses to drop the database a
    // session is connected to. Any status other than COMMAND_OK stops the run.
    PGconn *conn = PQconnectdb(withDatabase(server, QStringLiteral("postgres")).toUtf8().constData());
    PGresult *r = PQexec(conn, sql.toUtf8().constData());
    if (PQresultStatus(r) != PGRES_COMMAND_OK)
        qFatal("migrate_100k: %s", PQerrorMessage(conn));
    PQclear(r);
    PQfinish(conn);
}

// Every table's rows in the file.
QHash<QString, qint64> fileCounts(const QString &file)
{
    QHash<QString, qint64> out;
    sqlite3 *raw = nullptr;
    // The file is only read, never changed. Tables come from the program's own schema list.
    sqlite3_open_v2(QFile::encodeName(file).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    {
        data::sqlite::SqliteHandle handle(raw, false);
        for (const data::TableDef &def : data::tables()) {
            // The scratch runs' table stays behind (its rows belong to no seat of the server),
            // and on the server it is a view that only a seat's own session reads.
            if (data::postgres::isSeatScratch(def.name))
                continue;
            data::Statement st(&handle, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(def.name));
            // A failed count is recorded as -1.
            out.insert(def.name, st.step() ? st.int64(0) : -1);
        }
    }
    sqlite3_close(raw);
    return out;
}

// Stops the run unless every table of the file has its rows in the server database.
void checkRows(const QString &conninfo, const QHash<QString, qint64> &expected, const char *who)
{
    PGconn *conn = PQconnectdb(conninfo.toUtf8().constData());
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        PGresult *r = PQexec(conn, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(it.key()).toUtf8().constData());
        // A failed query gives -1, which no real count matches.
        const qint64 rows = PQresultStatus(r) == PGRES_TUPLES_OK ? QByteArray(PQgetvalue(r, 0, 0)).toLongLong() : -1;
        PQclear(r);
        if (rows != it.value())
            qFatal("migrate_100k: after %s the server has %lld rows of %s, the file %lld", who, rows,
                   qPrintable(it.key()), it.value());
    }
    PQfinish(conn);
}

} // namespace

QVector<Operation> migrateOperations(const QString &file, const QString &server)
{
    // The name defaults to rotaf_migrate when the connection text names no database.
    const QString target = parameters(server).value(QStringLiteral("dbname"), QStringLiteral("rotaf")) + QStringLiteral("_migrate");
    const QString conninfo = withDatabase(server, target);
    // Shared by the closures, so the file is counted only on the first call and the counts are
    // kept for every later check.
    auto expected = std::make_shared<QHash<QString, qint64>>();
    QVector<Operation> ops;
    ops.append({QStringLiteral("migrate_100k"),
                [file, conninfo] {
                    const data::postgres::MigrationOutcome out = data::postgres::migrateFile(file, conninfo, false);
                    if (!out.ok)
                        qFatal("migrate_100k: %s", qPrintable(out.error));
                },
                [file, conninfo] {
                    QProcess loader;
                    loader.setProcessChannelMode(QProcess::MergedChannels);
                    // pgloader is looked up on PATH and given no time limit. On a non-zero exit,
                    // its merged output goes into the fatal message.
                    loader.start(QStringLiteral("pgloader"), {QStringLiteral("--quiet"), file, pgloaderAddress(conninfo)});
                    if (!loader.waitForFinished(-1) || loader.exitCode() != 0)
                        qFatal("pgloader failed: %s", loader.readAll().constData());
                },
                [server, target, file, expected] {
                    if (expected->isEmpty())
                        *expected = fileCounts(file);
                    adminRun(server, QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(target));
                    adminRun(server, QStringLiteral("CREATE DATABASE \"%1\"").arg(target));
                },
                [conninfo, expected] { checkRows(conninfo, *expected, "the run"); }});
    return ops;
}

} // namespace bench
