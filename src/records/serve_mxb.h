#pragma once
// "会员服务明细表": the services delivered to customers. The customer part of a record is
// copied from a customer picked in the member or non-member list, the service item from the
// code tree of 服务项目; "详细查找" narrows the list, a double-click shows the row's customer.

#include "listwin/list_window.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace listwin {
class DateBox;
class TimeBox;
}

namespace records {

class TForm_serve_mxb : public listwin::ListWindow {
    Q_OBJECT
public:
    explicit TForm_serve_mxb(QWidget *owner = nullptr);

    QLineEdit *DBEdit_fwdh;             // 服务单号 (upper case)
    listwin::DateBox *DBDateEdit1;      // 服务日期: the day of 服务时间
    listwin::TimeBox *DBDateTimeEditEh1; // 服务时间: its time of day
    QLineEdit *DBComboBoxEh4;           // 服务内容, filled by its pick button only
    QToolButton *DBComboBoxEh4Button;
    // Filled by the customer pickers only, shown in upper case:
    QLineEdit *DBEdit_hyxm;             // 会员姓名
    QLineEdit *DBEdit_dabh;             // 档案编号
    QLineEdit *DBEdit_cph;              // 车牌号
    QLineEdit *DBEdit_hykh;             // 会员卡号
    QLineEdit *DBEdit_zrr;              // 责任人
    QComboBox *DBComboBox_jbr;          // 经办人
    QPlainTextEdit *DBMemo_xxqk;        // 详细情况
    QPlainTextEdit *DBMemo_bz;          // 备注

    void chooseguestClick();                // "选择会员"
    void SpeedButton1Click();               // "选择非会员"
    void SpeedButton3Click();               // "详细查找"
    void DBComboBoxEh4EditButtons0Click();  // pick button of 服务内容
};

// The main-window command "会员服务明细表" (the main window has tested 日常业务三).
void runServiceRecords(QWidget *owner);

} // namespace records
