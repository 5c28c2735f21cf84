#pragma once
// The list of the ten reminder items with their lead times (q_txcsb); "编辑" or a
// double-click changes the lead time of the current row.

#include "listwin/list_window.h"

namespace reminders {

class TForm_txcsb : public listwin::ListWindow {
    Q_OBJECT
public:
    explicit TForm_txcsb(QWidget *owner = nullptr);

    void bitbtn_editClick();
    // The wording of the current item's reminder message.
    void bitbtn_smsClick();
};

// The command "提醒功能设置": opens q_txcsb on 提醒功能初始表 in stored order, shows the list
// and closes q_txcsb again.
void runReminderSettings(QWidget *owner);

} // namespace reminders
