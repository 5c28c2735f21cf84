#pragma once
// The one connection to the database file (ADO_system). Opening never creates or alters
// the file: a missing file, a file that is not SQLite, or an SQLite file of another program
// is refused and left exactly as it was.

#include "db_error.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

struct sqlite3;

namespace data {

class DatabaseLock;

// NewerSchema: written by a newer version of the program. UpgradeFailed: an older file whose
// upgrade failed and was undone. InUse: another running program has the file open.
enum class OpenFailure { None, Missing, NotDatabase, Damaged, OtherSchema, NewerSchema, UpgradeFailed, InUse, Failed };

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

// What every connection to the database file has, the program's and a worker's: SQLite's
// extended result codes, "quoted" text read only as a name, and the program's text order.
// False, with a text, when the collation cannot be registered.
bool setUpHandle(sqlite3 *db, QString *error);

class Connection : public QObject {
    Q_OBJECT
public:
    explicit Connection(QObject *parent = nullptr);
    ~Connection() override;

    // The file the connection opens; by default rotaf.db in the data folder.
    void setPath(const QString &path) { m_path = path; }
    QString path() const { return m_path; }

    // Opens the file: takes the program's lock on it first, upgrades an older schema
    // version (backup copy, then one transaction), refuses a newer one.
    [[nodiscard]] bool open();
    // Closing keeps the lock: the program still has the database (reopening after a restore).
    void close();
    // Lets the database go for good: closes and gives up the lock.
    void release();
    bool isOpen() const { return m_handle != nullptr; }
    OpenFailure failure() const { return m_failure; }
    QString lastError() const { return m_error; }
    // The last failed statement of exec(), with SQLite's result code.
    DbError lastDbError() const { return m_dbError; }

    sqlite3 *handle() const { return m_handle; }

    // Called during an upgrade after each statement (done, total).
    void setUpgradeProgress(std::function<void(int, int)> progress) { m_upgradeProgress = std::move(progress); }
    // The copy written before the last upgrade, or empty text.
    QString upgradeBackup() const { return m_upgradeBackup; }
    QSqlDatabase database() const;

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
    QString m_name;
    sqlite3 *m_handle = nullptr;
    OpenFailure m_failure = OpenFailure::None;
    QString m_error;
    std::shared_ptr<DatabaseLock> m_lock;
    QString m_lockedPath;
    std::function<void(int, int)> m_upgradeProgress;
    QString m_upgradeBackup;
    DbError m_dbError;
};

} // namespace data
