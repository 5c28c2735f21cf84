#include "pg_handle.h"
#include "pg_listen.h"
#include "pg_schema.h"
#include "pg_search_index.h"
#include "data/statement.h"

#include "data/customer_search.h"
#include "data/schema.h"

#include <QRegularExpression>
#include <QUrl>
#include <QVarLengthArray>

#include <libpq-fe.h>

#include <optional>
#include <vector>

namespace data {

// SQLSTATE classes as the operator's kinds of failure.
DbError DbError::fromServer(const QString &state, const QString &detail)
{
    DbError e;
    e.state = state;
    e.detail = detail;
    if (state.isEmpty())
        e.kind = Kind::Other;
    else if (state == QLatin1String("40P01") || state == QLatin1String("55P03") || state == QLatin1String("40001")
             || state == QLatin1String("57014"))
        e.kind = Kind::Busy;
    else if (state == QLatin1String("53100"))
        e.kind = Kind::DiskFull;
    else if (state == QLatin1String("25006") || state == QLatin1String("42501"))
        e.kind = Kind::ReadOnly;
    else if (state.startsWith(QLatin1String("23")))
        e.kind = Kind::Constraint;
    else if (state.startsWith(QLatin1String("08")))
        e.kind = Kind::NotConnected;
    else
        e.kind = Kind::Other;
    return e;
}

namespace postgres {

namespace {

// The server's type oids the data layer reads other than as text.
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701,
              kNumeric = 1700;

DbError errorOf(const PGresult *result, PGconn *conn)
{
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char *message = result ? PQresultErrorMessage(result) : PQerrorMessage(conn);
    if (!message || !*message)
        message = PQerrorMessage(conn);
    DbError e = DbError::fromServer(QString::fromLatin1(state ? state : ""), QString::fromUtf8(message).trimmed());
    if (const char *constraint = result ? PQresultErrorField(result, PG_DIAG_CONSTRAINT_NAME) : nullptr)
        e.constraint = QString::fromUtf8(constraint);
    return e;
}

// Statements kept prepared per connection; the least recently used beyond them are let go
// (texts made anew for each run would otherwise pile up on the server).
constexpr int kKeptStatements = 256;

// A statement that may change the columns or types a kept statement returns.
bool changesSchema(const QByteArray &sql)
{
    static const QByteArrayView words[] = {"ALTER", "CREATE", "DROP", "DO"};
    const QByteArray trimmed = sql.trimmed();
    qsizetype end = 0;
    while (end < trimmed.size() && QChar::isLetter(uchar(trimmed.at(end))))
        ++end;
    const QByteArray first = trimmed.left(end).toUpper();
    for (QByteArrayView word : words)
        if (first == word)
            return true;
    return false;
}

// The failures of a kept statement that preparing it anew mends: its result changed shape
// ("cached plan must not change result type", after another seat changed a table), or the
// server no longer holds it.
bool staleStatement(const PGresult *result)
{
    const char *state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    return state && (qstrcmp(state, "0A000") == 0 || qstrcmp(state, "26000") == 0);
}

// Prepares a text on the server and describes its values and columns: both sent at once, one
// round trip where the two calls took two. results[0] is the preparation's, results[1] the
// description's (null where the connection failed).
void prepareAndDescribe(PGconn *conn, const QByteArray &name, const QByteArray &sql, PGresult *results[2])
{
    if (!PQenterPipelineMode(conn)) {
        results[0] = PQprepare(conn, name.constData(), sql.constData(), 0, nullptr);
        if (PQresultStatus(results[0]) == PGRES_COMMAND_OK)
            results[1] = PQdescribePrepared(conn, name.constData());
        return;
    }
    const bool sent = PQsendPrepare(conn, name.constData(), sql.constData(), 0, nullptr)
                      && PQsendDescribePrepared(conn, name.constData()) && PQpipelineSync(conn);
    // Each command's result ends with a null; the pipeline's end comes after both.
    int command = 0;
    while (sent && command <= 2) {
        PGresult *result = PQgetResult(conn);
        if (!result) {
            ++command;
            if (PQstatus(conn) == CONNECTION_BAD)
                break;
            continue;
        }
        const bool end = PQresultStatus(result) == PGRES_PIPELINE_SYNC;
        if (!end && command < 2 && !results[command])
            results[command] = result;
        else
            PQclear(result);
        if (end)
            break;
    }
    PQexitPipelineMode(conn);
}

class PgStatement : public StatementCore {
public:
    PgStatement(PgHandle *handle, QByteArray sql, std::shared_ptr<const PreparedStatement> prepared, QString insertTable)
        : m_handle(handle), m_sql(std::move(sql)), m_changesSchema(changesSchema(m_sql)), m_prepared(std::move(prepared)),
          m_description(m_prepared->description), m_insertTable(std::move(insertTable))
    {
        m_values.resize(PQnparams(m_description));
    }
    ~PgStatement() override { PQclear(m_result); }

