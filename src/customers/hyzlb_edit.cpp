#include "hyzlb_edit.h"

namespace customers {

TForm_hyzlb_edit::TForm_hyzlb_edit(QWidget *owner)
    : CustomerEditorWindow(customers::CustomerKind::Member, owner)
{
    setObjectName(QStringLiteral("Form_hyzlb_edit"));
    setWindowTitle(QStringLiteral("会员资料编辑"));
}

} // namespace customers
