/*
 * Makes the automatic copies of a database file. A copy is read under one read transaction
 * together with its per-table row counts, checked for integrity, version and counts, optionally
 * compressed and verified, then renamed into place. Copies are named "rotaf-<stamp>" and found
 * again by that pattern. After each successful copy, rotation deletes all but the newest per day,
 * week and month up to the configured counts, plus the newest overall. afterStage is called after
 * each stage with the file reached.
 */
#include "auto_backup.h"
#include "atomic_file.h"
#include "zstd_file.h"

#include "data/connection.h"
#include "data/schema.h"
#include "data/sqlite/sqlite_handle.h"
#include "data/statement.h"
#include "platform/places.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <sqlite3.h>

namespace admin {

namespace {

// Eight digits, a dash and six digits. The same format is used to write names and to parse them
// back.
const QString kStamp = QStringLiteral("yyyyMMdd-HHmmss");

const QRegularExpression &copyPattern()
{
    // A copy of the file (".db", ".db.zst" compressed) or a dump of a server database (".dump").
    static const QRegularExpression p(QStringLiteral("^rotaf-(\\d{8}-\\d{6})(?:-\\d+)?\\.(?:db(\\.zst)?|dump)$"));
    // Capture 1 is the stamp and capture 2 marks ".zst". The optional "-N" matches the suffix
    // freeName adds, and ".dump" files are listed as uncompressed.
    return p;
}

// Embedded quotes are doubled, so a"b becomes "a""b".
QString quoted(const QString &name) { return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); }

// The row count of every table of an open database, read within whatever transaction is open.
bool countRows(data::Handle *db, QHash<QString, qint64> *counts, QString *error)
{
    QStringList names;
    {
        // Names are collected in full before any count runs, and SQLite's own tables are left out.
        // error must be non-null.
        data::Statement st(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"));
        while (st.step())
            names << st.text(0);
        if (!st.ok()) {
            *error = st.error();
            return false;
        }
    }
    for (const QString &name : names) {
        data::Statement st(db, QStringLiteral("SELECT count(*) FROM %1").arg(quoted(name)));
        if (!st.step()) {
            *error = st.error();
            return false;
        }
        counts->insert(name, st.int64(0));
    }
    return true;
}

int userVersion(data::Handle *db)
{
    data::Statement st(db, QStringLiteral("PRAGMA user_version"));
    return st.step() ? int(st.int64(0)) : -1;
}

// Temporary files a killed program left behind: never a copy, only in the way.
void clearLeftovers(const QString &folder)
{
    const QDir dir(folder);
    // QDir::Hidden is needed for the leading dot. The trailing "*" also catches the "-journal",
    // "-wal" and "-shm" files beside a temporary copy.
    for (const QString &name : dir.entryList({QStringLiteral(".rotaf-*.part*")}, QDir::Files | QDir::Hidden))
        QFile::remove(dir.filePath(name));
}

// A final name not taken yet: a second copy within one second gets "-2", "-3" ...
QString freeName(const QString &folder, const QDateTime &when, bool compressed)
{
    const QDir dir(folder);
    QString name = autoCopyName(when, compressed);
    // A taken name moves to "rotaf-<stamp>-2.db", then "-3", and so on, keeping ".zst" when
    // compressing.
    for (int n = 2; QFileInfo::exists(dir.filePath(name)); ++n)
        name = QStringLiteral("rotaf-%1-%2.db%3").arg(when.toString(kStamp)).arg(n).arg(compressed ? QStringLiteral(".zst") : QString());
    return dir.filePath(name);
}

} // namespace

QString autoCopyName(const QDateTime &when, bool compressed)
{
    // The name for a given moment: "rotaf-" plus the stamp plus ".db", with ".zst" appended for
    // compressed copies.
    return QStringLiteral("rotaf-%1.db%2").arg(when.toString(kStamp), compressed ? QStringLiteral(".zst") : QString());
}

QVector<AutoCopy> listAutoCopies(const QString &folder)
{
    QVector<AutoCopy> out;
    const QDir dir(folder);
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files)) {
        const QRegularExpressionMatch m = copyPattern().match(info.fileName());
        if (!m.hasMatch())
            continue;
        // A name that matches but holds an impossible stamp is skipped.
        const QDateTime made = QDateTime::fromString(m.captured(1), kStamp);
        if (made.isValid())
            out.append({info.absoluteFilePath(), made, info.size(), !m.captured(2).isEmpty()});
    }
    // Newest first, with equal stamps ordered by path descending so the order is stable.
    std::sort(out.begin(), out.end(), [](const AutoCopy &a, const AutoCopy &b) {
        return a.made != b.made ? a.made > b.made : a.path > b.path;
    });
    return out;
}

