#pragma once
// "会员投诉明细表": the complaints received from customers, opening on the unsettled ones.
// The customer part of a record is copied from a customer picked in the member list
// (members and non-members alike), the subjects are collected from the complaint subject
// list; "详细查找" rebuilds the list, a double-click shows the row's customer.

#include "listwin/list_window.h"

namespace records {

class TForm_accuse_mxb : public listwin::ListWindow {
    Q_OBJECT
public:
    explicit TForm_accuse_mxb(QWidget *owner = nullptr);

    // The boxes are the constructor's table; entryPart() finds one by its object name.
    void chooseguestClick();            // "选择客户"
    void SpeedButton3Click();           // "详细查找"
    void SpeedButton6Click();           // "*"
};

// The main-window command "会员投诉明细表" (the main window has tested 日常业务二).
void runComplaintRecords(QWidget *owner);

} // namespace records
