#pragma once
// "会员资料编辑": the member editor.

#include "customer_editor.h"

namespace customers {

class TForm_hyzlb_edit : public CustomerEditorWindow {
    Q_OBJECT
public:
    explicit TForm_hyzlb_edit(QWidget *owner = nullptr);
};

} // namespace customers
