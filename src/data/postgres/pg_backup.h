#pragma once
// Backup and restore of a server database through the server's own programs: pg_dump in its
// custom format to a file, pg_restore of such a file in one transaction. They connect with
// the connection text the program uses, which never holds a password (libpq finds it in
// ~/.pgpass or the service file), so no password is ever on a command line.

#include <QString>
#include <QStringList>
#include <functional>

namespace data::postgres {

// The newest installed copy of one of the server's programs (pg_dump, pg_restore), or the
// name alone to be found on the PATH.
QString serverProgram(const QString &name);

// What the programs say while they work, a line at a time.
using ProgramProgress = std::function<void(const QString &line)>;

// Dumps the database to dest: written private under a temporary name beside it, then renamed
// over dest, so an existing file is never left half written. False with *error.
bool dumpDatabase(const QString &conninfo, const QString &dest, const ProgramProgress &progress, QString *error);

struct DumpCheck {
    bool ok = false;
    int version = 0;        // the schema version of the dumped database
    QString refusal;        // in Chinese, when not ok
};
// Whether a file is a dump of this system's database, of a version this program can open:
// its table of contents (pg_restore --list) holds this system's tables and version table, and
// the version row holds this system's mark.
DumpCheck checkDump(const QString &file);

// Restores a dump over the database in one transaction (its objects dropped and made again);
// a failure leaves the database as it was. False with *error.
bool restoreDump(const QString &conninfo, const QString &file, const ProgramProgress &progress, QString *error);

} // namespace data::postgres
