/*
 * Gives one lock object per database path within the program, backed by a QLockFile beside the
 * file that other programs see. A registry keyed by absolute path holds weak pointers under a
 * mutex. acquire() therefore shares a live lock with every connection that still owns it, or else
 * creates a new one. The last owner's destructor unlocks the file and removes the expired entry.
 */
#include "database_lock.h"

#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QMutex>

namespace data {

struct DatabaseLock::Private {
    QString key;
    QLockFile file;
    explicit Private(const QString &path) : file(path) {}
};

namespace {

QMutex registryMutex;
QHash<QString, std::weak_ptr<DatabaseLock>> &registry()
{
    static QHash<QString, std::weak_ptr<DatabaseLock>> locks;
    return locks;
}

QString keyFor(const QString &databasePath) { return QFileInfo(databasePath).absoluteFilePath(); }

} // namespace

QString DatabaseLock::lockPathFor(const QString &databasePath) { return keyFor(databasePath) + QStringLiteral(".lock"); }

DatabaseLock::DatabaseLock(std::unique_ptr<Private> p) : d(std::move(p)) {}

DatabaseLock::~DatabaseLock()
{
    d->file.unlock();
    QMutexLocker guard(&registryMutex);
    auto it = registry().find(d->key);
    // Erased only if expired: another thread may have put a new lock under the same key before
    // this destructor took the mutex.
    if (it != registry().end() && it->expired())
        registry().erase(it);
}

std::shared_ptr<DatabaseLock> DatabaseLock::acquire(const QString &databasePath, Outcome *outcome)
{
    const QString key = keyFor(databasePath);
    QMutexLocker guard(&registryMutex);
    if (std::shared_ptr<DatabaseLock> held = registry().value(key).lock()) {
        *outcome = Outcome::Held;
        return held;
    }
    auto p = std::make_unique<Private>(lockPathFor(databasePath));
    p->key = key;
    // Never stale by age: only when the program that wrote it no longer runs.
    p->file.setStaleLockTime(0);
    // Does not wait. LockFailedError means another program holds the file; any other error means
    // no lock file can be made there.
    if (!p->file.tryLock(0)) {
        *outcome = p->file.error() == QLockFile::LockFailedError ? Outcome::InUse : Outcome::Unavailable;
        return nullptr;
    }
    std::shared_ptr<DatabaseLock> lock(new DatabaseLock(std::move(p)));
    registry().insert(key, lock);
    *outcome = Outcome::Held;
    return lock;
}

} // namespace data
