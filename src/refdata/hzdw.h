#pragma once
// "合作单位设置": the cooperating units, in the insurers' shape. As a picker of the customer
// editor, "选中" writes the chosen 单位名称 into 合作单位 and closes.

#include "simple_list_window.h"

class TForm_hzdw : public SimpleListWindow {
    Q_OBJECT
public:
    explicit TForm_hzdw(QWidget *owner = nullptr);

protected:
    void pick() override;
};
