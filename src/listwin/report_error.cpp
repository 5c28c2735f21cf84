/*
 * Routes database failures to the platform's error report, skips anything that is not an error,
 * and hooks read failures of a dataset and a grid to it.
 */
#include "report_error.h"
#include "db_grid.h"

#include "data/dataset.h"
#include "data/db_error.h"
#include "platform/services.h"

#include <QPointer>
#include <QWidget>

namespace listwin {

void reportError(QWidget *window, const data::DbError &error)
{
    if (error.isError())
        platform::ui().reportError(window, error.operatorText());
}

void reportError(QWidget *window, const data::Dataset &dataset)
{
    data::DbError error = dataset.lastDbError();
    // A dataset with no typed database error still has its plain error text shown, wrapped as the
    // Other kind.
    if (!error.isError())
        error = data::DbError::own(data::DbError::Kind::Other, dataset.lastError());
    reportError(window, error);
}

void reportReadFailures(QWidget *window, data::Dataset *dataset, DbGrid *grid)
{
    QPointer<QWidget> guarded(window);
    const auto report = [guarded](const data::DbError &error) { reportError(guarded, error); };
    // Queued, so the report runs after the paint that met the failure; the window as context ends
    // the link when it goes.
    if (dataset)
        QObject::connect(dataset, &data::Dataset::readFailed, window, report, Qt::QueuedConnection);
    if (grid)
        QObject::connect(grid, &DbGrid::readFailed, window, report, Qt::QueuedConnection);
}

} // namespace listwin
