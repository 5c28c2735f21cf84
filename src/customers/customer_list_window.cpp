/*
 * Builds what the member and non-member lists share. The constructor hands the list-window frame
 * the customer query q_hyzlb and its data source, and creates the hidden mode label.
 * customerListConfig returns the shared commands, grid bar and double-click, and a derived list
 * completes that configuration. 编辑 and a double-click both open the editor of the list's kind on
 * the current row; 查询 runs that kind's search as a list opener, so every pick list is filled.
 */
#include "customer_list_window.h"
#include "customer_openers.h"
#include "customer_search_window.h"

#include "data/dm.h"

#include <QLabel>

namespace customers {

using listwin::ListAction;
using listwin::ListCommand;

CustomerListWindow::CustomerListWindow(CustomerKind kind, QWidget *owner)
    : ListWindow(owner, data::Dm1()->q_hyzlb, data::Dm1()->ds_hyzlb)
    , Label_mode(new QLabel(this))
    , m_kind(kind)
{
    Label_mode->setObjectName(QStringLiteral("Label_mode"));
    // The label only carries a picker opener's mode text and never shows.
    Label_mode->hide();
}

listwin::ListWindowConfig CustomerListWindow::customerListConfig()
{
    listwin::ListWindowConfig c;
    c.maximized = true;
    // Standard commands take their behaviour from the frame, and the custom ones call this
    // window's handlers; the third text, where given, is the right that command is tied to.
    c.commands = {
        ListCommand::standard(ListAction::Refresh, QStringLiteral("SpeedButton8"), QStringLiteral("刷新")),
        ListCommand::standard(ListAction::Export, QStringLiteral("SpeedButton2"), QStringLiteral("导出"),
                              QStringLiteral("日常业务输出权")),
        ListCommand::custom(QStringLiteral("SpeedButton6"), QStringLiteral("查询"), QStringLiteral("日常业务查询权"),
                            [this] { SpeedButton6Click(); }),
        ListCommand::custom(QStringLiteral("bitbtn_edit"), QStringLiteral("编辑"), QStringLiteral("日常业务编辑权"),
                            [this] { bitbtn_editClick(); }),
        ListCommand::standard(ListAction::Delete, QStringLiteral("SpeedButton1"), QStringLiteral("删除"),
                              QStringLiteral("日常业务删除权")),
        ListCommand::standard(ListAction::Print, QStringLiteral("SpeedButton3"), QStringLiteral("打印"),
                              QStringLiteral("日常业务打印权")),
    };
    c.gridBar.navigator = true;
    c.gridBar.columnButtons = true;
    // Also when "编辑" is disabled: the editor then shows the record without 存盘 and 取消.
    c.doubleClick = [this] { bitbtn_editClick(); };
    return c;
}

void CustomerListWindow::setModeLabel(const QString &label) { Label_mode->setText(label); }

QString CustomerListWindow::modeLabel() const { return Label_mode->text(); }

// Nothing opens while q_hyzlb is closed, as it is when the non-member list starts before any
// search has filled it.
void CustomerListWindow::bitbtn_editClick() { openCustomerEditor(this, m_kind); }

// Opened as a list, so the search fills all its pick lists; when it finds rows, q_hyzlb holds
// them.
void CustomerListWindow::SpeedButton6Click() { runCustomerSearch(this, m_kind, SearchOpener::List); }

} // namespace customers
