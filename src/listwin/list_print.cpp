#include "list_print.h"
#include "db_grid.h"
#include "grid_table_source.h"
#include "print/grid_printer.h"

#include "data/session.h"
#include "platform/services.h"

#include <QCheckBox>

namespace listwin {

QMap<QString, QString> printSubstitutions()
{
    return {
        {QStringLiteral("%[Today]"),
         QStringLiteral("打印时间:") + platform::ui().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
        {QStringLiteral("%[czy]"),
         QStringLiteral("制表:") + data::CurrentOperator().OperatorName + QStringLiteral(" .")},
    };
}

void printList(DbGrid *grid, const QString &printTitle, QWidget *window, QCheckBox *dichromatic)
{
    if (dichromatic) {
        dichromatic->setChecked(false);
        grid->repaintCells();
    }
    GridPrinter printer;
    printer.setTitle(printTitle);
    printer.setSubstitutions(printSubstitutions());
    const GridTableSource source(*grid);
    platform::ui().printPreview(
        window, QString(), [&](QPrinter *device) { printer.choosePageOrientation(device, source); },
        [&](QPrinter *device) { printer.print(device, source); });
    if (dichromatic) {
        dichromatic->setChecked(true);
        grid->repaintCells();
    }
}

} // namespace listwin