QVector<AutoCopy> keptByRotation(const QVector<AutoCopy> &copies, const Rotation &keep)
{
    // Sorted again here so any caller's order works.
    QVector<AutoCopy> newest = copies;
    std::sort(newest.begin(), newest.end(), [](const AutoCopy &a, const AutoCopy &b) {
        return a.made != b.made ? a.made > b.made : a.path > b.path;
    });
    QSet<QString> kept;
    // The newest copy of each period, for as many periods (that have copies) as are kept.
    const auto keepNewestOf = [&](int periods, const std::function<qint64(const QDate &)> &period) {
        QSet<qint64> seen;
        for (const AutoCopy &c : newest) {
            // Walks newest first and keeps the first copy of each new period, stopping once the
            // count is reached. Periods without copies use up nothing. With daily = 2 and copies
            // at Monday 10:00, Monday 09:00 and Sunday 18:00, it keeps Monday 10:00 and Sunday
            // 18:00.
            if (int(seen.size()) >= periods)
                break;
            const qint64 p = period(c.made.date());
            if (!seen.contains(p)) {
                seen.insert(p);
                kept.insert(c.path);
            }
        }
    };
    keepNewestOf(keep.daily, [](const QDate &d) { return d.toJulianDay(); });
    // Qt numbers Monday as 1, so subtracting dayOfWeek − 1 gives the Julian day of that week's
    // Monday as the key.
    keepNewestOf(keep.weekly, [](const QDate &d) { return d.toJulianDay() - (d.dayOfWeek() - 1); });   // its Monday
    // year × 12 + month is distinct for every month.
    keepNewestOf(keep.monthly, [](const QDate &d) { return qint64(d.year()) * 12 + d.month(); });
    // The newest copy is always kept, even when all three counts are zero.
    if (!newest.isEmpty())
        kept.insert(newest.first().path);
    QVector<AutoCopy> out;
    for (const AutoCopy &c : newest)
        if (kept.contains(c.path))
            out << c;
    return out;
}

QStringList applyRotation(const QString &folder, const Rotation &keep)
{
    const QVector<AutoCopy> all = listAutoCopies(folder);
    QSet<QString> kept;
    for (const AutoCopy &c : keptByRotation(all, keep))
        kept.insert(c.path);
    QStringList removed;
    // Only deletions that succeed are reported as removed.
    for (const AutoCopy &c : all)
        if (!kept.contains(c.path) && QFile::remove(c.path))
            removed << c.path;
    return removed;
}

bool hasCopyOn(const QString &folder, const QDate &day)
{
    for (const AutoCopy &c : listAutoCopies(folder))
        if (c.made.date() == day)
            return true;
    return false;
}

