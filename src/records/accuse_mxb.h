#pragma once
// "会员投诉明细表": the complaints received from customers, opening on the unsettled ones.
// The customer part of a record is copied from a customer picked in the member list
// (members and non-members alike), the subjects are collected from the complaint subject
// list; "详细查找" rebuilds the list, a double-click shows the row's customer.

#include "listwin/list_window.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace listwin {
class DateBox;
class TimeBox;
}

namespace records {

class TForm_accuse_mxb : public listwin::ListWindow {
    Q_OBJECT
public:
    explicit TForm_accuse_mxb(QWidget *owner = nullptr);

    QLineEdit *DBEdit_tsdh;             // 投诉单号 (upper case)
    listwin::DateBox *DBDateEdit1;      // 投诉日期: the day of 投诉时间
    listwin::TimeBox *DBDateTimeEditEh1; // 投诉时间: its time of day
    QLineEdit *DBEdit_tsnr;             // 投诉内容, filled by "*" only
    QToolButton *SpeedButton6;          // "*": the complaint subjects
    QLineEdit *DBEdit_hyxm;             // 会员姓名, filled by "选择客户" only
    QLineEdit *DBEdit_hykh;             // 会员卡号, filled by "选择客户" only
    QLineEdit *DBEdit_btsr;             // 被投诉人 (责任人), upper case
    QComboBox *DBComboBox_jbr;          // 经办人
    QPlainTextEdit *DBMemo_xxqk;        // 详细情况
    QPlainTextEdit *DBMemo_cljg;        // 处理结果
    QPlainTextEdit *DBMemo_bz;          // 备注
    QCheckBox *DBCheckBox_cljs;         // 处理结束

    void chooseguestClick();            // "选择客户"
    void SpeedButton3Click();           // "详细查找"
    void SpeedButton6Click();           // "*"
};

// The main-window command "会员投诉明细表" (the main window has tested 日常业务二).
void runComplaintRecords(QWidget *owner);

} // namespace records
