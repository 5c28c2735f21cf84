/*
 * Writes files by way of a temporary file in the destination folder: the data is written or copied
 * there, flushed, then renamed over the target and the folder flushed. On any failure the
 * temporary file and its SQLite journals are removed. Two copy sources share this path, a live
 * SQLite connection through the backup API and a plain file read in 1 MiB chunks. isSameFile and
 * journalsOf let callers refuse to overwrite the source and clean up side files.
 */
#include "atomic_file.h"

#include "platform/places.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace admin {

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

} // namespace

bool syncPath(const QString &path, bool directory)
{
    // Folders are opened with O_DIRECTORY, since fsync on a folder's descriptor flushes its
    // entries. A path that cannot be opened returns false.
    const int fd = ::open(QFile::encodeName(path).constData(), directory ? (O_RDONLY | O_DIRECTORY) : O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

QString newTempBeside(const QString &beside, QString *error)
{
    const QFileInfo info(beside);
    // A leading dot hides the file, and the name keeps the target's, so a target "rotaf-X.db"
    // gives ".rotaf-X.db.<six random chars>.part".
    QTemporaryFile f(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX.part"));
    // The file must outlive this QTemporaryFile, because its name is returned and filled in
    // afterwards.
    f.setAutoRemove(false);
    if (!f.open()) {
        setError(error, f.errorString());
        return {};
    }
    return f.fileName();
}

QString copyDatabaseToTemp(sqlite3 *src, const QString &beside, QString *error)
{
    if (!src) {
        setError(error, QStringLiteral("没有要备份的数据库"));
        return {};
    }
    const QString temp = newTempBeside(beside, error);
    if (temp.isEmpty())
        return {};
    sqlite3 *dst = nullptr;
    // The temporary file already exists, so it is opened read-write without SQLITE_OPEN_CREATE.
    int rc = sqlite3_open_v2(QFile::encodeName(temp).constData(), &dst, SQLITE_OPEN_READWRITE, nullptr);
    QString message;
    if (rc == SQLITE_OK) {
        sqlite3_backup *backup = sqlite3_backup_init(dst, "main", src, "main");
        if (!backup) {
            rc = sqlite3_errcode(dst);
        } else {
            // Another connection may hold a lock for a moment; wait for it a few seconds.
            int waits = 0;
            // Step -1 copies every page at once. A busy or locked source is retried up to 50 times
            // at 100 ms apart, about five seconds, before the error stands.
            for (;;) {
                rc = sqlite3_backup_step(backup, -1);
                if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && ++waits <= 50) {
                    sqlite3_sleep(100);
                    continue;
                }
                break;
            }
            const int finish = sqlite3_backup_finish(backup);
            // Only a finished copy (SQLITE_DONE) takes its result from finish; any other step
            // result is kept as the error.
            rc = rc == SQLITE_DONE ? finish : rc;
        }
    }
    if (rc != SQLITE_OK)
        message = dst ? QString::fromUtf8(sqlite3_errmsg(dst)) : QString::fromUtf8(sqlite3_errstr(rc));
    if (dst && sqlite3_close(dst) != SQLITE_OK && rc == SQLITE_OK) {
        rc = SQLITE_ERROR;
        message = QStringLiteral("副本无法写完");
    }
    // After a good close the file is fsynced; a failed flush counts as an I/O error and discards
    // the copy.
    if (rc == SQLITE_OK && !syncPath(temp, false)) {
        rc = SQLITE_IOERR;
        message = systemError();
    }
    if (rc != SQLITE_OK) {
        setError(error, message);
        discardTemp(temp);
        return {};
    }
    return temp;
}

QString copyFileToTemp(const QString &from, const QString &beside, QString *error)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        setError(error, in.errorString());
        return {};
    }
    const QString temp = newTempBeside(beside, error);
    if (temp.isEmpty())
        return {};
    QFile out(temp);
    bool ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    while (ok && !in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        // A chunk read empty before atEnd counts as failure, as does a short write.
        ok = !chunk.isEmpty() && out.write(chunk) == chunk.size();
    }
    ok = ok && in.error() == QFileDevice::NoError && out.flush() && ::fsync(out.handle()) == 0;
    // The reason is picked in order: the output's error, then the input's, otherwise errno, which
    // covers a failed fsync.
    const QString why = out.error() != QFileDevice::NoError ? out.errorString()
                        : in.error() != QFileDevice::NoError ? in.errorString() : systemError();
    out.close();
    if (!ok) {
        setError(error, why);
        discardTemp(temp);
        return {};
    }
    return temp;
}

bool replaceFile(const QString &temp, const QString &target, QString *error)
{
    const QFileInfo old(target);
    // A file replaced keeps the permissions it had; a new one gets those of customers' data.
    if (old.exists() && !old.isDir())
        QFile::setPermissions(temp, old.permissions());
    else
        platform::makePrivate(temp);
    // POSIX rename replaces the target in one step when both names are on one filesystem, which a
    // temporary file in the target's folder ensures.
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
        setError(error, systemError());
        return false;
    }
    // Flushing the folder makes the rename itself durable.
    syncPath(QFileInfo(target).absolutePath(), true);
    return true;
}

void discardTemp(const QString &temp)
{
    if (temp.isEmpty())
        return;
    // Journals are removed too, because a copy opened by SQLite may have left them beside it.
    QFile::remove(temp);
    for (const QString &journal : journalsOf(temp))
        QFile::remove(journal);
}

bool isSameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    struct stat sa {};
    struct stat sb {};
    const bool hasA = ::stat(QFile::encodeName(a).constData(), &sa) == 0;
    const bool hasB = ::stat(QFile::encodeName(b).constData(), &sb) == 0;
    // When both files exist, equal device and inode means the same file whatever the path, hard
    // links included.
    if (hasA && hasB)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    if (hasA != hasB)
        return false;
    // When neither file exists, the canonical folder plus file name is compared, and a folder that
    // does not exist falls back to its cleaned absolute path.
    const auto place = [](const QString &path) {
        const QFileInfo info(path);
        QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        if (folder.isEmpty())
            folder = QDir::cleanPath(info.absolutePath());
        return folder + QLatin1Char('/') + info.fileName();
    };
    return place(a) == place(b);
}

QStringList journalsOf(const QString &database)
{
    return {database + QStringLiteral("-journal"), database + QStringLiteral("-wal"), database + QStringLiteral("-shm")};
}

} // namespace admin
