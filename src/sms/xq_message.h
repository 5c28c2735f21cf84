#pragma once
// The SMS gateway test window "短信平台": logs in to the gateway with a gateway account, sends
// a test message and logs out, all through the gateway client library that it loads at run
// time from the program folder. It touches no database.

#include "gateway_library.h"

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QLibrary;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace Ui {
class TForm_xq_message;
}

namespace sms {

class TForm_xq_message : public QDialog {
    Q_OBJECT
public:
    // programFolder holds the library and sms.ini; empty: the program's library folder.
    explicit TForm_xq_message(QWidget *parent = nullptr, const QString &programFolder = QString());
    ~TForm_xq_message() override;

    QGroupBox *GroupBox_user = nullptr;         // " 用户验证 "
    QLineEdit *edit_user = nullptr;             // 用户名：
    QLineEdit *edit_password = nullptr;         // 密码：
    QPushButton *bitbtn_login = nullptr;        // 登陆
    QPushButton *bitbtn_logout = nullptr;       // 退出
    QGroupBox *GroupBox_send = nullptr;         // " 测试发送 "
    QLineEdit *edit_mobile = nullptr;           // 接收号码：
    QPlainTextEdit *memo_content = nullptr;     // 内容：
    QPushButton *bitbtn_send = nullptr;         // 测试发送
    QGroupBox *GroupBox_network = nullptr;      // " 网络设置 ", never shown
    QComboBox *combobox_proxy = nullptr;        // 代理类型：
    QLineEdit *edit_proxy_host = nullptr;       // 代理地址：
    QLineEdit *edit_proxy_port = nullptr;       // 代理端口：
    QLineEdit *edit_proxy_user = nullptr;       // 用户：
    QLineEdit *edit_proxy_password = nullptr;   // 密码：

    void bitbtn_loginClick();
    void bitbtn_logoutClick();
    void bitbtn_sendClick();
    void combobox_proxyChange();

    bool libraryLoaded() const { return m_library != nullptr; }
    int loginHandle() const { return m_loginHandle; }
    bool loggedIn() const { return libraryLoaded() && m_loginHandle != 0; }
    // True while a gateway call is on its way; the window cannot be closed meanwhile.
    bool busy() const { return m_busy; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    int callGateway(const std::function<int()> &call);
    void showResult(int code);
    void severeError(const QString &suffix);
    void forgetLogin();

    std::unique_ptr<Ui::TForm_xq_message> ui;
    QString m_folder;
    // Dropping it leaves the library loaded; only "退出" unloads it.
    std::unique_ptr<QLibrary> m_library;
    sms::GatewayCalls m_calls;
    int m_loginHandle = 0;
    bool m_busy = false;
};

// The main-menu command "短信平台": the window, shown modally and freed.
void runSmsWindow(QWidget *owner);
} // namespace sms
