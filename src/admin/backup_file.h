#pragma once
// Backing up the open database to a file the operator chose. The copy is taken through
// SQLite's online backup, so it is a consistent database even while the program holds the
// file open, and it replaces the destination in one rename, so an existing backup of that
// name is never left half overwritten.

#include <QString>
#include <functional>

namespace data {
class Handle;
}

namespace admin {

// Writes a copy of the committed state of src's main database to dest. Refuses (false,
// nothing written) an empty destination, a folder, and the database file itself or its
// journals under any name. On failure *error says why. A server database is dumped by the
// server's own program instead (server_backup.h), which tells progress what it does.
bool backupDatabase(data::Handle *src, const QString &dest, QString *error = nullptr,
                    const std::function<void(const QString &)> &progress = {});

} // namespace admin
