#pragma once
// Opening the club's database on a server for the program: libpq's connection text checked
// first (no password written in it: libpq finds it in ~/.pgpass or the service's own file),
// an unencrypted connection to another machine refused unless the settings allow it by
// name, then this system's tables and version; a database of a newer program is refused
// before anything is written.

#include "data/connection.h"

namespace data::postgres {

struct OpenedServer {
    std::unique_ptr<Handle> handle;
    OpenFailure failure = OpenFailure::None;
    QString detail;
};

OpenedServer openServer(const QString &conninfo, bool allowUnencrypted);
// Connects and checks the address only (for the tools that make or fill a database).
OpenedServer connectServer(const QString &conninfo, bool allowUnencrypted);

// The connection text's own refusal, in Chinese, or empty text when it may be used.
QString conninfoRefusal(const QString &conninfo);

} // namespace data::postgres
