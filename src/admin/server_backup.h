#pragma once
// Backup and restore when the club's database is on a server: a dump by the server's own
// pg_dump in its custom format, restored by pg_restore in one transaction. A restore needs
// the club to itself: it starts only when no other seat is connected, holds the others off
// while it runs, and refuses a file that is not a dump of this system's database.

#include "auto_backup.h"
#include "restore_file.h"

#include <QString>
#include <functional>

namespace data {
class Connection;
class Handle;
}

namespace admin {

// What the backup window says it does, and the files it offers, for the open database.
struct BackupKind {
    QString description;
    QString suffix;         // the default suffix of the chosen file
    QString filter;         // the file dialog's filter of such files
};
BackupKind backupKindOf(data::Handle *handle);

// True when the database is on a server: a restore goes through restoreServerDatabase with
// the connection open, not by replacing a file.
bool restoresOnServer(const data::Connection &connection);

using BackupProgress = std::function<void(const QString &line)>;

// Dumps the server database of handle to dest. False with *error (in Chinese).
bool dumpServerDatabase(data::Handle *handle, const QString &dest, const BackupProgress &progress, QString *error);

// Restores a dump over the server database of the (open) connection. Refused, with the
// database untouched: a file that is not a dump of this system's database or of a newer
// version; while another seat is connected (named in detail).
RestoreResult restoreServerDatabase(data::Connection &connection, const QString &dump, const BackupProgress &progress = {});

// One automatic copy of a server database: a dump into the copies' folder named like the
// file's copies ("rotaf-20261213-093000.dump"), checked to read back as a dump of this
// system's database, then the rotation. Settings Server=elsewhere: none is made (the server
// is backed up by other means) and that is no failure.
CopyOutcome makeServerCopy(const QString &conninfo, const QString &database, const AutoBackupSettings &settings,
                           const QDateTime &now);

} // namespace admin