    void bindNull(int index) override { set(index, std::nullopt, false); }
    void bindInt64(int index, qint64 value) override { set(index, QByteArray::number(value), false); }
    void bindDouble(int index, double value) override { set(index, QByteArray::number(value, 'g', 17), false); }
    void bindText(int index, QStringView value) override { set(index, value.toUtf8(), false); }
    void bindBlob(int index, QByteArrayView value) override { set(index, value.toByteArray(), true); }
    void bindColumn(int index, const StatementCore &from, int column) override
    {
        const auto &other = static_cast<const PgStatement &>(from);
        if (other.isNull(column))
            bindNull(index);
        else if (other.type(column) == kBytea)
            bindBlob(index, other.blob(column));
        else if (other.type(column) == kBool)
            bindInt64(index, other.int64(column));
        else
            set(index, QByteArray(PQgetvalue(other.m_result, other.m_row, column)), false);
    }

    Step step(DbError *error) override
    {
        if (!m_result) {
            m_result = execute();
            if (failed() && staleStatement(m_result)) {
                m_handle->forgetPrepared();
                // Outside a transaction the failed run changed nothing: it runs once more,
                // prepared anew. Inside one the transaction is lost; its next try prepares anew.
                DbError ignored;
                std::shared_ptr<const PreparedStatement> fresh;
                if (!m_handle->inTransaction())
                    fresh = m_handle->prepared(m_sql, &ignored);
                if (fresh && PQnparams(fresh->description) == int(m_values.size())) {
                    m_prepared = std::move(fresh);
                    m_description = m_prepared->description;
                    PQclear(m_result);
                    m_result = execute();
                }
            }
            if (failed()) {
                *error = errorOf(m_result, m_handle->raw());
                return Step::Failed;
            }
            m_handle->ran(m_changesSchema);
            m_row = -1;
            if (!m_insertTable.isEmpty())
                m_handle->insertedInto(m_insertTable);
            const char *tuples = PQcmdTuples(m_result);
            m_changes = tuples && *tuples ? atoi(tuples) : 0;
        }
        m_blobs.clear();
        if (++m_row < PQntuples(m_result)) {
            m_handle->countStep();
            return Step::Row;
        }
        return Step::Done;
    }
    void reset() override
    {
        PQclear(m_result);
        m_result = nullptr;
        m_row = -1;
        for (Value &v : m_values)
            v = Value();
    }

