#include "grid_options.h"
#include "db_grid.h"

#include <QCheckBox>

namespace listwin {

void bindDichromaticBox(DbGrid *grid, QCheckBox *box)
{
    box->setText(QStringLiteral("区分列表"));
    box->setChecked(true);
    grid->setDichromatic(true);
    QObject::connect(box, &QCheckBox::toggled, grid, &DbGrid::setDichromatic);
    QObject::connect(grid, &DbGrid::dichromaticChanged, box, &QCheckBox::setChecked);
}

void bindStretchBox(DbGrid *grid, QCheckBox *box)
{
    box->setText(QStringLiteral("满屏显示"));
    box->setChecked(true);
    grid->setStretch(true);
    QObject::connect(box, &QCheckBox::toggled, grid, &DbGrid::setStretch);
    QObject::connect(grid, &DbGrid::stretchChanged, box, &QCheckBox::setChecked);
}

} // namespace listwin
