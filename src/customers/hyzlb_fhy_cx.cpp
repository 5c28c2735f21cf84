#include "hyzlb_fhy_cx.h"

namespace customers {

TForm_hyzlb_fhy_cx::TForm_hyzlb_fhy_cx(QWidget *owner)
    : CustomerSearchWindow(customers::CustomerKind::NonMember, owner)
{
    setObjectName(QStringLiteral("Form_hyzlb_fhy_cx"));
    setWindowTitle(QStringLiteral("查找"));
}

} // namespace customers
