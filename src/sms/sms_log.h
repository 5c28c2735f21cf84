#pragma once
// "短信记录": the outbox as a list, searchable by the day a message was queued and by its
// state, printable and exportable like every list. "发送" opens the send window; "重发" puts
// the chosen row back to be sent, when it failed or is in doubt, after a question.

#include "listwin/list_window.h"

class QComboBox;

namespace listwin {
class DateBox;
}

namespace sms {

class TForm_sms_log : public listwin::ListWindow {
    Q_OBJECT
public:
    // folder: as for the send window.
    explicit TForm_sms_log(QWidget *owner = nullptr, const QString &folder = QString());

    listwin::DateBox *DateEdit_from;    // 加入日期 从
    listwin::DateBox *DateEdit_to;      // 到
    QComboBox *ComboBox_state;          // 状态 (全部 first)

    void bitbtn_findClick();
    void bitbtn_sendClick();
    void bitbtn_resendClick();

    // The statement of the list for the criteria in the boxes; false with the message shown.
    bool criteria(QStringList *sql, QVariantList *values);

private:
    QString m_folder;
};

// The menu command "短信记录": rows a cut-off send run left 发送中 are put in doubt first.
void runSmsLog(QWidget *owner, const QString &folder = QString());

} // namespace sms
