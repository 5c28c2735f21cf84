#include "connection.h"
#include "collation.h"
#include "database_lock.h"
#include "schema.h"
#include "sort_keys.h"
#include "statement.h"
#include "upgrade.h"
#include "platform/places.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>
#include <QUuid>

#include <sqlite3.h>

namespace data {

namespace {

bool hasSqliteHeader(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

QString uriFor(const QString &path, const char *mode)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
           + QStringLiteral("?mode=") + QString::fromLatin1(mode);
}

enum class Integrity { Skip, Quick, Full };

// A busy file (an outside reader, a backup in progress) is waited for, not failed at once.
constexpr int kBusyTimeoutMs = 5000;

// Marks, version and tables of this system in an open handle, for the file's own schema
// version; with an integrity check first when a file is about to replace the database.
// Opening the live database skips it: it reads every page, seconds on a large club's file,
// and SQLite reports a damaged page when it meets one.
FileCheck checkSchemaOn(sqlite3 *db, Integrity integrity)
{
    FileCheck r;
    if (integrity != Integrity::Skip) {
        Statement check(db, integrity == Integrity::Full ? QStringLiteral("PRAGMA integrity_check")
                                                         : QStringLiteral("PRAGMA quick_check"));
        if (!check.ok() || !check.step() || check.text(0) != QLatin1String("ok")) {
            r.failure = OpenFailure::Damaged;
            r.detail = check.ok() ? check.text(0) : check.error();
            return r;
        }
    }
    Statement appId(db, QStringLiteral("PRAGMA application_id"));
    Statement version(db, QStringLiteral("PRAGMA user_version"));
    if (!appId.step() || appId.int64(0) != kApplicationId || !version.step() || version.int64(0) < 1) {
        r.failure = OpenFailure::OtherSchema;
        r.detail = QStringLiteral("not a database of this system");
        return r;
    }
    r.version = int(version.int64(0));
    if (r.version > kSchemaVersion) {
        r.failure = OpenFailure::NewerSchema;
        r.detail = QStringLiteral("schema version %1 is newer than this program's %2").arg(r.version).arg(kSchemaVersion);
        return r;
    }
    for (const TableDef &def : tables()) {
        if (def.since > r.version)
            continue;
        Statement cols(db, QStringLiteral("SELECT name FROM pragma_table_info(?)"));
        cols.bind(1, def.name);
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

} // namespace

bool setUpHandle(sqlite3 *db, QString *error)
{
    sqlite3_extended_result_codes(db, 1);
    // A "quoted" name is always a name: a misspelt column is an error, not a text constant.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    return collation::registerOn(db, error);
}

FileCheck checkDatabaseFile(const QString &path, bool thorough)
{
    FileCheck r;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) {
        r.failure = OpenFailure::Missing;
        r.detail = QStringLiteral("no such file");
        return r;
    }
    if (!hasSqliteHeader(path)) {
        r.failure = OpenFailure::NotDatabase;
        r.detail = QStringLiteral("not an SQLite database");
        return r;
    }
    sqlite3 *db = nullptr;
    const QByteArray uri = uriFor(path, "ro").toUtf8();
    if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        r.failure = OpenFailure::NotDatabase;
        r.detail = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return r;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    r = checkSchemaOn(db, thorough ? Integrity::Full : Integrity::Quick);
    sqlite3_close(db);
    return r;
}

Connection::Connection(QObject *parent)
    : QObject(parent)
    , m_path(defaultPath())
    , m_name(QStringLiteral("ADO_system-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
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

QSqlDatabase Connection::database() const { return QSqlDatabase::database(m_name, false); }

bool Connection::open()
{
    close();
    m_failure = OpenFailure::None;
    m_error.clear();
    m_upgradeBackup.clear();
    const auto refuse = [this](OpenFailure failure, const QString &detail) {
        m_failure = failure;
        m_error = detail;
        close();
        return false;
    };
    if (m_path.isEmpty() || !QFileInfo(m_path).isFile())
        return refuse(OpenFailure::Missing, QStringLiteral("no such file"));
    if (!hasSqliteHeader(m_path))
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
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        // mode=rw: never create a missing file.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
        db.setDatabaseName(uriFor(m_path, "rw"));
        if (!db.open())
            m_error = db.lastError().text();
        else
            m_handle = *static_cast<sqlite3 *const *>(db.driver()->handle().data());
    }
    if (!m_handle)
        return refuse(OpenFailure::Failed, m_error);
    QString error;
    if (!setUpHandle(m_handle, &error))
        return refuse(OpenFailure::Failed, error);
    FileCheck schema = checkSchemaOn(m_handle, Integrity::Skip);
    if (!schema.ok())
        return refuse(schema.failure, schema.detail);
    if (schema.version < kSchemaVersion) {
        const UpgradeOutcome upgraded = upgradeDatabase(m_handle, m_path, schema.version, m_upgradeProgress);
        m_upgradeBackup = upgraded.backupPath;
        if (!upgraded.ok)
            return refuse(OpenFailure::UpgradeFailed, upgraded.error);
        schema = checkSchemaOn(m_handle, Integrity::Skip);
        if (!schema.ok())
            return refuse(schema.failure, schema.detail);
    }
    // Keys made under other collation rules are made again when next needed; a file that
    // cannot be written keeps them, and the lists order through the collation instead.
    sortkeys::checkRules(m_handle);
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
    if (!m_handle && !QSqlDatabase::contains(m_name))
        return;
    if (m_handle)
        emit aboutToClose();
    m_handle = nullptr;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

bool Connection::exec(const QString &sql, const QVariantList &values)
{
    if (!m_handle) {
        m_error = QStringLiteral("the database is not connected");
        m_dbError = DbError::own(DbError::Kind::NotConnected, m_error);
        return false;
    }
    Statement st(m_handle, sql, values);
    if (!st.ok() || !st.run()) {
        m_error = st.error();
        m_dbError = st.dbError();
        return false;
    }
    m_dbError = {};
    return true;
}

bool Connection::transaction() { return exec(QStringLiteral("BEGIN IMMEDIATE")); }
bool Connection::commit() { return exec(QStringLiteral("COMMIT")); }
void Connection::rollback()
{
    // A rollback that fails leaves SQLite to roll back when the connection closes; the
    // failure that led here is the one the caller reports.
    if (m_handle && !sqlite3_get_autocommit(m_handle) && !exec(QStringLiteral("ROLLBACK")))
        qWarning("rollback failed: %s", qPrintable(m_error));
}

} // namespace data
