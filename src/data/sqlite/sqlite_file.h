#pragma once
// The embedded database as a file: its checks, its opening (lock, schema check, upgrade with a
// copy written first) and the file-level facts the engine-neutral layer asks about.

#include "data/connection.h"
#include "data/upgrade.h"

namespace data::sqlite {

// True when the file begins as every SQLite database does.
bool hasSqliteHeader(const QString &path);

struct OpenedFile {
    std::unique_ptr<Handle> handle;
    OpenFailure failure = OpenFailure::None;
    QString detail;
    QString upgradeBackup;
};

// Opens the file for the program's connection: header, schema of this system, an older
// version upgraded (a verified copy beside it first, then one transaction), a newer refused.
OpenedFile openDatabaseFile(const QString &path, const UpgradeProgress &progress);

// The copy of the database written before an upgrade, through the online backup API and read
// back as a file on its own; false with *error (and no file left) when it fails.
bool writeVerifiedCopy(Handle *db, const QString &target, int version, QString *error);

} // namespace data::sqlite
