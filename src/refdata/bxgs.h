#pragma once
// "保险公司设置": the insurers. As a picker, "选中" hands the chosen 单位名称 to the opener's
// target (保险公司 of the customer being edited) and closes.

#include "simple_list_window.h"

namespace refdata {
// The insurer and cooperating-unit windows share one shape over their own table.
SimpleListConfig unitListConfig(const QString &caption, const QString &table);

class TForm_bxgs : public SimpleListWindow {
    Q_OBJECT
public:
    explicit TForm_bxgs(QWidget *owner = nullptr);
};

} // namespace refdata
