#pragma once
// Where the program's files live.
//
// Read-only files the program ships (report templates, pictures, translations, the gateway
// client library) come from the install prefix: appFiles() is the folder of shipped files,
// appLibraryDir() the folder of libraries loaded at run time. A build tree mirrors the installed
// layout (build/bin beside build/share/rotaf and build/lib/rotaf), so the same calls find them in
// a build as in an installed copy. cmake/RotafShip.cmake puts files there.
//
// Writable files (rotaf.db, layout .ini files, system.jpg, the photo folder jpg, backups the
// program makes) live in one data folder: dataDir(). Which folder that is follows one rule
// (chooseDataDir): --data DIR, else the setting DataFolder, else the program's own folder when
// it is writable and not the installed program's, else the user's data folder
// (~/.local/share/Ostrivel/rotaf).
//
// Core only: the data layer uses this too.

#include <QFileDevice>
#include <QString>

#include <memory>

class QDateTime;
class QSettings;

namespace platform {

// The names the program's settings and user data folder go by. Fixed here rather than read
// from QCoreApplication, so the program, rotaf-newdb and the tests agree on the folders.
inline constexpr char kOrganizationName[] = "Ostrivel";
inline constexpr char kProgramName[] = "rotaf";

// The folder of read-only files the program ships, e.g. /usr/share/rotaf.
QString appFiles();
// A shipped file by its path inside appFiles(), e.g. appFile("reports/会员档案.frf").
QString appFile(const QString &relativePath);
// The folder of private libraries loaded at run time, e.g. /usr/lib/x86_64-linux-gnu/rotaf.
QString appLibraryDir();

// The data folder in use. Until the program chooses one it is the program's own folder.
QString dataDir();
// A writable file by its name inside the data folder, e.g. dataFile("rotaf.db").
QString dataFile(const QString &name);
// Chooses the data folder (the program entry and tests); an empty text goes back to the default.
void setDataDir(const QString &dir);

// The program's settings, [Files] DataFolder and FileMode: the user's file
// (~/.config/Ostrivel/rotaf.ini), falling back to a club-wide one (/etc/xdg/Ostrivel/rotaf.ini).
std::unique_ptr<QSettings> programSettings();

// What the rule of the data folder looks at.
struct DataDirInputs {
    QString commandLine;            // --data DIR, relative to the current folder
    QString setting;                // [Files] DataFolder, relative to the home folder
    QString programFolder;          // where the running program lies
    bool programFolderWritable = false;
    QString installedFolder;        // where an installed program lies (its bindir)
    QString currentFolder;          // the current folder (for a relative --data)
    QString homeFolder;             // the home folder (for a relative setting)
    QString userDataFolder;         // the user's data folder (userDataDir())
};
QString dataDirByRule(const DataDirInputs &inputs);
// The rule applied to the running program, the command line's --data and the settings.
QString chooseDataDir(const QString &commandLine);
// The program's folder in the user's data folder ($XDG_DATA_HOME/Ostrivel/rotaf): where
// QStandardPaths::AppDataLocation puts an application of that organisation and name.
QString userDataDir();

// Creates a folder (and what is missing above it); a folder created here is private to its
// user (0700). An existing folder is left as it is. False, with a text, when it cannot be made.
bool makeDataDir(const QString &folder, QString *error);

// Permissions of new files holding customers' data (database, backups, exports): owner read
// and write only (0600), unless [Files] FileMode says otherwise (octal, e.g. 640).
QFileDevice::Permissions newFilePermissions();
// The permissions an octal text such as "640" stands for; 0600 when it is empty or not a mode.
QFileDevice::Permissions permissionsFromMode(const QString &octal);
// Gives a file just created the permissions of newFilePermissions(). False when it cannot.
bool makePrivate(const QString &path);

// The name of a copy kept beside a file, dated when it is made: rotaf.db ->
// rotaf.db.20261213-103000.bak, with "-2", "-3" … before ".bak" when that name is taken. The
// copy before a schema upgrade and the safety copy before a restore are named so.
QString datedCopyName(const QString &file, const QDateTime &when);

} // namespace platform
