#pragma once
// The operator edit window: name and details of the operator list's current row, and new
// operators. A new operator has no password and the permission fields' defaults. The boxes
// are always editable; "增加" never leaves typing or a refused save behind unsaved.

#include <QDialog>
#include <memory>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace listwin {
class RecordEditor;
}

namespace operators {

namespace Ui {
class TForm_qxb_edit;
}

class TForm_qxb_edit : public QDialog {
    Q_OBJECT
public:
    explicit TForm_qxb_edit(QWidget *parent = nullptr);
    ~TForm_qxb_edit() override;

    QLineEdit *DBEdit_name = nullptr;         // 姓名
    QLineEdit *DBEdit_id = nullptr;           // 身份证号
    QLineEdit *DBEdit_phone = nullptr;        // 联系电话
    QComboBox *DBComboBox_ime = nullptr;      // 输入法
    QPlainTextEdit *DBMemo_note = nullptr;    // 备注
    QPushButton *bitbtn_add = nullptr;
    QPushButton *bitbtn_save = nullptr;
    QPushButton *bitbtn_cancel = nullptr;
    QPushButton *bitbtn_return = nullptr;
    listwin::RecordEditor *editor() const { return m_editor; }

    void FormActivate();
    void bitbtn_addClick();
    void bitbtn_saveClick();
    void bitbtn_cancelClick();
    void bitbtn_returnClick();
    void done(int result) override;

private:
    void afterSaveOrCancel();

    std::unique_ptr<Ui::TForm_qxb_edit> ui;
    listwin::RecordEditor *m_editor;
};

} // namespace operators
