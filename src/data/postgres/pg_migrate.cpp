#include "pg_migrate.h"
#include "pg_handle.h"
#include "pg_history.h"
#include "pg_open.h"
#include "pg_schema.h"
#include "data/schema.h"
#include "data/sort_keys.h"
#include "data/statement.h"
#include "data/sqlite/sqlite_handle.h"

#include <QCryptographicHash>
#include <QFile>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace data::postgres {

namespace {

QString quoted(const QString &name) { return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); }

// The columns that move: the row key and every field; the sort keys stay behind (the server
// orders by its collation).
QStringList columnsOf(const TableDef &def)
{
    QStringList cols;
    if (!def.field(def.keyField))
        cols << def.keyField;
    for (const FieldDef &f : def.fields)
        cols << f.name;
    return cols;
}

FieldType typeOf(const TableDef &def, const QString &column)
{
    const FieldDef *f = def.field(column);
    return f ? f->type : FieldType::Key;
}

// One value as both sides give it back, for the checksum: numbers of REAL columns in one
// form, everything else as its text.
QByteArray canonical(const Statement &st, int column, FieldType type)
{
    if (st.isNull(column))
        return QByteArrayLiteral("\\N");
    if (type == FieldType::Number)
        return QByteArray::number(st.value(column).toDouble(), 'g', 15);
    return st.text(column).toUtf8();
}

// COPY's text format: backslash, tab, newline and carriage return escaped; \N for NULL.
void appendCopyValue(QByteArray &line, const Statement &st, int column, FieldType type)
{
    if (st.isNull(column)) {
        line += "\\N";
        return;
    }
    const QByteArray text = type == FieldType::Number ? QByteArray::number(st.value(column).toDouble(), 'g', 17)
                                                      : st.text(column).toUtf8();
    for (const char c : text) {
        switch (c) {
        case '\\': line += "\\\\"; break;
        case '\t': line += "\\t"; break;
        case '\n': line += "\\n"; break;
        case '\r': line += "\\r"; break;
        default: line += c; break;
        }
    }
}

QString selectAll(const TableDef &def, const QStringList &cols)
{
    QStringList q;
    for (const QString &c : cols)
        q << quoted(c);
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(q.join(QLatin1Char(',')), quoted(def.name), quoted(def.keyField));
}

TableCheck checkOf(Handle *db, const TableDef &def, const QStringList &cols, QString *error)
{
    TableCheck check{def.name, 0, {}};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    Statement st(db, selectAll(def, cols));
    while (st.step()) {
        ++check.rows;
        for (int c = 0; c < cols.size(); ++c) {
            hash.addData(canonical(st, c, typeOf(def, cols.at(c))));
            hash.addData(QByteArrayView("\t", 1));
        }
        hash.addData(QByteArrayView("\n", 1));
    }
    if (!st.ok())
        *error = st.error();
    check.checksum = QString::fromLatin1(hash.result().toHex());
    return check;
}

bool copyTable(PGconn *conn, Handle *file, const TableDef &def, const QStringList &cols, QString *error)
{
    QStringList q;
    for (const QString &c : cols)
        q << quoted(c);
    PGresult *start = PQexec(conn, QStringLiteral("COPY %1 (%2) FROM STDIN").arg(quoted(def.name), q.join(QLatin1Char(','))).toUtf8().constData());
    const bool copying = PQresultStatus(start) == PGRES_COPY_IN;
    if (!copying)
        *error = QString::fromUtf8(PQresultErrorMessage(start)).trimmed();
    PQclear(start);
    if (!copying)
        return false;
    Statement st(file, selectAll(def, cols));
    QByteArray chunk;
    bool ok = true;
    while (ok && st.step()) {
        for (int c = 0; c < cols.size(); ++c) {
            if (c > 0)
                chunk += '\t';
            appendCopyValue(chunk, st, c, typeOf(def, cols.at(c)));
        }
        chunk += '\n';
        if (chunk.size() > (1 << 20)) {
            ok = PQputCopyData(conn, chunk.constData(), int(chunk.size())) == 1;
            chunk.clear();
        }
    }
    if (ok && !chunk.isEmpty())
        ok = PQputCopyData(conn, chunk.constData(), int(chunk.size())) == 1;
    if (!st.ok()) {
        *error = st.error();
        PQputCopyEnd(conn, "the file could not be read");
    } else {
        PQputCopyEnd(conn, nullptr);
    }
    bool done = ok && st.ok();
    while (PGresult *r = PQgetResult(conn)) {
        if (PQresultStatus(r) != PGRES_COMMAND_OK) {
            if (done || error->isEmpty())
                *error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
            done = false;
        }
        PQclear(r);
    }
    if (!done && error->isEmpty())
        *error = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    return done;
}

