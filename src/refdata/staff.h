#pragma once
// "公司员工设置": the company staff. A save is confirmed with "保存完毕！". As a picker of the
// customer editor, "选中" writes the chosen 员工姓名 into 责任人 and closes.

#include "simple_list_window.h"

class TForm_staff : public SimpleListWindow {
    Q_OBJECT
public:
    explicit TForm_staff(QWidget *owner = nullptr);

protected:
    void pick() override;
};
