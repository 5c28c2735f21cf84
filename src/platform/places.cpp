#include "places.h"

#include <QCoreApplication>
#include <QDir>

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

} // namespace platform
