#pragma once
// "非会员资料编辑": the non-member editor. It has no licence renewal or compulsory insurance
// dates, and saves without the level-date and card-number checks.

#include "customer_editor.h"

namespace customers {

class TForm_hyzlb_fhy_edit : public CustomerEditorWindow {
    Q_OBJECT
public:
    explicit TForm_hyzlb_fhy_edit(QWidget *owner = nullptr);
};

} // namespace customers
