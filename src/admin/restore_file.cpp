#include "restore_file.h"
#include "atomic_file.h"

#include "platform/places.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace admin {

namespace {

RestoreResult failed(const QString &detail, const QString &temp = {})
{
    discardTemp(temp);
    RestoreResult r;
    r.outcome = RestoreResult::Outcome::Failed;
    r.detail = detail;
    return r;
}

// A copy of the current database beside it. Opened through SQLite so that an interrupted
// transaction of an earlier run is rolled back into the copy; a file SQLite cannot read is
// kept byte for byte, as it is.
QString keepSafetyCopy(const QString &database, QString *error)
{
    QString temp;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
        temp = copyDatabaseToTemp(db, database, error);
    sqlite3_close(db);
    if (temp.isEmpty())
        temp = copyFileToTemp(database, database, error);
    if (temp.isEmpty())
        return {};
    const QString name = platform::datedCopyName(database, QDateTime::currentDateTime());
    if (!replaceFile(temp, name, error)) {
        discardTemp(temp);
        return {};
    }
    return name;
}

} // namespace

RestoreResult restoreDatabase(const QString &source, const QString &database,
                              const std::function<void(RestoreStage)> &afterStage)
{
    const auto reached = [&](RestoreStage stage) {
        if (afterStage)
            afterStage(stage);
    };
    RestoreResult r;
    if (source.trimmed().isEmpty()) {
        r.outcome = RestoreResult::Outcome::NoFile;
        return r;
    }
    if (isSameFile(source, database)) {
        r.outcome = RestoreResult::Outcome::SameFile;
        return r;
    }
    const data::FileCheck check = data::checkDatabaseFile(source, true);
    if (!check.ok()) {
        r.outcome = RestoreResult::Outcome::Refused;
        r.refusal = check.failure;
        r.detail = check.detail;
        return r;
    }

    // Copied through SQLite rather than byte by byte, so a copy whose last changes still
    // sit in a log beside it arrives whole.
    QString error;
    sqlite3 *in = nullptr;
    QString temp;
    if (sqlite3_open_v2(QFile::encodeName(source).constData(), &in, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        temp = copyDatabaseToTemp(in, database, &error);
    else
        error = QString::fromUtf8(sqlite3_errmsg(in));
    sqlite3_close(in);
    if (temp.isEmpty())
        return failed(error);
    // What goes in place is checked again, as written.
    const data::FileCheck copied = data::checkDatabaseFile(temp, true);
    if (!copied.ok())
        return failed(copied.detail, temp);
    reached(RestoreStage::CopyWritten);

    if (QFileInfo::exists(database)) {
        r.safetyCopy = keepSafetyCopy(database, &error);
        if (r.safetyCopy.isEmpty())
            return failed(error, temp);
    }
    reached(RestoreStage::SafetyCopyKept);

    // A journal left beside the old file would be played back into the new one.
    for (const QString &journal : journalsOf(database)) {
        if (QFileInfo::exists(journal) && !QFile::remove(journal)) {
            RestoreResult f = failed(QStringLiteral("无法删除 %1").arg(journal), temp);
            f.safetyCopy = r.safetyCopy;
            return f;
        }
    }
    reached(RestoreStage::JournalsRemoved);

    if (!replaceFile(temp, database, &error)) {
        RestoreResult f = failed(error, temp);
        f.safetyCopy = r.safetyCopy;
        return f;
    }
    reached(RestoreStage::Replaced);
    r.outcome = RestoreResult::Outcome::Restored;
    return r;
}

Reopen reopenAfterRestore(data::Connection &connection, const QString &safetyCopy, QString *error)
{
    if (connection.open())
        return Reopen::Opened;
    QString why = connection.lastError();
    if (!safetyCopy.isEmpty() && QFileInfo::exists(safetyCopy)) {
        const QString database = connection.path();
        const QString temp = copyFileToTemp(safetyCopy, database, &why);
        if (!temp.isEmpty()) {
            for (const QString &journal : journalsOf(database))
                QFile::remove(journal);
            if (!replaceFile(temp, database, &why))
                discardTemp(temp);
            else if (connection.open())
                return Reopen::SafetyCopyBack;
            else
                why = connection.lastError();
        }
    }
    if (error)
        *error = why;
    return Reopen::Failed;
}

} // namespace admin
