#pragma once
// "合作单位设置": the cooperating units, in the insurers' shape. As a picker, "选中" hands
// the chosen 单位名称 to the opener's target (合作单位 of the customer) and closes.

#include "simple_list_window.h"

namespace refdata {

class TForm_hzdw : public SimpleListWindow {
    Q_OBJECT
public:
    explicit TForm_hzdw(QWidget *owner = nullptr);
};

} // namespace refdata
