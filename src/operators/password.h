#pragma once
// The logged-in operator changes the own password. The old password is checked against the
// one typed at login (kept in memory only); the table keeps a hash of the new one.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace operators {

class TForm_password : public QDialog {
    Q_OBJECT
public:
    explicit TForm_password(QWidget *parent = nullptr);

    QLabel *label_name;         // OperatorName beside "用户名称："
    QLineEdit *edit_old;        // 旧口令
    QLineEdit *edit_new;        // 新口令
    QLineEdit *edit_confirm;    // 确认新口令
    QPushButton *bitbtn_save;
    QPushButton *bitbtn_return;

    void bitbtn_saveClick();
    void bitbtn_returnClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The command "修改操作员口令": opens q_qxb on the logged-in operator's row, shows the window
// and closes q_qxb again.
void runChangePassword(QWidget *owner);

} // namespace operators
