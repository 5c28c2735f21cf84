#pragma once
// "兴趣爱好设置": the hobbies. As a picker it stays open and every "选中" hands the chosen
// 兴趣爱好 to the opener's target: added to 个人兴趣爱好 of the customer being edited, or to
// the hobby box of the customer search.

#include "simple_list_window.h"

namespace refdata {

class TForm_fun : public SimpleListWindow {
    Q_OBJECT
public:
    explicit TForm_fun(QWidget *owner = nullptr);
};

} // namespace refdata
