#pragma once
// "会员服务明细表": the services delivered to customers. The customer part of a record is
// copied from a customer picked in the member or non-member list, the service item from the
// code tree of 服务项目; "详细查找" narrows the list, a double-click shows the row's customer.

#include "listwin/list_window.h"

namespace records {

class TForm_serve_mxb : public listwin::ListWindow {
    Q_OBJECT
public:
    explicit TForm_serve_mxb(QWidget *owner = nullptr);

    // The boxes are the constructor's table; entryPart() finds one by its object name.
    void chooseguestClick();                // "选择会员"
    void SpeedButton1Click();               // "选择非会员"
    void SpeedButton3Click();               // "详细查找"
    void DBComboBoxEh4EditButtons0Click();  // pick button of 服务内容
};

// The main-window command "会员服务明细表" (the main window has tested 日常业务三).
void runServiceRecords(QWidget *owner);

} // namespace records
