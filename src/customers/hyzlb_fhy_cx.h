#pragma once
// "查找": the non-member search; finds only rows whose 客户类别 is 非会员. It has no birth
// date criteria, and its hobbies are typed.

#include "customer_search_window.h"

namespace customers {

class TForm_hyzlb_fhy_cx : public CustomerSearchWindow {
    Q_OBJECT
public:
    explicit TForm_hyzlb_fhy_cx(QWidget *owner = nullptr);
};

} // namespace customers
