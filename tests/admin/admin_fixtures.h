#pragma once
// Database files for the backup and restore tests: good copies with a marker row, a damaged
// copy, files that are not databases of this system, and ways to look inside them without
// going through the program's connection.

#include "data/new_database.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>

#include <functional>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fixtures {

inline QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Runs statements on a file through a connection of its own.
inline bool execOn(const QString &path, const QStringList &statements, int flags = SQLITE_OPEN_READWRITE)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) == SQLITE_OK;
    for (const QString &sql : statements) {
        if (!ok)
            break;
        char *message = nullptr;
        ok = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK;
        if (!ok)
            qWarning("%s: %s", qPrintable(sql), message);
        sqlite3_free(message);
    }
    sqlite3_close(db);
    return ok;
}

// The region names (会员区域) stored in a file; a region row serves as a marker of whose data it is.
inline QStringList regionsIn(const QString &path)
{
    QStringList out;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT 区域名称 FROM 会员区域 ORDER BY id", -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// The first column of the first row a query returns, as stored.
inline QString valueIn(const QString &path, const QString &sql)
{
    QString out;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

inline QString insertRegion(const QString &name)
{
    return QStringLiteral("INSERT INTO 会员区域 (代码, 区域名称) VALUES ('01', '%1')").arg(name);
}

// A database of this system holding one marker region.
inline QString goodCopy(const QString &dir, const QString &marker)
{
    const QString path = dir + QStringLiteral("/backup-") + marker + QStringLiteral(".db");
    QString error;
    if (!data::createDatabase(path, &error) || !execOn(path, {insertRegion(marker)}))
        qWarning("goodCopy: %s", qPrintable(error));
    return path;
}

// A good copy with the header of a page in the middle of the file overwritten.
inline QString damagedCopy(const QString &dir)
{
    const QString path = goodCopy(dir, QStringLiteral("damaged"));
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return path;
    const QByteArray header = f.read(100);
    const int pageSize = (quint8(header[16]) << 8) | quint8(header[17]);
    const qint64 pages = f.size() / pageSize;
    f.seek((pages / 2) * pageSize);
    f.write(QByteArray(100, char(0xA5)));
    return path;
}

inline QString textFile(const QString &dir)
{
    const QString path = dir + QStringLiteral("/notes.db");
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write("这不是数据库，只是一段文字。\n");
    return path;
}

// A sound SQLite database that belongs to some other program.
inline QString foreignDatabase(const QString &dir)
{
    const QString path = dir + QStringLiteral("/other.db");
    execOn(path, {QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)"),
                  QStringLiteral("INSERT INTO notes (body) VALUES ('hello')")},
           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    return path;
}

// Runs work in a child process that the work ends itself (::_exit(0) at the step where it
// is to die); the child's exit code, or -1 when it did not exit by itself. Work that runs to
// its end exits with 3.
inline int diesInChild(const std::function<void()> &work)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        work();
        ::_exit(3);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Every name in a folder, hidden ones included.
inline QStringList entriesOf(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace fixtures
