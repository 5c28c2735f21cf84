#include "hzdw.h"
#include "bxgs.h"

#include "data/dm.h"

TForm_hzdw::TForm_hzdw(QWidget *owner)
    : SimpleListWindow(refdata::unitListConfig(QStringLiteral("合作单位设置"), QStringLiteral("合作单位")), owner)
{
    setObjectName(QStringLiteral("Form_hzdw"));
}

void TForm_hzdw::pick()
{
    if (writeInto(data::Dm1()->q_hyzlb, QStringLiteral("合作单位"), current(QStringLiteral("单位名称")), false))
        close();
}
