#pragma once
// The logged-in operator changes the own password. The old password is checked against the
// one typed at login (kept in memory only); the table keeps a hash of the new one.

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace operators {

namespace Ui {
class TForm_password;
}

class TForm_password : public QDialog {
    Q_OBJECT
public:
    explicit TForm_password(QWidget *parent = nullptr);
    ~TForm_password() override;

    QLabel *label_name = nullptr;            // OperatorName beside "用户名称："
    QLineEdit *edit_old = nullptr;           // 旧口令
    QLineEdit *edit_new = nullptr;           // 新口令
    QLineEdit *edit_confirm = nullptr;       // 确认新口令
    QPushButton *bitbtn_save = nullptr;
    QPushButton *bitbtn_return = nullptr;

    void bitbtn_saveClick();
    void bitbtn_returnClick();

private:
    std::unique_ptr<Ui::TForm_password> ui;
};

// The command "修改操作员口令": opens q_qxb on the logged-in operator's row, shows the window
// and closes q_qxb again.
void runChangePassword(QWidget *owner);

} // namespace operators
