#pragma once
// A benchmark step that must work: a failed data call stops the run with the error, so a
// timing is never taken over work that did not happen.

#include "data/connection.h"
#include "data/dataset.h"
#include "data/statement.h"

#include <QtGlobal>

namespace bench {

inline void mustWork(bool ok, const data::Dataset &dataset)
{
    if (!ok)
        qFatal("benchmark step failed: %s", qPrintable(dataset.lastError()));
}

inline void mustWork(bool ok, const data::Connection &connection)
{
    if (!ok)
        qFatal("benchmark step failed: %s", qPrintable(connection.lastError()));
}

inline void mustWork(bool ok, const data::Statement &statement)
{
    if (!ok)
        qFatal("benchmark step failed: %s", qPrintable(statement.error()));
}

} // namespace bench