QString checkCopy(const QString &copy, int expectedVersion, const QHash<QString, qint64> &counts)
{
    sqlite3 *db = nullptr;
    QString why;
    // A failed open can still leave a handle, which is why db is closed after both branches.
    if (sqlite3_open_v2(QFile::encodeName(copy).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        why = QString::fromUtf8(sqlite3_errmsg(db));
    } else {
        data::sqlite::SqliteHandle handle(db, false);
        data::Handle *h = &handle;
        data::Statement check(h, QStringLiteral("PRAGMA integrity_check"));
        QHash<QString, qint64> found;
        // The first failed test sets why: integrity, then user_version, then the per-table counts.
        // An empty result means the copy passed.
        if (!check.step() || check.text(0) != QLatin1String("ok"))
            why = check.ok() ? check.text(0) : check.error();
        else if (userVersion(h) != expectedVersion)
            why = QStringLiteral("副本的数据库版本不对");
        else if (!countRows(h, &found, &why))
            ;
        else if (found != counts)
            why = QStringLiteral("副本的记录数与数据库不一致");
    }
    sqlite3_close(db);
    return why;
}

CopyOutcome makeAutoCopy(const QString &database, const AutoBackupSettings &settings, const QDateTime &now,
                         const std::function<void(CopyStage, const QString &)> &afterStage)
{
    CopyOutcome r;
    const auto reached = [&](CopyStage stage, const QString &file) {
        if (afterStage)
            afterStage(stage, file);
    };
    const QString folder = settings.folderFor(database);
    // Rotation is not attempted when anything fails before the rename, so an error never deletes
    // older copies.
    if (!platform::makeDataDir(folder, &r.error))
        return r;
    clearLeftovers(folder);
    // Reserving the final name before copying keeps two copies within one second apart.
    const QString target = freeName(folder, now, settings.compress);
    // The copy's working name starts from the plain name, also when it will be compressed.
    const QString plainTarget = settings.compress ? target.chopped(4) : target;

    sqlite3 *source = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &source, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        r.error = QString::fromUtf8(sqlite3_errmsg(source));
        sqlite3_close(source);
        return r;
    }
    // Waits up to five seconds for a writer's lock instead of failing at once.
    sqlite3_busy_timeout(source, 5000);
    // The counts and the copy are of one moment: a read transaction holds the file still
    // between them (a writer waits the copy's second or two at most).
    QHash<QString, qint64> counts;
    int version = -1;
    QString temp;
    {
        data::sqlite::SqliteHandle handle(source, false);
        // BEGIN takes no lock yet; the first count takes the read lock, and it holds until COMMIT,
        // so counts and copy match.
        data::Statement begin(&handle, QStringLiteral("BEGIN"));
        if (!begin.run())
            r.error = begin.error();
        else if (countRows(&handle, &counts, &r.error)) {
            version = userVersion(&handle);
            temp = copyDatabaseToTemp(source, plainTarget, &r.error);
        }
        // COMMIT runs in every case, including after a failed copy, and its result is ignored.
        data::Statement end(&handle, QStringLiteral("COMMIT"));
        (void)end.run();
    }
    sqlite3_close(source);
    if (temp.isEmpty())
        return r;
    reached(CopyStage::Copied, temp);

    // The copy is opened again on its own and compared with the counts and version read from the
    // source.
    r.error = checkCopy(temp, version, counts);
    if (!r.error.isEmpty()) {
        discardTemp(temp);
        return r;
    }
    reached(CopyStage::Checked, temp);

    QString final = temp;
    if (settings.compress) {
        final = newTempBeside(target, &r.error);
        // The compressed file is checked against the plain copy before the plain copy is dropped.
        // Any failure removes both files.
        if (final.isEmpty() || !compressFile(temp, final, &r.error) || !unpacksTo(final, temp, &r.error)) {
            discardTemp(final);
            discardTemp(temp);
            return r;
        }
        discardTemp(temp);
        reached(CopyStage::Compressed, final);
    }
    // Only a file that passed every check reaches the final name.
    if (!replaceFile(final, target, &r.error)) {
        discardTemp(final);
        return r;
    }
    platform::makePrivate(target);
    reached(CopyStage::Renamed, target);
    r.path = target;
    r.ok = true;

    // Rotation runs only after the new copy is in place, so the list it works from includes it.
    r.removed = applyRotation(folder, settings.keep);
    return r;
}

QString unpackedCopy(const QString &copy, const QString &database, QString *error)
{
    // An uncompressed copy is returned as its own path; only a ".zst" copy is unpacked into a
    // temporary file beside the database.
    if (!copy.endsWith(QStringLiteral(".zst")))
        return copy;
    const QString temp = newTempBeside(database, error);
    if (temp.isEmpty())
        return {};
    if (!decompressFile(copy, temp, error)) {
        discardTemp(temp);
        return {};
    }
    return temp;
}

} // namespace admin
