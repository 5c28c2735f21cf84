#pragma once
// The operator list "操作员设置": every row of 权限表 in a read-only grid, from which an
// operator is edited, given permissions, deleted or printed. Operators are added in the
// edit window.

#include "listwin/list_window.h"

namespace operators {

class TForm_qxb : public listwin::ListWindow {
    Q_OBJECT
public:
    explicit TForm_qxb(QWidget *parent = nullptr);

    void bitbtn_editClick();    // 编辑: the operator edit window on the current row
    void bitbtn_qxClick();      // 权限: the permission window on the current row
};

// The command "操作员及权限设置" (gated by 系统维护权 in the main window): opens q_qxb on every
// operator, shows the list and closes q_qxb again.
void runOperatorList(QWidget *owner);

} // namespace operators
