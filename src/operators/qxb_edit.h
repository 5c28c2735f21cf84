#pragma once
// The operator edit window: name and details of the operator list's current row, and new
// operators. A new operator has no password and the permission fields' defaults.

#include <QDialog>
#include <QHash>
#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace operators {

class TForm_qxb_edit : public QDialog {
    Q_OBJECT
public:
    explicit TForm_qxb_edit(QWidget *parent = nullptr);

    QLineEdit *DBEdit_name;         // 姓名
    QLineEdit *DBEdit_id;           // 身份证号
    QLineEdit *DBEdit_phone;        // 联系电话
    QComboBox *DBComboBox_ime;      // 输入法
    QPlainTextEdit *DBMemo_note;    // 备注
    QPushButton *bitbtn_add;
    QPushButton *bitbtn_save;
    QPushButton *bitbtn_cancel;
    QPushButton *bitbtn_return;

    void FormActivate();
    void bitbtn_addClick();
    void bitbtn_saveClick();
    void bitbtn_cancelClick();
    void bitbtn_returnClick();
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadBoxes();           // the boxes show the current row
    void storeBoxes();          // the boxes' text into the row being edited
    void afterSaveOrCancel();

    QHash<QObject *, QWidget *> m_enterNext;
};

} // namespace operators
