#pragma once
// The one connection to the database file (ADO_system). Opening never creates or alters
// the file: a missing file, a file that is not SQLite, or an SQLite file of another program
// is refused and left exactly as it was.

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

struct sqlite3;

namespace data {

enum class OpenFailure { None, Missing, NotDatabase, Damaged, OtherSchema, Failed };

struct FileCheck {
    OpenFailure failure = OpenFailure::None;
    QString detail;
    bool ok() const { return failure == OpenFailure::None; }
};

// Checks a file without changing it: SQLite header, integrity, this system's tables and
// schema version. thorough runs PRAGMA integrity_check instead of trusting the header.
FileCheck checkDatabaseFile(const QString &path, bool thorough = false);

class Connection : public QObject {
    Q_OBJECT
public:
    explicit Connection(QObject *parent = nullptr);
    ~Connection() override;

    // The file the connection opens; by default rotaf.db in the data folder.
    void setPath(const QString &path) { m_path = path; }
    QString path() const { return m_path; }

    bool open();
    void close();
    bool isOpen() const { return m_handle != nullptr; }
    OpenFailure failure() const { return m_failure; }
    QString lastError() const { return m_error; }

    sqlite3 *handle() const { return m_handle; }
    QSqlDatabase database() const;

    // Runs one statement that returns no rows; false with lastError() on failure.
    bool exec(const QString &sql, const QVariantList &values = {});
    bool transaction();
    bool commit();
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
};

} // namespace data
