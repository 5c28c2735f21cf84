#pragma once
// "会员资料设置": the member list. It shows whatever q_hyzlb holds (at first every customer,
// members and non-members, by name descending), draws customers whose level has run out in
// red, and leads to the editor, the search, deleting, printing, exporting and "筛选". The
// service and complaint windows open it as a customer picker (customers::pickCustomer).

#include "customer_list_window.h"

namespace customers {

class TForm_hyzlb : public CustomerListWindow {
    Q_OBJECT
public:
    explicit TForm_hyzlb(QWidget *owner = nullptr);

    QLabel *Label1;       // "提示：以下默认显示的是全部会员！"
    QLabel *Label2;       // "红色表示已经到期的会员！"

    void SpeedButton9Click();   // "筛选"
};

} // namespace customers