    int columnCount() const override { return PQnfields(m_description); }
    QString columnName(int column) const override { return QString::fromUtf8(PQfname(m_description, column)); }
    QString originTable(int column) const override { return origin(column).first; }
    QString originColumn(int column) const override { return origin(column).second; }
    StoredValue stored(int column) const override
    {
        StoredValue v;
        if (isNull(column))
            return v;
        switch (type(column)) {
        case kBool:
        case kInt2:
        case kInt4:
        case kInt8:
        case kOid:
            v.kind = StoredValue::Kind::Integer;
            v.integer = int64(column);
            break;
        case kFloat4:
        case kFloat8:
        case kNumeric:
            v.kind = StoredValue::Kind::Real;
            v.real = QByteArrayView(PQgetvalue(m_result, m_row, column)).toDouble();
            break;
        case kBytea:
            v.kind = StoredValue::Kind::Blob;
            v.bytes = blob(column);
            break;
        default:
            v.kind = StoredValue::Kind::Text;
            v.bytes = QByteArrayView(PQgetvalue(m_result, m_row, column), PQgetlength(m_result, m_row, column));
            break;
        }
        return v;
    }
    QString text(int column) const override
    {
        if (isNull(column))
            return {};
        if (type(column) == kBool)
            return QString::number(int64(column));
        if (type(column) == kBytea)
            return QString::fromUtf8(blob(column));
        return QString::fromUtf8(PQgetvalue(m_result, m_row, column), PQgetlength(m_result, m_row, column));
    }
    qint64 int64(int column) const override
    {
        if (isNull(column))
            return 0;
        const char *p = PQgetvalue(m_result, m_row, column);
        if (type(column) == kBool)
            return *p == 't' ? 1 : 0;
        bool ok = false;
        const qint64 n = QByteArrayView(p).toLongLong(&ok);
        return ok ? n : qint64(QByteArrayView(p).toDouble());
    }
    bool isNull(int column) const override
    {
        return !m_result || m_row < 0 || m_row >= PQntuples(m_result) || PQgetisnull(m_result, m_row, column);
    }
    int changes() const override { return m_changes; }
    // The server has the whole result in hand when the first row comes.
    bool orderedAtFirstRow() const override { return true; }
    qint64 rowsVisited() const override { return 0; }

private:
    struct Value {
        std::optional<QByteArray> value;
        bool binary = false;
    };
    PGresult *execute() const
    {
        QVarLengthArray<const char *, 16> values(m_values.size());
        QVarLengthArray<int, 16> lengths(m_values.size());
        QVarLengthArray<int, 16> formats(m_values.size());
        for (qsizetype i = 0; i < qsizetype(m_values.size()); ++i) {
            values[i] = m_values[i].value ? m_values[i].value->constData() : nullptr;
            lengths[i] = m_values[i].value ? int(m_values[i].value->size()) : 0;
            formats[i] = m_values[i].binary ? 1 : 0;
        }
        return PQexecPrepared(m_handle->raw(), m_prepared->name.constData(), int(m_values.size()), values.data(),
                              lengths.data(), formats.data(), 0);
    }
    bool failed() const
    {
        const ExecStatusType status = PQresultStatus(m_result);
        return status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK;
    }
    void set(int index, std::optional<QByteArray> value, bool binary)
    {
        if (index < 1 || index > int(m_values.size()))
            return;
        m_values[size_t(index - 1)] = Value{std::move(value), binary};
    }
    Oid type(int column) const { return PQftype(m_description, column); }
    QByteArrayView blob(int column) const
    {
        auto it = m_blobs.find(column);
        if (it == m_blobs.end()) {
            size_t length = 0;
            unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(PQgetvalue(m_result, m_row, column)), &length);
            it = m_blobs.insert(column, QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(length)));
            PQfreemem(bytes);
        }
        return *it;
    }
    QPair<QString, QString> origin(int column) const
    {
        const Oid table = PQftable(m_description, column);
        if (table == InvalidOid)
            return {};
        return m_handle->origin(table, PQftablecol(m_description, column));
    }

    PgHandle *m_handle;
    QByteArray m_sql;
    bool m_changesSchema;
    std::shared_ptr<const PreparedStatement> m_prepared;
    PGresult *m_description;
    PGresult *m_result = nullptr;
    int m_row = -1;
    int m_changes = 0;
    std::vector<Value> m_values;
    mutable QHash<int, QByteArray> m_blobs;
    QString m_insertTable;
};

// The table of the schema an INSERT writes into, or empty text for any other statement.
QString insertTarget(const QString &sql)
{
    static const QRegularExpression insert(QStringLiteral("^\\s*INSERT\\s+INTO\\s+(?:\"([^\"]+)\"|([^\\s(]+))"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = insert.match(sql);
    if (!m.hasMatch())
        return {};
    const TableDef *def = findTable(m.captured(1).isEmpty() ? m.captured(2) : m.captured(1));
    return def ? def->name : QString();
}

} // namespace

PgHandle *serverOf(Handle *handle)
{
    return handle && handle->engine() == Engine::Postgres ? static_cast<PgHandle *>(handle) : nullptr;
}

QString serverPlaceholders(const QString &sql)
{
    QString out;
    out.reserve(sql.size() + 16);
    int next = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = sql.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? sql.size() : end + 1;
            out += QStringView(sql).mid(i, stop - i);
            i = stop - 1;
        } else if (c == QLatin1Char('-') && i + 1 < sql.size() && sql.at(i + 1) == QLatin1Char('-')) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            const qsizetype stop = end < 0 ? sql.size() : end;
            out += QStringView(sql).mid(i, stop - i);
            i = stop - 1;
        } else if (c == QLatin1Char('?')) {
            qsizetype j = i + 1;
            while (j < sql.size() && sql.at(j).isDigit())
                ++j;
            if (j > i + 1) {
                out += QLatin1Char('$');
                out += QStringView(sql).mid(i + 1, j - i - 1);
                i = j - 1;
            } else {
                out += QLatin1Char('$');
                out += QString::number(++next);
            }
        } else {
            out += c;
        }
    }
    return out;
}

