#pragma once
// The automatic backup copies: each one is taken through SQLite's online backup from a
// connection of its own (the program's connection stays free for the clerk), written under a
// temporary name, checked as a file of its own (integrity, schema version, the row count of
// every table against the source at the copy's moment), compressed when asked, and only then
// renamed to its final name. A copy that fails its check is deleted. So any file under a final
// name is a verified copy; a killed program leaves at most a temporary ".part" file, which the
// next copy clears away.
//
// Copies are named by date and time, "rotaf-20261213-093000.db" (".db.zst" compressed), and
// kept by a rotation: the newest copy of each of the last days, weeks and months given.

#include "backup_settings.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace admin {

struct AutoCopy {
    QString path;
    QDateTime made;
    qint64 size = 0;
    bool compressed = false;
};

// The final name of a copy made at `when`.
QString autoCopyName(const QDateTime &when, bool compressed);
// The automatic copies in a folder, newest first (files of other names are not theirs).
QVector<AutoCopy> listAutoCopies(const QString &folder);
// Which of the copies the rotation keeps; the newest is always kept.
QVector<AutoCopy> keptByRotation(const QVector<AutoCopy> &copies, const Rotation &keep);
// Deletes the copies of a folder the rotation does not keep; the deleted ones.
QStringList applyRotation(const QString &folder, const Rotation &keep);
// Whether a copy was made on the given day.
bool hasCopyOn(const QString &folder, const QDate &day);

// The steps of a copy; a test may damage the file or end the process after any of them.
enum class CopyStage { Copied, Checked, Compressed, Renamed };

struct CopyOutcome {
    bool ok = false;
    QString path;           // the final copy
    QString error;
    QStringList removed;    // copies the rotation deleted
};

// Makes one verified copy of the database file into `folder` (created private if missing),
// named for `now`, then applies the rotation. The source is read through a connection of its
// own, so only committed changes are copied.
CopyOutcome makeAutoCopy(const QString &database, const AutoBackupSettings &settings, const QDateTime &now,
                         const std::function<void(CopyStage, const QString &file)> &afterStage = {});

// Checks a plain database copy against the row counts of its source: integrity, this system's
// schema version, and every table's count. Empty text when sound, else what is wrong.
QString checkCopy(const QString &copy, int expectedVersion, const QHash<QString, qint64> &counts);

// A copy ready to restore from: a plain copy is itself; a compressed one is unpacked into a
// temporary file beside `database` (which the caller removes). Empty with *error on failure.
QString unpackedCopy(const QString &copy, const QString &database, QString *error);

} // namespace admin
