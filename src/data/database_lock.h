#pragma once
// One running program per database file: an OS lock on "<database>.lock" beside the file,
// held from the first open until the program lets the database go. A lock left by a
// program that no longer runs (killed, crashed) is taken over. Connections of one program
// to the same file share its lock.

#include <QString>
#include <memory>

namespace data {

class DatabaseLock {
public:
    enum class Outcome { Held, InUse, Unavailable };

    // Takes the lock of the database at path, or shares the one this program holds.
    // InUse: another running program holds it. Unavailable: no lock file can be written
    // beside the database (a read-only folder, where SQLite cannot write either).
    static std::shared_ptr<DatabaseLock> acquire(const QString &databasePath, Outcome *outcome);

    static QString lockPathFor(const QString &databasePath);

    ~DatabaseLock();
    DatabaseLock(const DatabaseLock &) = delete;
    DatabaseLock &operator=(const DatabaseLock &) = delete;

private:
    struct Private;
    explicit DatabaseLock(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};

} // namespace data
