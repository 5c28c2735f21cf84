#pragma once
// The one connection to the database (ADO_system): the club's SQLite file in the data folder,
// or a server when one is named (server_address.h). Opening never creates a database: a
// missing file, a file that is not SQLite, an SQLite file of another program or a server
// database without this system's tables is refused and left exactly as it was.

#include "db_error.h"

#include "handle.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

namespace data {

class DatabaseLock;

// NewerSchema: written by a newer version of the program. UpgradeFailed: an older file whose
// upgrade failed and was undone. InUse: another running program has the file open.
// ServerRefused: the server's address or connection is not one the program uses (a password
// written in the settings, an unencrypted connection to another machine); the detail says
// why in Chinese.
enum class OpenFailure { None, Missing, NotDatabase, Damaged, OtherSchema, NewerSchema, UpgradeFailed, InUse, Failed, ServerRefused };

struct FileCheck {
    OpenFailure failure = OpenFailure::None;
    QString detail;
    int version = 0;            // the file's schema version when it is this system's
    bool ok() const { return failure == OpenFailure::None; }
};

// Checks a file without changing it: SQLite header, integrity, this system's tables of the
// file's schema version (an older version is fine: it is upgraded when opened; a newer one
// is refused). thorough runs PRAGMA integrity_check instead of PRAGMA quick_check.
FileCheck checkDatabaseFile(const QString &path, bool thorough = false);

// The marks a database of this system carries (its application id and schema version, as the
// engine keeps them) and the columns of its tables of that version, which columnsSql (the
// engine's own words, the table's name bound) lists.
FileCheck checkSchemaMarks(Handle *db, qint64 applicationId, qint64 version, const QString &columnsSql);

class Connection : public QObject {
    Q_OBJECT
public:
    explicit Connection(QObject *parent = nullptr);
    ~Connection() override;

    // The file the connection opens; by default rotaf.db in the data folder.
    void setPath(const QString &path) { m_path = path; }
    QString path() const { return m_path; }
    // A server's connection text (libpq's: a URI, "service=…", "host=… dbname=…"); empty
    // text for the file. Set before open().
    void setServer(const QString &conninfo, bool allowUnencrypted = false)
    {
        m_server = conninfo;
        m_allowUnencrypted = allowUnencrypted;
    }
    QString server() const { return m_server; }
    // The server new connections of the program use (from the settings or --server), set
    // once at start-up; empty text for the file.
    static void setDefaultServer(const QString &conninfo, bool allowUnencrypted);

    // Opens the file: takes the program's lock on it first, upgrades an older schema
    // version (backup copy, then one transaction), refuses a newer one.
    [[nodiscard]] bool open();
    // Closing keeps the lock: the program still has the database (reopening after a restore).
    void close();
    // Lets the database go for good: closes and gives up the lock.
    void release();
    bool isOpen() const { return m_handle != nullptr; }
    Engine engine() const { return m_server.isEmpty() ? Engine::Sqlite : Engine::Postgres; }
    OpenFailure failure() const { return m_failure; }
    QString lastError() const { return m_error; }
    // The last failed statement of exec(), with SQLite's result code.
    DbError lastDbError() const { return m_dbError; }

    Handle *handle() const { return m_handle.get(); }

    // Called during an upgrade after each statement (done, total).
    void setUpgradeProgress(std::function<void(int, int)> progress) { m_upgradeProgress = std::move(progress); }
    // The copy written before the last upgrade, or empty text.
    QString upgradeBackup() const { return m_upgradeBackup; }

    // Runs one statement that returns no rows; false with lastError() on failure.
    [[nodiscard]] bool exec(const QString &sql, const QVariantList &values = {});
    [[nodiscard]] bool transaction();
    [[nodiscard]] bool commit();
    void rollback();

    static QString defaultPath();

signals:
    void aboutToClose();
    void opened();

private:
    QString m_path;
    QString m_server;
    bool m_allowUnencrypted = false;
    std::unique_ptr<Handle> m_handle;
    OpenFailure m_failure = OpenFailure::None;
    QString m_error;
    std::shared_ptr<DatabaseLock> m_lock;
    QString m_lockedPath;
    std::function<void(int, int)> m_upgradeProgress;
    QString m_upgradeBackup;
    DbError m_dbError;
};

} // namespace data
