#pragma once
// The login window "系统登录": choose an operator, type the password. Three failures of
// either kind end the attempt as "终止" does.

#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace operators {

namespace Ui {
class TForm_Enter;
}

class TForm_Enter : public QDialog {
    Q_OBJECT
public:
    // endProgram runs when "终止" is pressed before the first login.
    explicit TForm_Enter(QWidget *parent, std::function<void()> endProgram);
    ~TForm_Enter() override;

    QComboBox *operatorList() const { return m_list; }
    QLineEdit *passwordBox() const { return m_password; }
    int attempts() const { return m_attempts; }

    void bitbtn_okClick();          // 确认
    void bitbtn_cancelClick();      // 终止
    void ComboBox1Change(int index);
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fillList();
    bool countFailure();            // true when the attempt has ended

    std::unique_ptr<Ui::TForm_Enter> ui;
    QComboBox *m_list = nullptr;
    QLineEdit *m_password = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    std::function<void()> m_endProgram;
    int m_attempts = 0;
};

} // namespace operators
