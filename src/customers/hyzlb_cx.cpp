#include "hyzlb_cx.h"

namespace customers {

TForm_hyzlb_cx::TForm_hyzlb_cx(QWidget *owner)
    : CustomerSearchWindow(customers::CustomerKind::Member, owner)
{
    setObjectName(QStringLiteral("Form_hyzlb_cx"));
    setWindowTitle(QStringLiteral("查找会员"));
}

} // namespace customers
