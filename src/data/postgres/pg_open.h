#pragma once
// Opening the club's database on a server for the program: libpq's connection text checked
// first (no password written in it: libpq finds it in ~/.pgpass or the service's own file),
// an unencrypted connection to another machine refused unless the settings allow it by
// name, then this system's tables and version; a database of a newer program is refused
// before anything is written.

#include "data/connection.h"
#include "data/upgrade.h"

namespace data::postgres {

struct OpenedServer {
    std::unique_ptr<Handle> handle;
    OpenFailure failure = OpenFailure::None;
    QString detail;
};

OpenedServer openServer(const QString &conninfo, bool allowUnencrypted);
// Connects and checks the address only (for the tools that make or fill a database).
OpenedServer connectServer(const QString &conninfo, bool allowUnencrypted);

// Takes the open database up to `toVersion` by `steps`, in one transaction with the new
// version mark (the server's DDL is transactional: a failed step leaves it as it was), and
// only while no other seat is connected; the others are named in the error then.
UpgradeOutcome upgradeServer(Handle *db, const QVector<UpgradeStatement> &steps, int toVersion);

// The connection text's own refusal, in Chinese, or empty text when it may be used.
QString conninfoRefusal(const QString &conninfo);

} // namespace data::postgres
