#include "sqlite_file.h"
#include "sqlite_handle.h"
#include "data/schema.h"
#include "data/sort_keys.h"
#include "data/statement.h"

#include "platform/places.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

namespace data {

namespace sqlite {

bool hasSqliteHeader(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

} // namespace sqlite

namespace {

using sqlite::hasSqliteHeader;

enum class Integrity { Skip, Quick, Full };

// A busy file (an outside reader, a backup in progress) is waited for, not failed at once.
constexpr int kBusyTimeoutMs = 5000;

// Marks, version and tables of this system in an open handle, for the file's own schema
// version; with an integrity check first when a file is about to replace the database.
// Opening the live database skips it: it reads every page, seconds on a large club's file,
// and SQLite reports a damaged page when it meets one.
FileCheck checkSchemaOn(Handle *db, Integrity integrity)
{
    FileCheck r;
    if (integrity != Integrity::Skip) {
        Statement check(db, integrity == Integrity::Full ? QStringLiteral("PRAGMA integrity_check")
                                                         : QStringLiteral("PRAGMA quick_check"));
        if (!check.ok() || !check.step() || check.text(0) != QLatin1String("ok")) {
            r.failure = OpenFailure::Damaged;
            r.detail = check.ok() ? check.text(0) : check.error();
            return r;
        }
    }
    Statement appId(db, QStringLiteral("PRAGMA application_id"));
    Statement version(db, QStringLiteral("PRAGMA user_version"));
    const qint64 id = appId.step() ? appId.int64(0) : 0;
    const qint64 v = version.step() ? version.int64(0) : 0;
    return checkSchemaMarks(db, id, v, QStringLiteral("SELECT name FROM pragma_table_info(?)"));
}

QString uriFor(const QString &path, const char *mode)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
           + QStringLiteral("?mode=") + QString::fromLatin1(mode);
}

} // namespace

FileCheck checkDatabaseFile(const QString &path, bool thorough)
{
    FileCheck r;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) {
        r.failure = OpenFailure::Missing;
        r.detail = QStringLiteral("no such file");
        return r;
    }
    if (!hasSqliteHeader(path)) {
        r.failure = OpenFailure::NotDatabase;
        r.detail = QStringLiteral("not an SQLite database");
        return r;
    }
    sqlite3 *db = nullptr;
    const QByteArray uri = uriFor(path, "ro").toUtf8();
    if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        r.failure = OpenFailure::NotDatabase;
        r.detail = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return r;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite::SqliteHandle handle(db, true);
    return checkSchemaOn(&handle, thorough ? Integrity::Full : Integrity::Quick);
}

namespace sqlite {

OpenedFile openDatabaseFile(const QString &path, const UpgradeProgress &progress)
{
    OpenedFile r;
    const auto refuse = [&r](OpenFailure failure, const QString &detail) {
        r.handle.reset();
        r.failure = failure;
        r.detail = detail;
        return std::move(r);
    };
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return refuse(OpenFailure::Missing, QStringLiteral("no such file"));
    if (!hasSqliteHeader(path))
        return refuse(OpenFailure::NotDatabase, QStringLiteral("not an SQLite database"));
    DbError error;
    r.handle = SqliteHandle::openFile(path, kBusyTimeoutMs, &error);
    if (!r.handle)
        return refuse(OpenFailure::Failed, error.detail);
    FileCheck schema = checkSchemaOn(r.handle.get(), Integrity::Skip);
    if (!schema.ok())
        return refuse(schema.failure, schema.detail);
    if (schema.version < kSchemaVersion) {
        const UpgradeOutcome upgraded = upgradeDatabase(r.handle.get(), path, schema.version, progress);
        r.upgradeBackup = upgraded.backupPath;
        if (!upgraded.ok)
            return refuse(OpenFailure::UpgradeFailed, upgraded.error);
        schema = checkSchemaOn(r.handle.get(), Integrity::Skip);
        if (!schema.ok())
            return refuse(schema.failure, schema.detail);
    }
    // Keys made under other collation rules are made again when next needed; a file that
    // cannot be written keeps them, and the lists order through the collation instead.
    sortkeys::checkRules(r.handle.get());
    return r;
}

bool writeVerifiedCopy(Handle *handle, const QString &target, int version, QString *error)
{
    sqlite3 *db = rawOf(handle);
    // A copy of every customer: private from its first byte, like the database.
    QFile empty(target);
    if (!db || !empty.open(QIODevice::WriteOnly | QIODevice::NewOnly) || !platform::makePrivate(target)) {
        *error = QStringLiteral("cannot write the backup copy %1: %2").arg(target, empty.errorString());
        return false;
    }
    empty.close();
    sqlite3 *out = nullptr;
    const QByteArray name = QFile::encodeName(target);
    bool ok = sqlite3_open_v2(name.constData(), &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_backup *b = sqlite3_backup_init(out, "main", db, "main");
        ok = b && sqlite3_backup_step(b, -1) == SQLITE_DONE;
        sqlite3_backup_finish(b);
    }
    if (ok) {
        // The copy is read back as a file: every page, and the version it must carry.
        SqliteHandle copy(out, false);
        Statement check(&copy, QStringLiteral("PRAGMA quick_check"));
        ok = check.step() && check.text(0) == QLatin1String("ok");
        Statement v(&copy, QStringLiteral("PRAGMA user_version"));
        ok = ok && v.step() && v.int64(0) == version;
        if (!ok)
            *error = QStringLiteral("the backup copy %1 did not check out").arg(target);
    } else {
        *error = QStringLiteral("cannot write the backup copy %1: %2").arg(target, QString::fromUtf8(sqlite3_errmsg(out)));
    }
    sqlite3_close(out);
    if (!ok)
        QFile::remove(target);
    return ok;
}

} // namespace sqlite

} // namespace data
