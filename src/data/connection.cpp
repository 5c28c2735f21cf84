/*
 * Opens and holds the program's database connection: either a server through postgres::openServer,
 * or a local SQLite file once its header is checked and the per-file DatabaseLock is taken.
 * Statements and transactions then run on the resulting Handle. open() closes any earlier handle
 * and clears the last failure first, and every refusal goes through one lambda that records the
 * reason and closes again. close() keeps the lock, so reopening the same path does not lock again;
 * release() drops both the handle and the lock.
 */
#include "connection.h"
#include "database_lock.h"
#include "schema.h"
#include "statement.h"
#include "postgres/pg_open.h"
#include "sqlite/sqlite_file.h"
#include "platform/places.h"

#include <QFileInfo>

namespace data {

namespace {
QString g_server;
bool g_allowUnencrypted = false;
} // namespace

// A version below 1 or a foreign application id counts as another program's database. For a
// version-3 file, a table whose since is 4 is skipped. A field whose since is 2 must appear among
// the listed columns, matched without regard to case.
FileCheck checkSchemaMarks(Handle *db, qint64 applicationId, qint64 version, const QString &columnsSql)
{
    FileCheck r;
    if (applicationId != kApplicationId || version < 1) {
        r.failure = OpenFailure::OtherSchema;
        r.detail = QStringLiteral("not a database of this system");
        return r;
    }
    r.version = int(version);
    if (r.version > kSchemaVersion) {
        r.failure = OpenFailure::NewerSchema;
        r.detail = QStringLiteral("schema version %1 is newer than this program's %2").arg(r.version).arg(kSchemaVersion);
        return r;
    }
    for (const TableDef &def : tables()) {
        if (def.since > r.version)
            continue;
        Statement cols(db, columnsSql, {def.name});
        QStringList names;
        while (cols.step())
            names << cols.text(0);
        for (const FieldDef &f : def.fields) {
            if (f.since <= r.version && !names.contains(f.name, Qt::CaseInsensitive)) {
                r.failure = OpenFailure::OtherSchema;
                r.detail = QStringLiteral("table %1 lacks %2").arg(def.name, f.name);
                return r;
            }
        }
    }
    return r;
}

void Connection::setDefaultServer(const QString &conninfo, bool allowUnencrypted)
{
    g_server = conninfo;
    g_allowUnencrypted = allowUnencrypted;
}

Connection::Connection(QObject *parent)
    : QObject(parent)
    , m_path(defaultPath())
    , m_server(g_server)
    , m_allowUnencrypted(g_allowUnencrypted)
{
}

Connection::~Connection()
{
    release();
}

QString Connection::defaultPath()
{
    return platform::dataFile(QStringLiteral("rotaf.db"));
}

bool Connection::open()
{
    close();
    m_failure = OpenFailure::None;
    m_error.clear();
    m_upgradeBackup.clear();
    // Closes after recording the reason, so a failed open never leaves a half-set handle behind.
    const auto refuse = [this](OpenFailure failure, const QString &detail) {
        m_failure = failure;
        m_error = detail;
        close();
        return false;
    };
    // A server connection skips the file, header and lock checks.
    if (!m_server.isEmpty()) {
        postgres::OpenedServer server = postgres::openServer(m_server, m_allowUnencrypted);
        if (!server.handle)
            return refuse(server.failure, server.detail);
        m_handle = std::move(server.handle);
        emit opened();
        return true;
    }
    if (m_path.isEmpty() || !QFileInfo(m_path).isFile())
        return refuse(OpenFailure::Missing, QStringLiteral("no such file"));
    if (!sqlite::hasSqliteHeader(m_path))
        return refuse(OpenFailure::NotDatabase, QStringLiteral("not an SQLite database"));
    // One program per database, settled before SQLite touches the file.
    if (!m_lock || m_lockedPath != m_path) {
        m_lock.reset();
        DatabaseLock::Outcome outcome;
        m_lock = DatabaseLock::acquire(m_path, &outcome);
        if (outcome == DatabaseLock::Outcome::InUse)
            return refuse(OpenFailure::InUse, QStringLiteral("the database is in use by another running program"));
        m_lockedPath = m_path;
    }
    sqlite::OpenedFile file = sqlite::openDatabaseFile(m_path, m_upgradeProgress);
    // Recorded before the handle is checked, so the backup path stays known even when the upgrade
    // failed.
    m_upgradeBackup = file.upgradeBackup;
    if (!file.handle)
        return refuse(file.failure, file.detail);
    m_handle = std::move(file.handle);
    emit opened();
    return true;
}



void Connection::release()
{
    close();
    m_lock.reset();
    m_lockedPath.clear();
}

void Connection::close()
{
    if (!m_handle)
        return;
    // Listeners hear of the close while the handle is still valid, so they can drop their prepared
    // statements before it goes.
    emit aboutToClose();
    m_changes.stop();
    m_handle.reset();
}

// Fails without a handle and records a NotConnected error. On success only the last DbError is
// cleared.
bool Connection::exec(const QString &sql, const QVariantList &values)
{
    if (!m_handle) {
        m_error = QStringLiteral("the database is not connected");
        m_dbError = DbError::own(DbError::Kind::NotConnected, m_error);
        return false;
    }
    Statement st(m_handle.get(), sql, values);
    if (!st.ok() || !st.run()) {
        m_error = st.error();
        m_dbError = st.dbError();
        return false;
    }
    m_dbError = {};
    return true;
}

// The engine's handle supplies its own begin statement.
bool Connection::transaction() { return m_handle && exec(m_handle->beginSql()); }
bool Connection::commit() { return exec(QStringLiteral("COMMIT")); }
void Connection::rollback()
{
    // A rollback that fails leaves the engine to roll back when the connection closes; the
    // failure that led here is the one the caller reports.
    if (m_handle && m_handle->inTransaction() && !exec(QStringLiteral("ROLLBACK")))
        qWarning("rollback failed: %s", qPrintable(m_error));
}

} // namespace data
