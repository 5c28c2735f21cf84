#include "places.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <sys/stat.h>

namespace platform {

namespace {

QString &chosenDataDir()
{
    static QString dir;
    return dir;
}

// Relative paths from the program's folder, fixed when the build is configured
// (GNUInstallDirs), so a copy installed under any prefix finds its own files.
QString besideProgram(const char *relative)
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QString::fromUtf8(relative));
}

QString canonical(const QString &folder)
{
    const QString c = QFileInfo(folder).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : c;
}

} // namespace

QString appFiles() { return besideProgram(ROTAF_BIN_TO_FILES); }

QString appFile(const QString &relativePath) { return appFiles() + QLatin1Char('/') + relativePath; }

QString appLibraryDir() { return besideProgram(ROTAF_BIN_TO_LIBS); }

QString dataDir()
{
    const QString &dir = chosenDataDir();
    return dir.isEmpty() ? QCoreApplication::applicationDirPath() : dir;
}

QString dataFile(const QString &name) { return dataDir() + QLatin1Char('/') + name; }

void setDataDir(const QString &dir)
{
    chosenDataDir() = dir.isEmpty() ? QString() : QDir::cleanPath(QDir(dir).absolutePath());
}

std::unique_ptr<QSettings> programSettings()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QString::fromLatin1(kOrganizationName), QString::fromLatin1(kProgramName));
}

QString dataDirByRule(const DataDirInputs &in)
{
    const auto from = [](const QString &base, const QString &folder) {
        return QDir::cleanPath(QDir(base).absoluteFilePath(folder));
    };
    if (!in.commandLine.isEmpty())
        return from(in.currentFolder, in.commandLine);
    if (!in.setting.isEmpty())
        return from(in.homeFolder, in.setting);
    // A build or a portable copy keeps its files beside itself, as the program always did; an
    // installed program's folder is the system's, even for a user allowed to write there.
    if (!in.programFolder.isEmpty() && in.programFolderWritable
        && QDir::cleanPath(in.programFolder) != QDir::cleanPath(in.installedFolder))
        return QDir::cleanPath(in.programFolder);
    return QDir::cleanPath(in.userDataFolder);
}

QString chooseDataDir(const QString &commandLine)
{
    DataDirInputs in;
    in.commandLine = commandLine;
    in.setting = programSettings()->value(QStringLiteral("Files/DataFolder")).toString();
    in.programFolder = canonical(QCoreApplication::applicationDirPath());
    in.programFolderWritable = QFileInfo(in.programFolder).isWritable();
    in.installedFolder = canonical(QStringLiteral(ROTAF_INSTALL_BINDIR));
    in.currentFolder = QDir::currentPath();
    in.homeFolder = QDir::homePath();
    in.userDataFolder = userDataDir();
    return dataDirByRule(in);
}

QString userDataDir()
{
    // The program's names, not whatever the process calls itself (tests, tools).
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/')
           + QLatin1String(kOrganizationName) + QLatin1Char('/') + QLatin1String(kProgramName);
}

bool makeDataDir(const QString &folder, QString *error)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    const QString parent = info.absolutePath();
    bool ok = QDir().mkpath(parent);
    if (ok && !QDir().mkdir(info.absoluteFilePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        ok = QFileInfo(folder).isDir();     // made meanwhile by another start
    if (!ok && error)
        *error = QStringLiteral("无法建立数据文件夹 %1").arg(QDir::toNativeSeparators(folder));
    return ok;
}

QFileDevice::Permissions newFilePermissions()
{
    return permissionsFromMode(programSettings()->value(QStringLiteral("Files/FileMode")).toString());
}

bool makePrivate(const QString &path) { return QFile::setPermissions(path, newFilePermissions()); }

QString datedCopyName(const QString &file, const QDateTime &when)
{
    const QString stem = file + QLatin1Char('.') + when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = stem + QStringLiteral(".bak");
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = stem + QStringLiteral("-%1.bak").arg(n);
    return name;
}

QFileDevice::Permissions permissionsFromMode(const QString &octal)
{
    bool ok = false;
    const uint mode = octal.trimmed().toUInt(&ok, 8);
    // The owner keeps reading and writing whatever is set: the program must open its own files.
    const uint bits = ok && mode <= 0777 && (mode & 0600) == 0600 ? mode : 0600;
    QFileDevice::Permissions p;
    const struct { uint bit; QFileDevice::Permission perm; } map[] = {
        {S_IRUSR, QFileDevice::ReadOwner}, {S_IWUSR, QFileDevice::WriteOwner}, {S_IXUSR, QFileDevice::ExeOwner},
        {S_IRGRP, QFileDevice::ReadGroup}, {S_IWGRP, QFileDevice::WriteGroup}, {S_IXGRP, QFileDevice::ExeGroup},
        {S_IROTH, QFileDevice::ReadOther}, {S_IWOTH, QFileDevice::WriteOther}, {S_IXOTH, QFileDevice::ExeOther}};
    for (const auto &m : map)
        if (bits & m.bit)
            p |= m.perm;
    // Qt's "user" permissions follow the owner's on Unix; set both so a check of either agrees.
    if (p & QFileDevice::ReadOwner)
        p |= QFileDevice::ReadUser;
    if (p & QFileDevice::WriteOwner)
        p |= QFileDevice::WriteUser;
    if (p & QFileDevice::ExeOwner)
        p |= QFileDevice::ExeUser;
    return p;
}

} // namespace platform
