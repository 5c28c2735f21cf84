#pragma once
// "公司员工设置": the company staff. A save is confirmed with "保存完毕！". As a picker, "选中"
// hands the chosen 员工姓名 to the opener's target (责任人 of the customer) and closes.

#include "simple_list_window.h"

namespace refdata {

class TForm_staff : public SimpleListWindow {
    Q_OBJECT
public:
    explicit TForm_staff(QWidget *owner = nullptr);
};

} // namespace refdata
