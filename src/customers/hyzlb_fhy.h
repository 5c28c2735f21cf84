#pragma once
// "非会员资料设置": the non-member list. It opens empty and is filled by the non-member
// search; it leads to the non-member editor, deleting, printing and exporting, turns a
// non-member into a member from the grid's pop-up menu, and imports vehicles from a CSV file.
// The service window opens it as the non-member picker (customers::pickCustomer).

#include "customer_list_window.h"

class QLineEdit;

namespace customers {

class TForm_hyzlb_fhy : public CustomerListWindow {
    Q_OBJECT
public:
    explicit TForm_hyzlb_fhy(QWidget *owner = nullptr);

    QLabel *Label1;       // "需要导入的CSV文件："
    QLineEdit *Edit_path; // the chosen file (the import always reads the file the dialog gave)

    void SpeedButton9Click();     // "导入"
    void N_convertClick();        // pop-up "将非会员转成会员"
};

} // namespace customers