PgHandle::PgHandle(PGconn *conn, const QString &conninfo)
    : m_conn(conn), m_conninfo(conninfo)
{
}

PgHandle::~PgHandle() { PQfinish(m_conn); }

std::unique_ptr<PgHandle> PgHandle::openConnection(const QString &conninfo, DbError *error)
{
    PGconn *conn = PQconnectdb(conninfo.toUtf8().constData());
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        *error = DbError::fromServer(QStringLiteral("08001"), QString::fromUtf8(PQerrorMessage(conn)).trimmed());
        PQfinish(conn);
        return nullptr;
    }
    // The values as the data layer reads them: UTF-8, dates as 'yyyy-MM-dd HH:mm:ss'.
    QByteArray settings = "SET client_encoding = 'UTF8'; SET DateStyle = 'ISO, YMD'; SET lock_timeout = 5000; "
                          "SET client_min_messages = warning";
    // A kept statement is planned for the values of each run, as a statement prepared for that
    // run alone was (servers before 12 always do so for a statement's first five runs).
    if (PQserverVersion(conn) >= 120000)
        settings += "; SET plan_cache_mode = force_custom_plan";
    // No statement is compiled to machine code: the program's statements run for a second or
    // two at most, and compiling one of them (a count, the reminder scan) took the server a
    // fixed 150 to 650 ms, often more than running it.
    if (PQserverVersion(conn) >= 110000)
        settings += "; SET jit = off";
    PGresult *set = PQexec(conn, settings.constData());
    const bool ok = PQresultStatus(set) == PGRES_COMMAND_OK;
    if (!ok)
        *error = errorOf(set, conn);
    PQclear(set);
    if (!ok) {
        PQfinish(conn);
        return nullptr;
    }
    return std::unique_ptr<PgHandle>(new PgHandle(conn, conninfo));
}

std::unique_ptr<PgHandle> PgHandle::connect(const QString &conninfo, DbError *error)
{
    std::unique_ptr<PgHandle> handle = openConnection(conninfo, error);
    // A seat of its own, named by the connection's process and its start on the server; the
    // scratch rows of seats whose connection has gone are let go.
    const QByteArray liveSeat = "pid || '.' || floor(extract(epoch FROM backend_start))::bigint";
    const QByteArray seat = "SELECT " + liveSeat + " FROM pg_stat_activity WHERE pid = pg_backend_pid()";
    if (!handle || !handle->setSeat(seat, {}, error))
        return nullptr;
    const QByteArray scratch(kSeatScratchTable);
    const QByteArray leave = "DO $$BEGIN IF to_regclass('" + scratch + "') IS NOT NULL THEN DELETE FROM " + scratch
                             + " WHERE seat NOT IN (SELECT " + liveSeat + " FROM pg_stat_activity); END IF; END$$";
    PQclear(PQexec(handle->m_conn, leave.constData()));
    return handle;
}

bool PgHandle::setSeat(const QByteArray &select, const QByteArray &value, DbError *error)
{
    const QByteArray sql = "SELECT set_config('" + QByteArray(kSeatSetting) + "', (" + select + "), false)";
    const char *values[] = {value.constData()};
    PGresult *r = PQexecParams(m_conn, sql.constData(), value.isNull() ? 0 : 1, nullptr, values, nullptr, nullptr, 0);
    const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 && !PQgetisnull(r, 0, 0);
    if (ok)
        m_seat = QByteArray(PQgetvalue(r, 0, 0));
    else
        *error = PQresultStatus(r) == PGRES_TUPLES_OK ? DbError::own(DbError::Kind::Other, QStringLiteral("no seat"))
                                                      : errorOf(r, m_conn);
    PQclear(r);
    return ok;
}

PreparedStatement::~PreparedStatement() { PQclear(description); }

std::unique_ptr<StatementCore> PgHandle::prepare(const QString &sql, DbError *error)
{
    QByteArray text = serverPlaceholders(sql).toUtf8();
    std::shared_ptr<const PreparedStatement> statement = prepared(text, error);
    if (!statement)
        return nullptr;
    return std::make_unique<PgStatement>(this, std::move(text), std::move(statement), insertTarget(sql));
}

