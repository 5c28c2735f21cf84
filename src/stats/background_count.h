#pragma once
// Runs a count off the window's thread on a read-only connection of its own, so the window
// keeps painting and its busy indicator keeps moving while a large table is read. Input to
// the windows waits until the count is done.

#include "counting.h"

#include <functional>

namespace stats {

using CountJob = std::function<CountOutcome(sqlite3 *db)>;

// Opens the database file read-only, runs the job on a worker thread and returns its
// outcome when it is done, processing the window's events meanwhile.
CountOutcome runInBackground(const QString &databasePath, const CountJob &job);

} // namespace stats
