/*
 * Backup and restore helpers for a database on a server. backupKindOf describes what the backup
 * window offers, depending on whether the handle has a server. restoresOnServer chooses the
 * restore path by engine. dumpServerDatabase and makeServerCopy both go through dumpDatabase.
 * restoreServerDatabase checks the dump, takes the club to itself, and then restores. Its refusals
 * carry ServerRefused, so the restore window shows their detail text unchanged.
 */
#include "server_backup.h"

#include "data/connection.h"
#include "data/postgres/pg_backup.h"
#include "data/postgres/pg_handle.h"
#include "data/seats.h"
#include "platform/places.h"

#include <QDir>
#include <QFileInfo>

namespace admin {

namespace {

RestoreResult refused(const QString &why)
{
    RestoreResult r;
    r.outcome = RestoreResult::Outcome::Refused;
    r.refusal = data::OpenFailure::ServerRefused;
    r.detail = why;
    return r;
}

} // namespace

// The server description is used only when serverOf finds a server behind the handle. A null
// handle still yields the file kind, with an empty location.
BackupKind backupKindOf(data::Handle *handle)
{
    if (data::postgres::PgHandle *server = data::postgres::serverOf(handle))
        return {QStringLiteral("服务器数据库 %1 由 pg_dump（自定格式）备份到所选文件。").arg(server->location()), QStringLiteral("dump"),
                QStringLiteral("服务器数据库备份 (*.dump)")};
    return {QStringLiteral("数据库文件 %1 的一致副本写入所选文件。").arg(handle ? handle->location() : QString()), QStringLiteral("db"),
            QStringLiteral("数据库文件 (*.db)")};
}

bool restoresOnServer(const data::Connection &connection) { return connection.engine() == data::Engine::Postgres; }

bool dumpServerDatabase(data::Handle *handle, const QString &dest, const BackupProgress &progress, QString *error)
{
    data::postgres::PgHandle *server = data::postgres::serverOf(handle);
    if (!server) {
        *error = QStringLiteral("数据库不在服务器上");
        return false;
    }
    return data::postgres::dumpDatabase(server->conninfo(), dest, progress, error);
}

CopyOutcome makeServerCopy(const QString &conninfo, const QString &database, const AutoBackupSettings &settings,
                           const QDateTime &now)
{
    CopyOutcome r;
    // Elsewhere returns success with an empty path and nothing removed.
    if (settings.server == AutoBackupSettings::Server::Elsewhere) {
        r.ok = true;
        return r;
    }
    const QString folder = settings.folderFor(database);
    if (!platform::makeDataDir(folder, &r.error))
        return r;
    const QDir dir(folder);
    const QString stamp = now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = dir.filePath(QStringLiteral("rotaf-%1.dump").arg(stamp));
    // If a copy of the same second exists, the name gets a counter: rotaf-20261213-093000.dump
    // taken gives rotaf-20261213-093000-2.dump, then -3, and so on.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = dir.filePath(QStringLiteral("rotaf-%1-%2.dump").arg(stamp).arg(n));
    if (!data::postgres::dumpDatabase(conninfo, target, {}, &r.error))
        return r;
    // A dump that does not read back is deleted, so rotation never counts it as a kept copy.
    const data::postgres::DumpCheck check = data::postgres::checkDump(target);
    if (!check.ok) {
        QFile::remove(target);
        r.error = check.refusal;
        return r;
    }
    r.ok = true;
    r.path = target;
    // Rotation runs only after a checked dump is in place.
    r.removed = applyRotation(folder, settings.keep);
    return r;
}

RestoreResult restoreServerDatabase(data::Connection &connection, const QString &dump, const BackupProgress &progress)
{
    data::postgres::PgHandle *server = data::postgres::serverOf(connection.handle());
    // A missing server is checked before the file name, so it wins over an empty choice.
    if (!server)
        return refused(QStringLiteral("数据库没有连接，未恢复！"));
    if (dump.trimmed().isEmpty())
        return {RestoreResult::Outcome::NoFile, {}, {}, {}};
    // The dump is checked before the club is taken, so a bad file never holds other seats off.
    const data::postgres::DumpCheck check = data::postgres::checkDump(dump);
    if (!check.ok)
        return refused(check.refusal);
    // Held until the restore has ended; a seat that opens meanwhile is turned away.
    data::ClubToItself alone(server);
    if (!alone.ok())
        return refused(alone.refusal(QStringLiteral("恢复数据库")) + QStringLiteral("\n未恢复！"));
    QString error;
    // A failed pg_restore is Failed, not Refused, so the window shows it with the "恢复失败" prefix
    // and the error text.
    if (!data::postgres::restoreDump(server->conninfo(), dump, progress, &error)) {
        RestoreResult r;
        r.outcome = RestoreResult::Outcome::Failed;
        r.detail = error;
        return r;
    }
    RestoreResult r;
    r.outcome = RestoreResult::Outcome::Restored;
    return r;
}

} // namespace admin