std::shared_ptr<const PreparedStatement> PgHandle::prepared(const QByteArray &sql, DbError *error)
{
    ran(false);
    const auto found = m_kept.find(sql);
    if (found != m_kept.end()) {
        found->lastUse = ++m_uses;
        return found->statement;
    }
    if (m_kept.size() >= kKeptStatements) {
        auto oldest = m_kept.begin();
        for (auto it = m_kept.begin(); it != m_kept.end(); ++it)
            if (it->lastUse < oldest->lastUse)
                oldest = it;
        forget(oldest.key());
    }
    letGoOfForgotten();
    auto statement = std::make_shared<PreparedStatement>();
    statement->name = "rotaf_" + QByteArray::number(nextStatementNumber());
    PGresult *results[2] = {nullptr, nullptr};
    prepareAndDescribe(m_conn, statement->name, sql, results);
    const bool prepared = PQresultStatus(results[0]) == PGRES_COMMAND_OK;
    if (!prepared || PQresultStatus(results[1]) != PGRES_COMMAND_OK) {
        *error = errorOf(prepared ? results[1] : results[0], m_conn);
        PQclear(results[0]);
        PQclear(results[1]);
        // Prepared but not described: the server lets it go with the next forgotten ones.
        if (prepared)
            m_forgotten.emplace_back(statement->name, std::weak_ptr<PreparedStatement>());
        return nullptr;
    }
    PQclear(results[0]);
    statement->description = results[1];
    m_kept.insert(sql, Kept{statement, ++m_uses});
    return statement;
}

void PgHandle::ran(bool changedSchema)
{
    if (changedSchema) {
        forgetPrepared();
        m_schemaChanging = inTransaction();
    } else if (m_schemaChanging && !inTransaction()) {
        forgetPrepared();
        m_schemaChanging = false;
    }
}

void PgHandle::forgetPrepared()
{
    m_wholeSorts.clear();
    for (auto it = m_kept.begin(); it != m_kept.end(); ++it)
        m_forgotten.emplace_back(it->statement->name, it->statement);
    m_kept.clear();
}

void PgHandle::forget(const QByteArray &sql)
{
    const auto found = m_kept.constFind(sql);
    if (found == m_kept.constEnd())
        return;
    m_forgotten.emplace_back(found->statement->name, found->statement);
    m_kept.erase(found);
}

// The server lets go of the forgotten statements no statement of the program still runs, in
// one round trip; only outside a transaction, where a failure cannot cost the transaction.
void PgHandle::letGoOfForgotten()
{
    if (m_forgotten.empty() || PQtransactionStatus(m_conn) != PQTRANS_IDLE)
        return;
    QByteArray sql;
    std::vector<std::pair<QByteArray, std::weak_ptr<PreparedStatement>>> inUse;
    for (auto &entry : m_forgotten) {
        if (entry.second.expired())
            sql += "DEALLOCATE \"" + entry.first + "\";";
        else
            inUse.push_back(std::move(entry));
    }
    m_forgotten = std::move(inUse);
    if (!sql.isEmpty())
        PQclear(PQexec(m_conn, sql.constData()));
}

QString PgHandle::daysBetween(const QString &fromDay, const QString &toDay) const
{
    return QStringLiteral("(CAST(%2 AS date) - CAST(%1 AS date))").arg(fromDay, toDay);
}

QString PgHandle::integersOfJson(const QString &placeholder) const
{
    return QStringLiteral("SELECT CAST(j.value AS bigint) FROM json_array_elements_text(CAST(%1 AS json)) AS j(value)")
        .arg(placeholder);
}

// The key column's sequence does not see keys written into the column.
bool PgHandle::keysGiven(const QString &table, const QString &keyColumn, DbError *error)
{
    const auto quoted = [](const QString &name) { return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); };
    auto st = prepare(QStringLiteral("SELECT setval(pg_get_serial_sequence(?1, ?2), coalesce(max(%1), 0) + 1, false) FROM %2")
                          .arg(quoted(keyColumn), quoted(table)),
                      error);
    if (!st)
        return false;
    st->bindText(1, quoted(table));
    st->bindText(2, keyColumn);
    return st->step(error) != StatementCore::Step::Failed;
}

bool PgHandle::inTransaction() const { return PQtransactionStatus(m_conn) != PQTRANS_IDLE; }

