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

#include <algorithm>
#include <QElapsedTimer>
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

// A REAL column's number as both sides compare it (each side prints doubles its own way).
QByteArray canonicalNumber(double value) { return QByteArray::number(value, 'g', 15); }

// COPY's text format, as the server writes it back too: backslash and the control characters
// it names escaped; \N for NULL.
void appendEscaped(QByteArray &out, const QByteArray &text)
{
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        default: out += c; break;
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

// The checksum of a table: SHA-256 over its rows in key order, each as a line of COPY's text
// format with REAL numbers in one form. The file's side is taken while its rows are copied,
// the server's from what COPY gives back.
class TableHash {
public:
    explicit TableHash(QVector<bool> numbers) : m_numbers(std::move(numbers)) {}

    // One row of COPY's text format (without its newline).
    void addLine(QByteArrayView line)
    {
        ++m_rows;
        qsizetype start = 0;
        for (qsizetype c = 0; c < m_numbers.size(); ++c) {
            qsizetype end = line.indexOf('\t', start);
            if (end < 0)
                end = line.size();
            addField(c, line.sliced(start, end - start));
            start = end + 1;
        }
        m_hash.addData(QByteArrayView("\n", 1));
    }
    void addField(qsizetype column, QByteArrayView text)
    {
        if (column > 0)
            m_hash.addData(QByteArrayView("\t", 1));
        if (m_numbers.at(column) && text != QByteArrayView("\\N"))
            m_hash.addData(canonicalNumber(text.toDouble()));
        else
            m_hash.addData(text);
    }
    void endRow()
    {
        ++m_rows;
        m_hash.addData(QByteArrayView("\n", 1));
    }
    TableCheck check(const QString &table) { return {table, m_rows, QString::fromLatin1(m_hash.result().toHex())}; }

private:
    QVector<bool> m_numbers;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    qint64 m_rows = 0;
};

QVector<bool> numberColumns(const TableDef &def, const QStringList &cols)
{
    QVector<bool> out;
    for (const QString &c : cols)
        out << (typeOf(def, c) == FieldType::Number);
    return out;
}

// The table as the server holds it now, read back through COPY.
TableCheck serverCheck(PGconn *conn, const TableDef &def, const QStringList &cols, QString *error)
{
    TableHash hash(numberColumns(def, cols));
    PGresult *start = PQexec(conn, QStringLiteral("COPY (%1) TO STDOUT").arg(selectAll(def, cols)).toUtf8().constData());
    const bool copying = PQresultStatus(start) == PGRES_COPY_OUT;
    if (!copying)
        *error = QString::fromUtf8(PQresultErrorMessage(start)).trimmed();
    PQclear(start);
    if (!copying)
        return {};
    char *line = nullptr;
    int length = 0;
    while ((length = PQgetCopyData(conn, &line, 0)) > 0) {
        hash.addLine(QByteArrayView(line, length > 0 && line[length - 1] == '\n' ? length - 1 : length));
        PQfreemem(line);
    }
    while (PGresult *r = PQgetResult(conn)) {
        if (PQresultStatus(r) != PGRES_COMMAND_OK && error->isEmpty())
            *error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        PQclear(r);
    }
    return hash.check(def.name);
}

// Copies a table of the file to the server and gives the file's side of its check.
bool copyTable(PGconn *conn, Handle *file, const TableDef &def, const QStringList &cols, TableCheck *fileSide,
               QString *error)
{
    QStringList q;
    for (const QString &c : cols)
        q << quoted(c);
    PGresult *start = PQexec(conn, QStringLiteral("COPY %1 (%2) FROM STDIN WITH (FREEZE)").arg(quoted(def.name), q.join(QLatin1Char(','))).toUtf8().constData());
    const bool copying = PQresultStatus(start) == PGRES_COPY_IN;
    if (!copying)
        *error = QString::fromUtf8(PQresultErrorMessage(start)).trimmed();
    PQclear(start);
    if (!copying)
        return false;
    const QVector<bool> numbers = numberColumns(def, cols);
    TableHash hash(numbers);
    Statement st(file, selectAll(def, cols));
    QByteArray chunk;
    QByteArray field;
    bool ok = true;
    while (ok && st.step()) {
        for (int c = 0; c < cols.size(); ++c) {
            if (c > 0)
                chunk += '\t';
            field.clear();
            if (st.isNull(c))
                field = QByteArrayLiteral("\\N");
            else if (numbers.at(c))
                field = QByteArray::number(st.value(c).toDouble(), 'g', 17);
            else
                appendEscaped(field, st.text(c).toUtf8());
            chunk += field;
            hash.addField(c, field);
        }
        chunk += '\n';
        hash.endRow();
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
    *fileSide = hash.check(def.name);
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
    QElapsedTimer clock;
    clock.start();
    const auto lap = [&out, &clock](const QString &phase) { out.phases << PhaseTime{phase, clock.restart()}; };
    const FileCheck check = checkDatabaseFile(file);
    lap(QStringLiteral("file check"));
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
        lap(QStringLiteral("connect"));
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
            // The tables are made in this transaction, so their rows go in frozen (no later
            // pass of the server over every row); each index is sorted in memory where the
            // server can spare it.
            ok = ok && exec(target, QStringLiteral("SET LOCAL maintenance_work_mem = '512MB'"), &out.error);
            // The statements over whole tables (the search index's fill, the read-back, the
            // key sequences) run once each: compiling them would cost more than it saves.
            ok = ok && exec(target, QStringLiteral("SET LOCAL jit = off"), &out.error);
            for (const QString &sql : tableStatements())
                ok = ok && exec(target, sql, &out.error);
            lap(QStringLiteral("schema"));
            // The rows first and the indexes after: each index is built once over its
            // table's rows instead of taking them one by one.
            // The scratch table holds the file's last result, of no seat of the server.
            QVector<TableCheck> fileSide;
            QVector<const TableDef *> copied;
            for (const TableDef &def : tables()) {
                if (!ok)
                    break;
                if (isSeatScratch(def.name))
                    continue;
                if (progress)
                    progress(def.name);
                TableCheck here;
                ok = copyTable(conn, &source, def, columnsOf(def), &here, &out.error);
                if (!ok)
                    out.error = def.name + QStringLiteral(": ") + out.error;
                fileSide << here;
                copied << &def;
                lap(QStringLiteral("copy ") + def.name);
            }
            // The unique keys first: a file holding a value twice that the server keeps unique
            // is told at once, not after every other index of a big club is built.
            QStringList indexes = indexStatements();
            std::stable_partition(indexes.begin(), indexes.end(),
                                  [](const QString &sql) { return sql.startsWith(QLatin1String("CREATE UNIQUE")); });
            // Only the steps that ran are timed: a failed move lists none after the one that
            // failed (and no commit).
            for (const QString &sql : indexes) {
                if (!ok)
                    break;
                const bool unique = sql.startsWith(QLatin1String("CREATE UNIQUE"));
                if (!exec(target, sql, &out.error)) {
                    ok = false;
                    if (unique)
                        out.error = QStringLiteral("the file holds a value more than once where the server keeps it unique "
                                                   "(member card and archive numbers, a plate per kind of customer, service "
                                                   "and complaint numbers, codes; without regard to case): correct it in "
                                                   "the file and move again; ")
                                    + out.error;
                }
                lap(QStringLiteral("index ") + sql.left(80).simplified());
            }
            for (const QString &sql : triggerStatements()) {
                if (!ok)
                    break;
                ok = exec(target, sql, &out.error);
                lap(QStringLiteral("trigger ") + sql.left(80).simplified());
            }
            if (ok) {
                ok = exec(target, versionStatement(), &out.error);
                for (const QString &sql : keySequenceStatements())
                    ok = ok && exec(target, sql, &out.error);
                lap(QStringLiteral("sequences"));
            }
            // Every table read back from the server, against the file's rows as copied.
            for (qsizetype i = 0; ok && i < fileSide.size(); ++i) {
                const TableDef &def = *copied.at(i);
                QString why;
                const TableCheck there = serverCheck(conn, def, columnsOf(def), &why);
                const TableCheck &here = fileSide.at(i);
                if (!why.isEmpty() || there.rows != here.rows || there.checksum != here.checksum) {
                    ok = false;
                    out.error = why.isEmpty() ? QStringLiteral("%1: %2 rows in the file, %3 on the server, checksums %4 and %5")
                                                    .arg(def.name).arg(here.rows).arg(there.rows).arg(here.checksum, there.checksum)
                                              : def.name + QStringLiteral(": ") + why;
                } else {
                    out.tables << here;
                }
                lap(QStringLiteral("check ") + def.name);
            }
            if (ok) {
                ok = exec(target, QStringLiteral("COMMIT"), &out.error);
                lap(QStringLiteral("commit"));
            }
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
