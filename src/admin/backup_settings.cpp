/*
 * Reads the [Backup] keys into AutoBackupSettings, starting from the struct's defaults and
 * replacing each one only with a usable value. It also works out which folder a database's copies
 * go to.
 */
#include "backup_settings.h"

#include "platform/places.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace admin {

namespace {

// A value is used only when it reads as an integer of 0 or more; a missing, non-numeric or
// negative value keeps the fallback, so KeepDaily=-3 stays 7.
int count(const QSettings &settings, const char *key, int fallback)
{
    bool ok = false;
    const int v = settings.value(QLatin1String(key)).toInt(&ok);
    return ok && v >= 0 ? v : fallback;
}

} // namespace

AutoBackupSettings AutoBackupSettings::read(const QSettings &settings, const QString &dataFolder)
{
    AutoBackupSettings s;
    const QString group = QStringLiteral("Backup/");
    s.automatic = settings.value(group + QStringLiteral("Automatic"), true).toBool();
    const QString folder = settings.value(group + QStringLiteral("Folder")).toString().trimmed();
    if (!folder.isEmpty())
        s.folder = QDir::cleanPath(QDir(dataFolder).absoluteFilePath(folder));
    s.keep.daily = count(settings, "Backup/KeepDaily", s.keep.daily);
    s.keep.weekly = count(settings, "Backup/KeepWeekly", s.keep.weekly);
    s.keep.monthly = count(settings, "Backup/KeepMonthly", s.keep.monthly);
    s.compress = settings.value(group + QStringLiteral("Compress"), false).toBool();
    // Any other value, empty included, keeps PgDump; "Elsewhere" with spaces around it also
    // counts.
    if (settings.value(group + QStringLiteral("Server")).toString().trimmed().compare(QStringLiteral("elsewhere"), Qt::CaseInsensitive) == 0)
        s.server = Server::Elsewhere;
    return s;
}

QString AutoBackupSettings::folderFor(const QString &database) const
{
    // For "/d/club.db" with no folder set, the result is "/d/backup".
    return folder.isEmpty() ? QFileInfo(database).absolutePath() + QStringLiteral("/backup") : folder;
}

AutoBackupSettings AutoBackupSettings::current()
{
    return read(*platform::programSettings(), platform::dataDir());
}

} // namespace admin
