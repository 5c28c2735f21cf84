#include "backup_file.h"
#include "atomic_file.h"
#include "server_backup.h"

#include <QFile>
#include <QFileInfo>

#include "data/sqlite/sqlite_handle.h"

#include <sqlite3.h>

namespace admin {

namespace {
bool refuse(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}
} // namespace

bool backupDatabase(data::Handle *handle, const QString &dest, QString *error, const std::function<void(const QString &)> &progress)
{
    if (!handle)
        return refuse(error, QStringLiteral("数据库没有连接"));
    if (handle->engine() == data::Engine::Postgres) {
        if (dest.trimmed().isEmpty())
            return refuse(error, QStringLiteral("没有选择目的文件"));
        QString why;
        return dumpServerDatabase(handle, dest, progress, &why) || refuse(error, why);
    }
    // The copy of a file through SQLite's online backup; a server database has no file here.
    sqlite3 *src = data::sqlite::rawOf(handle);
    if (!src)
        return refuse(error, QStringLiteral("数据库没有对应的文件"));
    if (dest.trimmed().isEmpty())
        return refuse(error, QStringLiteral("没有选择目的文件"));
    const char *name = sqlite3_db_filename(src, "main");
    const QString database = name ? QString::fromUtf8(name) : QString();
    if (database.isEmpty())
        return refuse(error, QStringLiteral("数据库没有对应的文件"));
    if (isSameFile(dest, database))
        return refuse(error, QStringLiteral("目的文件就是当前的数据库文件"));
    for (const QString &journal : journalsOf(database))
        if (isSameFile(dest, journal))
            return refuse(error, QStringLiteral("目的文件是当前数据库的日志文件"));
    if (QFileInfo(dest).isDir())
        return refuse(error, QStringLiteral("目的是一个文件夹"));

    // An open write transaction keeps its pages in this connection's cache, and SQLite
    // will not back up from a connection in that state; a second, read-only connection
    // sees exactly what is committed.
    sqlite3 *from = src;
    sqlite3 *reader = nullptr;
    if (sqlite3_txn_state(src, "main") == SQLITE_TXN_WRITE) {
        if (sqlite3_open_v2(name, &reader, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            const QString why = QString::fromUtf8(sqlite3_errmsg(reader));
            sqlite3_close(reader);
            return refuse(error, why);
        }
        sqlite3_busy_timeout(reader, 5000);
        from = reader;
    }
    const QString temp = copyDatabaseToTemp(from, dest, error);
    if (reader)
        sqlite3_close(reader);
    if (temp.isEmpty())
        return false;
    if (!replaceFile(temp, dest, error)) {
        discardTemp(temp);
        return false;
    }
    return true;
}

} // namespace admin
