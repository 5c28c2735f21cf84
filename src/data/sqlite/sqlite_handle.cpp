#include "sqlite_handle.h"
#include "data/collation.h"
#include "sqlite_search_index.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

namespace data::sqlite {

namespace {

class SqliteStatement : public StatementCore {
public:
    SqliteStatement(sqlite3 *db, sqlite3_stmt *st, qint64 *stepped)
        : m_db(db), m_st(st), m_stepped(stepped)
    {
    }
    ~SqliteStatement() override { sqlite3_finalize(m_st); }

    void bindNull(int index) override { sqlite3_bind_null(m_st, index); }
    void bindInt64(int index, qint64 value) override { sqlite3_bind_int64(m_st, index, value); }
    void bindDouble(int index, double value) override { sqlite3_bind_double(m_st, index, value); }
    // An empty text or blob is bound as one (SQLite takes a null pointer for NULL).
    void bindText(int index, QStringView value) override
    {
        sqlite3_bind_text16(m_st, index, value.utf16() ? value.utf16() : u"", int(value.size() * sizeof(char16_t)),
                            SQLITE_TRANSIENT);
    }
    void bindBlob(int index, QByteArrayView value) override
    {
        sqlite3_bind_blob(m_st, index, value.data() ? value.data() : "", int(value.size()), SQLITE_TRANSIENT);
    }
    void bindColumn(int index, const StatementCore &from, int column) override
    {
        sqlite3_bind_value(m_st, index, sqlite3_column_value(static_cast<const SqliteStatement &>(from).m_st, column));
    }

    Step step(DbError *error) override
    {
        const int rc = sqlite3_step(m_st);
        if (rc == SQLITE_ROW) {
            ++*m_stepped;
            return Step::Row;
        }
        if (rc == SQLITE_DONE)
            return Step::Done;
        int code = sqlite3_extended_errcode(m_db);
        if (code == SQLITE_OK)
            code = rc;
        *error = errorOf(code, QString::fromUtf8(sqlite3_errmsg(m_db)));
        return Step::Failed;
    }
    void reset() override
    {
        sqlite3_reset(m_st);
        sqlite3_clear_bindings(m_st);
    }

    int columnCount() const override { return sqlite3_column_count(m_st); }
    QString columnName(int column) const override { return QString::fromUtf8(sqlite3_column_name(m_st, column)); }
    QString originTable(int column) const override
    {
        const char *t = sqlite3_column_table_name(m_st, column);
        return t ? QString::fromUtf8(t) : QString();
    }
    QString originColumn(int column) const override
    {
        const char *c = sqlite3_column_origin_name(m_st, column);
        return c ? QString::fromUtf8(c) : QString();
    }
    StoredValue stored(int column) const override
    {
        StoredValue v;
        switch (sqlite3_column_type(m_st, column)) {
        case SQLITE_INTEGER:
            v.kind = StoredValue::Kind::Integer;
            v.integer = sqlite3_column_int64(m_st, column);
            break;
        case SQLITE_FLOAT:
            v.kind = StoredValue::Kind::Real;
            v.real = sqlite3_column_double(m_st, column);
            break;
        case SQLITE_TEXT: {
            const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_st, column));
            v.kind = StoredValue::Kind::Text;
            v.bytes = QByteArrayView(p, sqlite3_column_bytes(m_st, column));
            break;
        }
        case SQLITE_BLOB: {
            const auto *p = static_cast<const char *>(sqlite3_column_blob(m_st, column));
            v.kind = StoredValue::Kind::Blob;
            v.bytes = QByteArrayView(p, sqlite3_column_bytes(m_st, column));
            break;
        }
        default:
            break;
        }
        return v;
    }
    QString text(int column) const override
    {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_st, column));
        return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_st, column)) : QString();
    }
    qint64 int64(int column) const override { return sqlite3_column_int64(m_st, column); }
    bool isNull(int column) const override { return sqlite3_column_type(m_st, column) == SQLITE_NULL; }
    int changes() const override { return sqlite3_changes(m_db); }
    bool orderedAtFirstRow() const override
    {
        return sqlite3_stmt_status(m_st, SQLITE_STMTSTATUS_SORT, 0) > 0
               || sqlite3_stmt_status(m_st, SQLITE_STMTSTATUS_AUTOINDEX, 0) > 0;
    }
    qint64 rowsVisited() const override { return sqlite3_stmt_status(m_st, SQLITE_STMTSTATUS_FULLSCAN_STEP, 0); }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_st;
    qint64 *m_stepped;
};