qint64 PgHandle::lastInsertKey()
{
    // lastval() would give the history's key: its trigger inserts after the row.
    const TableDef *def = findTable(m_lastInsertTable);
    if (def) {
        const QByteArray table = ('"' + QString(def->name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + '"').toUtf8();
        const QByteArray key = def->keyField.toUtf8();
        const char *values[] = {table.constData(), key.constData()};
        PGresult *r = PQexecParams(m_conn, "SELECT currval(pg_get_serial_sequence($1, $2))", 2, nullptr, values, nullptr, nullptr, 0);
        const qint64 k = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 ? QByteArray(PQgetvalue(r, 0, 0)).toLongLong() : -1;
        PQclear(r);
        if (k >= 0)
            return k;
    }
    PGresult *r = PQexec(m_conn, "SELECT lastval()");
    const qint64 key = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 ? QByteArray(PQgetvalue(r, 0, 0)).toLongLong() : -1;
    PQclear(r);
    return key;
}

void PgHandle::setBusyTimeout(int ms)
{
    m_busyTimeoutMs = ms;
    // 0 is "no limit" to the server; the data layer's 0 is "do not wait".
    PQclear(PQexec(m_conn, QByteArray("SET lock_timeout = " + QByteArray::number(ms > 0 ? ms : 1)).constData()));
}

// Every text column is declared in the pinyin collation: an ordering by a column keeps it
// bare, so the key set's seeks compare the way the ordering sorts.
QString PgHandle::textOrder() const { return {}; }

QString PgHandle::orderTerm(const QString &expression, bool descending, bool text) const
{
    const QString direction = descending ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" NULLS FIRST");
    if (!text)
        return expression + direction;
    return expression + direction + QStringLiteral(", ") + caseOrder(expression) + direction;
}

bool PgHandle::sortsWhole(const QString &sql)
{
    const QByteArray text = serverPlaceholders(sql).toUtf8();
    const auto known = m_wholeSorts.constFind(text);
    if (known != m_wholeSorts.constEnd())
        return *known;
    // Planned as a list reads its keys (data/key_set.cpp): the statement's rows without their
    // columns. The same rows in full then come in that order by their keys.
    DbError error;
    const std::shared_ptr<const PreparedStatement> st = prepared("SELECT 1 FROM (" + text + ") AS k", &error);
    if (!st)
        return false;
    // The plan for any values (no value known here): the generic plan of the prepared text,
    // the connection's choice of plans restored whatever the answer.
    QByteArray explain = "EXPLAIN (COSTS OFF) EXECUTE " + st->name;
    const int values = PQnparams(st->description);
    for (int i = 0; i < values; ++i)
        explain += (i == 0 ? "(NULL" : ", NULL") + QByteArray(i + 1 == values ? ")" : "");
    PQclear(PQexec(m_conn, "SET plan_cache_mode = force_generic_plan"));
    PGresult *r = PQexec(m_conn, explain.constData());
    PQclear(PQexec(m_conn, "SET plan_cache_mode = force_custom_plan"));
    const bool answered = PQresultStatus(r) == PGRES_TUPLES_OK;
    bool whole = false;
    // The node that gives the rows in order, under a LIMIT and the gathering of parallel
    // workers: a Sort of its own sorts them whole. So does an Incremental Sort over an index
    // walk when every row is read: the walk fetches the rows one by one, and a list's keys are
    // read from the statement's rows without the columns that made the walk worth it. One
    // under a LIMIT stops early; an index walk alone does not sort.
    bool limited = false;
    for (int row = 0; answered && row < PQntuples(r); ++row) {
        const QByteArray line = QByteArray(PQgetvalue(r, row, 0)).trimmed();
        if (row > 0 && !line.startsWith("->"))
            continue;       // a detail of the node above ("Workers Planned: 2", "Sort Key: …")
        const QByteArray node = line.startsWith("->") ? line.mid(2).trimmed() : line;
        limited = limited || node.startsWith("Limit");
        if (node.startsWith("Limit") || node.startsWith("Gather") || node.startsWith("Subquery Scan"))
            continue;
        whole = node.startsWith("Sort") || (node.startsWith("Incremental Sort") && !limited);
        break;
    }
    PQclear(r);
    if (m_wholeSorts.size() > 1000)
        m_wholeSorts.clear();     // texts with their values written in come and go
    if (answered)
        m_wholeSorts.insert(text, whole);
    return whole;
}

