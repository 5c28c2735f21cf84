#include "hyzlb_fhy_edit.h"

namespace customers {

TForm_hyzlb_fhy_edit::TForm_hyzlb_fhy_edit(QWidget *owner)
    : CustomerEditorWindow(customers::CustomerKind::NonMember, owner)
{
    setObjectName(QStringLiteral("Form_hyzlb_fhy_edit"));
    setWindowTitle(QStringLiteral("非会员资料编辑"));
}

} // namespace customers