QString uriFor(const QString &path, const char *mode)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
           + QStringLiteral("?mode=") + QString::fromLatin1(mode);
}

} // namespace

} // namespace data::sqlite

namespace data {

DbError DbError::fromSqlite(int code, const QString &detail)
{
    DbError e;
    e.code = code;
    e.detail = detail;
    switch (code & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        e.kind = detail.isEmpty() ? Kind::None : Kind::Other;
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        e.kind = Kind::Busy;
        break;
    case SQLITE_FULL:
        e.kind = Kind::DiskFull;
        break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        e.kind = Kind::ReadOnly;
        break;
    case SQLITE_CONSTRAINT:
        e.kind = Kind::Constraint;
        break;
    default:
        e.kind = Kind::Other;
        break;
    }
    return e;
}

} // namespace data

namespace data::sqlite {

DbError errorOf(int code, const QString &detail) { return DbError::fromSqlite(code, detail); }

SqliteHandle::SqliteHandle(sqlite3 *db, bool owned)
    : m_db(db), m_owned(owned)
{
}

SqliteHandle::~SqliteHandle()
{
    if (m_db && m_stop)
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
    if (m_owned)
        sqlite3_close(m_db);
}

bool SqliteHandle::setUp(sqlite3 *db, QString *error)
{
    sqlite3_extended_result_codes(db, 1);
    // A "quoted" name is always a name: a misspelt column is an error, not a text constant.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    return collation::registerOn(db, error);
}

std::unique_ptr<SqliteHandle> SqliteHandle::openFile(const QString &path, int busyTimeoutMs, DbError *error)
{
    sqlite3 *db = nullptr;
    // mode=rw: never create a missing file.
    const QByteArray uri = uriFor(path, "rw").toUtf8();
    const int rc = sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        *error = errorOf(db ? sqlite3_extended_errcode(db) : rc,
                         QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
        sqlite3_close(db);
        return nullptr;
    }
    QString why;
    if (!setUp(db, &why)) {
        *error = DbError::own(DbError::Kind::Other, why);
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, busyTimeoutMs);
    return std::make_unique<SqliteHandle>(db, true);
}

std::unique_ptr<StatementCore> SqliteHandle::prepare(const QString &sql, DbError *error)
{
    sqlite3_stmt *st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &st, nullptr) != SQLITE_OK) {
        *error = errorOf(sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)));
        sqlite3_finalize(st);
        return nullptr;
    }
    if (!st) {
        *error = errorOf(SQLITE_MISUSE, QStringLiteral("empty statement"));
        return nullptr;
    }
    return std::make_unique<SqliteStatement>(m_db, st, &m_rowsStepped);
}

QString SqliteHandle::beginSql() const { return QStringLiteral("BEGIN IMMEDIATE"); }

bool SqliteHandle::inTransaction() const { return !sqlite3_get_autocommit(m_db); }

qint64 SqliteHandle::lastInsertKey() { return sqlite3_last_insert_rowid(m_db); }

