#pragma once
// Putting a chosen copy in place of the database file. The chosen file is checked first
// without touching the live one; the live file is kept as a safety copy beside it; the new
// file arrives in a single rename, so a crash at any moment leaves the old or the new
// database in place, never a mixture of both.

#include "data/connection.h"

#include <QString>
#include <functional>

namespace admin {

// The steps of a restore, in order; a test can stop the process after any of them.
enum class RestoreStage { CopyWritten, SafetyCopyKept, JournalsRemoved, Replaced };

struct RestoreResult {
    enum class Outcome { Restored, NoFile, SameFile, Refused, Failed };
    Outcome outcome = Outcome::Failed;
    data::OpenFailure refusal = data::OpenFailure::None;   // why a chosen file was refused
    QString detail;
    QString safetyCopy;     // the previous database file, kept beside it
    bool restored() const { return outcome == Outcome::Restored; }
};

// Replaces the (closed) database file by a copy of source. Nothing changes unless source
// is a sound database of this system; the previous file is kept as a safety copy first.
RestoreResult restoreDatabase(const QString &source, const QString &database,
                              const std::function<void(RestoreStage)> &afterStage = {});

enum class Reopen { Opened, SafetyCopyBack, Failed };

// Opens the connection again after a restore. When the file now in place cannot be opened
// and a safety copy exists, the safety copy goes back in place first (the copy is kept).
Reopen reopenAfterRestore(data::Connection &connection, const QString &safetyCopy, QString *error = nullptr);

} // namespace admin
