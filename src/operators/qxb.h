#pragma once
// The operator list "操作员设置": every row of 权限表 in a read-only grid, from which an
// operator is edited, given permissions, deleted or printed. Operators are added in the
// edit window.

#include <QDialog>

class QPushButton;

namespace listwin {
class DbGrid;
}

namespace operators {

class TForm_qxb : public QDialog {
    Q_OBJECT
public:
    explicit TForm_qxb(QWidget *parent = nullptr);

    listwin::DbGrid *DBGridEh1;
    QPushButton *bitbtn_edit;
    QPushButton *bitbtn_delete;
    QPushButton *bitbtn_print;
    QPushButton *bitbtn_return;
    QPushButton *bitbtn_export;     // never enabled
    QPushButton *bitbtn_qx;         // 权限

    void FormActivate();
    void bitbtn_editClick();
    void bitbtn_deleteClick();
    void bitbtn_printClick();
    void bitbtn_returnClick();
    void bitbtn_qxClick();
    void DBGridEh1DblClick();

protected:
    void showEvent(QShowEvent *event) override;
};

// The command "操作员及权限设置" (gated by 系统维护权 in the main window): opens q_qxb on every
// operator, shows the list and closes q_qxb again.
void runOperatorList(QWidget *owner);

} // namespace operators