int SqliteHandle::busyTimeout() const
{
    // Asked of SQLite each time: whoever set it last, the connection's own value.
    sqlite3_stmt *st = nullptr;
    int ms = -1;
    if (sqlite3_prepare_v2(m_db, "PRAGMA busy_timeout", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        ms = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return ms;
}

void SqliteHandle::setBusyTimeout(int ms) { sqlite3_busy_timeout(m_db, ms); }

int SqliteHandle::progress(void *self)
{
    auto *h = static_cast<SqliteHandle *>(self);
    return h->m_stop && h->m_stop() ? 1 : 0;
}

void SqliteHandle::setProgressCheck(std::function<bool()> stop)
{
    m_stop = std::move(stop);
    if (m_stop)
        sqlite3_progress_handler(m_db, 1000, &SqliteHandle::progress, this);
    else
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
}

// Without statistics (the program never gathers them) the planner may take a worse index
// and sort; a statement that knows its index names it.
QString SqliteHandle::indexHint(const QString &index) const
{
    return QStringLiteral(" INDEXED BY \"") + index + QLatin1Char('"');
}

// A value under a unary plus is no column's value to SQLite's planner: the statement keeps
// its plan whatever is bound.
QString SqliteHandle::unweighed(const QString &placeholder) const { return QLatin1Char('+') + placeholder; }

QString SqliteHandle::daysBetween(const QString &fromDay, const QString &toDay) const
{
    return QStringLiteral("CAST(julianday(%2) - julianday(%1) AS INTEGER)").arg(fromDay, toDay);
}

QString SqliteHandle::integersOfJson(const QString &placeholder) const
{
    return QStringLiteral("SELECT value FROM json_each(%1)").arg(placeholder);
}

bool SqliteHandle::setChecksSkipped(bool skipped, DbError *error)
{
    const auto st = prepare(skipped ? QStringLiteral("PRAGMA ignore_check_constraints = 1")
                                    : QStringLiteral("PRAGMA ignore_check_constraints = 0"),
                            error);
    return st && st->step(error) != StatementCore::Step::Failed;
}

QString SqliteHandle::textOrder() const { return QStringLiteral(" COLLATE ") + QLatin1String(collation::kName); }

// NULL is the least value here, and the collation tells every two different texts apart.
QString SqliteHandle::orderTerm(const QString &expression, bool descending, bool) const
{
    return descending ? expression + QStringLiteral(" DESC") : expression;
}

bool SqliteHandle::walksIndexIntoSort(const QString &sql)
{
    sqlite3_stmt *plan = nullptr;
    const QByteArray utf8 = (QStringLiteral("EXPLAIN QUERY PLAN ") + sql).toUtf8();
    if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &plan, nullptr) != SQLITE_OK) {
        sqlite3_finalize(plan);
        return false;
    }
    bool walk = false;
    bool sortsRest = false;
    while (sqlite3_step(plan) == SQLITE_ROW) {
        const QString detail = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(plan, 3)));
        walk = walk || (detail.contains(QLatin1String(" USING INDEX ")) && !detail.contains(QLatin1String("COVERING")));
        sortsRest = sortsRest || detail.contains(QLatin1String("RIGHT PART OF ORDER BY"));
    }
    sqlite3_finalize(plan);
    return walk && sortsRest;
}

std::unique_ptr<Handle> SqliteHandle::openAnother(DbError *error) const
{
    const QString path = location();
    if (path.isEmpty()) {
        *error = DbError::own(DbError::Kind::NotConnected, QStringLiteral("the database has no file"));
        return nullptr;
    }
    // SQLite's own cache and sort settings serve the large sorts of a count best: a larger
    // page cache and sorting in memory were tried and made them slower.
    const int ms = busyTimeout();
    return openFile(path, ms < 0 ? 5000 : ms, error);
}

QString SqliteHandle::searchContainsSql() const { return sqlite::searchContainsSql(); }
QString SqliteHandle::searchContainsValue(const QString &folded) const { return sqlite::searchContainsValue(folded); }
QString SqliteHandle::searchFold(const QString &typed, DbError *) { return data::sqlite::searchFold(typed); }

QString SqliteHandle::location() const
{
    const char *name = sqlite3_db_filename(m_db, "main");
    return name ? QString::fromUtf8(name) : QString();
}

sqlite3 *rawOf(const Handle *handle)
{
    return handle && handle->engine() == Engine::Sqlite ? static_cast<const SqliteHandle *>(handle)->raw() : nullptr;
}

} // namespace data::sqlite
