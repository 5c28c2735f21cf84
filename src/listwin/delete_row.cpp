#include "delete_row.h"
#include "report_error.h"
#include "row_conflict.h"

#include "data/dataset.h"
#include "platform/services.h"

namespace listwin {

bool deleteCurrentRow(QWidget *window, data::Dataset &dataset, const RowDelete &remove)
{
    if (!platform::ask(window, QStringLiteral("要删除当前记录吗? ")))
        return false;
    // Deleting a row another seat changed since it was read asks again.
    if (!mayDeleteChangedRow(window, dataset))
        return false;
    if (remove)
        return remove();
    if (!dataset.remove()) {
        reportError(window, dataset);
        dataset.cancel();
        return false;
    }
    return true;
}

} // namespace listwin
