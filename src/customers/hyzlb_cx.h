#pragma once
// "查找会员": the member search; finds only rows whose 客户类别 is 会员.

#include "customer_search_window.h"

namespace customers {

class TForm_hyzlb_cx : public CustomerSearchWindow {
    Q_OBJECT
public:
    explicit TForm_hyzlb_cx(QWidget *owner = nullptr);
};

} // namespace customers