bool exec(Handle *db, const QString &sql, QString *error)
{
    Statement st(db, sql);
    if (st.ok() && st.run())
        return true;
    *error = st.error() + QStringLiteral(" in: ") + sql.left(100);
    return false;
}

} // namespace

MigrationOutcome migrateFile(const QString &file, const QString &conninfo, bool allowUnencrypted,
                             const std::function<void(const QString &table)> &progress)
{
    MigrationOutcome out;
    const FileCheck check = checkDatabaseFile(file);
    if (!check.ok()) {
        out.error = QStringLiteral("%1: %2").arg(file, check.detail);
        return out;
    }
    if (check.version != kSchemaVersion) {
        out.error = QStringLiteral("%1 has schema version %2; open it once with this program (which upgrades it to %3) "
                                   "before moving it")
                        .arg(file).arg(check.version).arg(kSchemaVersion);
        return out;
    }
    sqlite3 *raw = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        out.error = QString::fromUtf8(sqlite3_errmsg(raw));
        sqlite3_close(raw);
        return out;
    }
    sqlite3_busy_timeout(raw, 5000);
    {
        sqlite::SqliteHandle source(raw, false);
        OpenedServer server = connectServer(conninfo, allowUnencrypted);
        if (!server.handle) {
            out.error = server.detail;
        } else if (QString why; !isEmptyDatabase(server.handle.get(), &why)) {
            out.error = why + QStringLiteral("; nothing was written");
        } else {
            Handle *target = server.handle.get();
            PGconn *conn = static_cast<PgHandle *>(target)->raw();
            // One transaction on each side: the file's rows as of one moment, and on the
            // server all or nothing (its DDL is transactional too).
            bool ok = exec(&source, QStringLiteral("BEGIN"), &out.error) && exec(target, QStringLiteral("BEGIN"), &out.error);
            const QStringList schema = schemaStatements(false);
            for (const QString &sql : schema) {
                // The rows come from the file: the schema's own rows are left out.
                if (ok && !sql.startsWith(QLatin1String("INSERT")))
                    ok = exec(target, sql, &out.error);
            }
            for (const TableDef &def : tables()) {
                if (!ok)
                    break;
                if (progress)
                    progress(def.name);
                ok = copyTable(conn, &source, def, columnsOf(def), &out.error);
                if (!ok)
                    out.error = def.name + QStringLiteral(": ") + out.error;
            }
            for (const QString &sql : schema)
                if (ok && sql.startsWith(QLatin1String("INSERT")))
                    ok = exec(target, sql, &out.error);
            for (const QString &sql : keySequenceStatements())
                ok = ok && exec(target, sql, &out.error);
            // The file's rows came with their history: the triggers write what follows.
            for (const QString &sql : historyStatements())
                ok = ok && exec(target, sql, &out.error);
            // Every table read back from the server, as the file gives it.
            for (const TableDef &def : tables()) {
                if (!ok)
                    break;
                const QStringList cols = columnsOf(def);
                QString why;
                const TableCheck there = checkOf(target, def, cols, &why);
                const TableCheck here = checkOf(&source, def, cols, &why);
                if (!why.isEmpty() || there.rows != here.rows || there.checksum != here.checksum) {
                    ok = false;
                    out.error = why.isEmpty() ? QStringLiteral("%1: %2 rows in the file, %3 on the server, checksums %4 and %5")
                                                    .arg(def.name).arg(here.rows).arg(there.rows).arg(here.checksum, there.checksum)
                                              : why;
                } else {
                    out.tables << here;
                }
            }
            ok = ok && exec(target, QStringLiteral("COMMIT"), &out.error);
            if (!ok) {
                PQclear(PQexec(conn, "ROLLBACK"));
                out.tables.clear();
            }
            static_cast<void>(Statement(&source, QStringLiteral("ROLLBACK")).run());
            out.ok = ok;
        }
    }
    sqlite3_close(raw);
    return out;
}

} // namespace data::postgres
