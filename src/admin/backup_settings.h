#pragma once
// The settings of the automatic backup copies, section [Backup] of the program's settings
// (platform::programSettings()):
//
//   Automatic=true        copies are made (on by default)
//   Folder=               where they go; empty: the folder "backup" beside the database (in
//                         the data folder). A relative path starts from the data folder (a
//                         mounted drive: absolute)
//   KeepDaily=7           the newest copy of each of this many days is kept,
//   KeepWeekly=4          of this many weeks (Monday to Sunday),
//   KeepMonthly=12        of this many months
//   Compress=false        copies are written compressed (zstd, ".db.zst")
//   Server=               a server database: "pg_dump" to dump it on the same schedule,
//                         "elsewhere" when the server is backed up by other means

#include <QString>

class QSettings;

namespace admin {

struct Rotation {
    int daily = 7;
    int weekly = 4;
    int monthly = 12;
};

struct AutoBackupSettings {
    enum class Server { PgDump, Elsewhere };
    bool automatic = true;
    QString folder;         // absolute, or empty: beside the database (folderFor)
    Rotation keep;
    bool compress = false;
    Server server = Server::PgDump;

    // The folder the copies of a database file go to.
    QString folderFor(const QString &database) const;

    static AutoBackupSettings read(const QSettings &settings, const QString &dataFolder);
    // From the program's settings and data folder.
    static AutoBackupSettings current();
};

} // namespace admin
