/*
 * Opens 合作单位 with the unit list configuration that bxgs.h supplies.
 */
#include "hzdw.h"
#include "bxgs.h"

namespace refdata {

TForm_hzdw::TForm_hzdw(QWidget *owner)
    : SimpleListWindow(refdata::unitListConfig(QStringLiteral("合作单位设置"), QStringLiteral("合作单位")), owner)
{
    setObjectName(QStringLiteral("Form_hzdw"));
}

} // namespace refdata
