#pragma once
// "短信发送": sends the outbox's due messages on a worker thread, with the account typed for
// this run (the password box is masked and emptied after the run; the password is never
// written anywhere), progress as it goes and a Cancel that stops after the current message.

#include <QDialog>

#include <atomic>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace sms {

struct SendOutcome;

class TForm_sms_send : public QDialog {
    Q_OBJECT
public:
    // folder holds sms.ini and the gateway library; empty: the program's library folder.
    explicit TForm_sms_send(QWidget *parent = nullptr, const QString &folder = QString());

    QLabel *Label_gateway;
    QLineEdit *edit_user;           // 用户名：
    QLineEdit *edit_password;       // 密码：
    QProgressBar *ProgressBar1;
    QPushButton *bitbtn_send;       // 发送
    QPushButton *bitbtn_cancel;     // 取消 (while sending) / 返回

    void bitbtn_sendClick();
    void bitbtn_cancelClick();
    bool running() const { return m_running; }

public slots:
    void reject() override;

private:
    QString m_folder;
    std::atomic<bool> m_cancel{false};
    bool m_running = false;
};

// Opens the send window over the outbox (after the permission check).
void runSmsSend(QWidget *owner, const QString &folder = QString());

} // namespace sms
