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
// program makes) live in one data folder: dataDir().
//
// Core only: the data layer uses this too.

#include <QString>

namespace platform {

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

} // namespace platform
