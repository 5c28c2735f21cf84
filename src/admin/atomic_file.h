#pragma once
// Writing database files so that a reader, or a crash at any moment, finds either the old
// file or the complete new one: the new content goes to a temporary file in the destination
// folder, is flushed to disk, and is renamed over the destination in one step.

#include <QString>
#include <QStringList>

struct sqlite3;

namespace admin {

// A new, empty, private file in the folder of `beside` (".<name>.XXXXXX.part"); renaming
// within one folder is what makes the final step atomic. Empty text with *error on failure.
QString newTempBeside(const QString &beside, QString *error);
// Flushes a file, or a folder's entries, to disk.
bool syncPath(const QString &path, bool directory);

// Copies database "main" of src page by page through SQLite's online backup into a new
// temporary file in the folder of `beside`, flushed to disk. Returns the temporary file's
// path, or an empty string with *error set.
QString copyDatabaseToTemp(sqlite3 *src, const QString &beside, QString *error);

// A byte copy of a file into a new temporary file in the folder of `beside`, flushed.
QString copyFileToTemp(const QString &from, const QString &beside, QString *error);

// Renames temp over target in one step (replacing a file of that name) and flushes the
// folder. A replaced file's permissions carry over to the new one.
bool replaceFile(const QString &temp, const QString &target, QString *error);

// Removes a temporary file and any journal SQLite left beside it.
void discardTemp(const QString &temp);

// True when both names reach the same existing file (links and ".." included), or name the
// same place when one does not exist yet.
bool isSameFile(const QString &a, const QString &b);

// The journal files SQLite may keep beside a database file.
QStringList journalsOf(const QString &database);

} // namespace admin
