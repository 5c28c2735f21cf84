#pragma once
// The one shape of the member and non-member lists: the list-window frame over the customer
// query q_hyzlb with what both lists have (the commands 刷新 导出 查询 编辑 删除 打印, the
// navigator and the column buttons, a double-click that opens the editor of the list's kind)
// and the hidden mode label of a picker's opener. Each list adds its own commands and parts.

#include "customer_kind.h"

#include "listwin/list_window.h"

class QLabel;

namespace customers {

class CustomerListWindow : public listwin::ListWindow {
    Q_OBJECT
public:
    CustomerKind kind() const { return m_kind; }

    // The hidden mode label of a picker's opener ("serve_mxb", "accuse_mxb"); the pick
    // itself goes to the opener's target.
    void setModeLabel(const QString &label);
    QString modeLabel() const;

    QLabel *Label_mode;   // hidden

    void bitbtn_editClick();    // "编辑", and a double-click
    void SpeedButton6Click();   // "查询"

protected:
    CustomerListWindow(CustomerKind kind, QWidget *owner);

    // Maximised, the shared commands in their order, the grid bar's navigator and column
    // buttons, the double-click; the list adds caption, columns and its own commands.
    listwin::ListWindowConfig customerListConfig();

private:
    CustomerKind m_kind;
};

} // namespace customers