QString PgHandle::wholeSortTerm(const QString &column, bool descending) const
{
    // What citext compares first, lowered in the database's own collation, as plain text in
    // the pinyin collation: the server sorts that by the collation's abbreviated sort keys
    // instead of lowering both sides again at every comparison (a fifth of the time over
    // 100,000 names). The case tiebreak stays as orderTerm writes it.
    const QString lowered = caseBlindKey(column) + QStringLiteral(" COLLATE \"PINYIN\"");
    return orderTerm(lowered, descending, false) + QStringLiteral(", ") + orderTerm(caseOrder(column), descending, false);
}

QString PgHandle::dateAsText(const QString &expression) const
{
    // The connection's DateStyle (ISO) writes a whole-second timestamp in exactly the stored
    // text form; the cast costs half of to_char's work for every row a scan tests.
    return QStringLiteral("CAST(CAST(%1 AS timestamp(0)) AS text)").arg(expression);
}

QString PgHandle::textAsDate(const QString &expression) const
{
    return QStringLiteral("CAST(%1 AS timestamp(0))").arg(expression);
}

// The same seat: a count made on the other connection is the seat's result.
std::unique_ptr<Handle> PgHandle::openAnother(DbError *error) const
{
    if (m_spare) {
        std::unique_ptr<PgHandle> spare = std::move(m_spare);
        // A kept connection the server has let go of since (restarted, ended by an
        // administrator) is not handed out: an empty query finds out in one round trip.
        PGresult *alive = PQexec(spare->m_conn, "");
        const bool ok = PQresultStatus(alive) == PGRES_EMPTY_QUERY;
        PQclear(alive);
        if (ok)
            return spare;
    }
    std::unique_ptr<PgHandle> other = openConnection(m_conninfo, error);
    if (!other || !other->setSeat("$1", m_seat, error))
        return nullptr;
    return other;
}

void PgHandle::takeBack(std::unique_ptr<Handle> other) const
{
    auto *pg = dynamic_cast<PgHandle *>(other.get());
    if (!pg || pg->m_seat != m_seat || PQstatus(pg->m_conn) != CONNECTION_OK
        || PQtransactionStatus(pg->m_conn) != PQTRANS_IDLE)
        return;
    if (pg->m_busyTimeoutMs != m_busyTimeoutMs)
        pg->setBusyTimeout(m_busyTimeoutMs);
    other.release();
    m_spare.reset(pg);
}

std::unique_ptr<ChangeListener> PgHandle::listenForChanges(std::function<void(const RowChange &)> tell, DbError *error)
{
    return postgres::listenForChanges(m_conninfo, PQbackendPID(m_conn), std::move(tell), error);
}

QString PgHandle::searchContainsSql() const { return postgres::searchContainsSql(); }
QString PgHandle::searchContainsValue(const QString &folded) const { return postgres::searchContainsValue(folded); }
QString PgHandle::searchFold(const QString &typed, DbError *error)
{
    // What a clerk types is folded here: asking the server doubled a keystroke's round trips.
    if (postgres::foldsAsNarrow(typed))
        return customersearch::narrowFold(typed);
    Statement st(this, postgres::searchFoldSql(), {typed});
    if (st.step())
        return st.text(0);
    *error = st.dbError();
    return {};
}

QString PgHandle::location() const
{
    return QStringLiteral("postgresql://%1@%2:%3/%4")
        .arg(QString::fromUtf8(PQuser(m_conn)), QString::fromUtf8(PQhost(m_conn)), QString::fromUtf8(PQport(m_conn)),
             QString::fromUtf8(PQdb(m_conn)));
}

QPair<QString, QString> PgHandle::origin(unsigned int table, int column)
{
    const auto key = qMakePair(table, column);
    const auto found = m_origins.constFind(key);
    if (found != m_origins.constEnd())
        return *found;
    const QByteArray t = QByteArray::number(table), c = QByteArray::number(column);
    const char *values[] = {t.constData(), c.constData()};
    PGresult *r = PQexecParams(m_conn,
                               "SELECT c.relname, a.attname FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                               "WHERE a.attrelid = $1::oid AND a.attnum = $2::int2",
                               2, nullptr, values, nullptr, nullptr, 0);
    QPair<QString, QString> names;
    if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1)
        names = {QString::fromUtf8(PQgetvalue(r, 0, 0)), QString::fromUtf8(PQgetvalue(r, 0, 1))};
    PQclear(r);
    m_origins.insert(key, names);
    return names;
}

} // namespace postgres

} // namespace data
