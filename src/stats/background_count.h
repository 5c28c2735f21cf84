#pragma once
// Runs a count off the window's thread on a connection of its own, and puts its rows into
// 通用 there as they come, so the window keeps painting and its busy indicator keeps moving
// while a large table is read and millions of rows are written. Input to the windows waits
// until the count is done.

#include "counting.h"

#include <functional>

namespace data {
class Connection;
}

namespace stats {

using CountJob = std::function<CountOutcome(data::Handle *db, RowSink *sink)>;

// Empties 通用 and runs the job, its rows going into 通用 (numbered: texta 1, 2, … in row
// order), all in one transaction on a worker thread with a connection of its own to the
// program's file, processing the window's events meanwhile. A failed count, or one with
// nothing to count, leaves 通用 as it was. Whoever shows 通用 closes it before and opens it
// again after.
CountOutcome countIntoResult(const data::Connection &program, bool numbered, const CountJob &job);

} // namespace stats
