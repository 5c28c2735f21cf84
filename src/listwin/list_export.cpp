#include "list_export.h"
#include "db_grid.h"
#include "export/export_format.h"
#include "grid_table_source.h"

#include "data/dm.h"
#include "platform/services.h"

namespace listwin {

QString exportList(DbGrid *grid, const QString &exportName, QWidget *window)
{
    data::TDm1 *dm = data::Dm1();
    if (!dm)
        return {};
    data::SaveDialogSettings &dialog = dm->SaveDialog1;
    dialog.fileName = exportName;

    platform::FileDialogRequest request;
    request.fileName = dialog.fileName;
    request.filters = dialog.filters;
    request.filterIndex = dialog.filterIndex;
    const QString chosen = platform::ui().saveFileName(window, request);
    if (chosen.isEmpty())
        return {};
    dialog.filterIndex = request.filterIndex;
    dialog.fileName = chosen;

    const QString fileName = exportFileName(chosen, request.filterIndex);
    if (fileName.isEmpty())
        return {};
    QString error;
    if (!exportTable(GridTableSource(*grid), fileName, request.filterIndex, &error)) {
        platform::ui().reportError(window, error);
        return {};
    }
    return fileName;
}

} // namespace listwin
