#include "hyzlb.h"
#include "customer_openers.h"
#include "customer_search_window.h"
#include "expiry_filter.h"
#include "member_columns.h"

#include "data/dm.h"
#include "listwin/db_grid.h"
#include "platform/services.h"
#include "listwin/report_error.h"

#include <QGuiApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace customers {

using listwin::ListAction;
using listwin::ListCommand;

TForm_hyzlb::TForm_hyzlb(QWidget *owner)
    : ListWindow(owner, data::Dm1()->q_hyzlb, data::Dm1()->ds_hyzlb)
{
    setObjectName(QStringLiteral("Form_hyzlb"));
    listwin::ListWindowConfig c;
    c.caption = QStringLiteral("会员资料设置");
    c.maximized = true;
    c.commands = {
        ListCommand::standard(ListAction::Select, QStringLiteral("SpeedButton7"), QStringLiteral("选中")),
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
        ListCommand::custom(QStringLiteral("SpeedButton9"), QStringLiteral("筛选"), {}, [this] { SpeedButton9Click(); })
            .withHint(QStringLiteral("筛选过期会员")),
        ListCommand::standard(ListAction::Close, QStringLiteral("SpeedButton4"), QStringLiteral("返回")),
    };
    c.columns = customers::memberListColumns();
    c.gridBar.navigator = true;
    c.gridBar.columnButtons = true;
    c.printTitle = QStringLiteral("Quenvar汽车俱乐部会员资料打印清单");
    c.exportName = QStringLiteral("会员资料明细表");
    // Also when "编辑" is disabled: the editor then shows the record without 存盘 and 取消.
    c.doubleClick = [this] { bitbtn_editClick(); };
    setUp(c);

    auto *hints = new QWidget(this);
    auto *v = new QVBoxLayout(hints);
    v->setContentsMargins(0, 0, 0, 0);
    Label1 = new QLabel(QStringLiteral("提示：以下默认显示的是全部会员！"), hints);
    Label2 = new QLabel(QStringLiteral("红色表示已经到期的会员！"), hints);
    Label_mode = new QLabel(hints);
    Label_mode->setObjectName(QStringLiteral("Label_mode"));
    Label_mode->hide();
    for (QLabel *l : {Label1, Label2}) {
        l->setStyleSheet(QStringLiteral("color: blue"));
        v->addWidget(l);
    }
    insertAboveGrid(hints);

    grid()->setCellParamsHook([this](int row, int, listwin::CellParams &params) {
        if (customers::levelRunOut(grid()->value(row, QStringLiteral("级别结束日期")), platform::ui().today()))
            params.text = Qt::red;
    });
}

void TForm_hyzlb::setModeLabel(const QString &label) { Label_mode->setText(label); }

QString TForm_hyzlb::modeLabel() const { return Label_mode->text(); }

void TForm_hyzlb::bitbtn_editClick() { customers::openCustomerEditor(this, customers::CustomerKind::Member); }

void TForm_hyzlb::SpeedButton6Click()
{
    customers::runCustomerSearch(this, customers::CustomerKind::Member, customers::SearchOpener::List);
}

void TForm_hyzlb::SpeedButton9Click()
{
    data::Dataset &q = dataset();
    if (!q.isActive() || q.isEmpty())
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const customers::ExpiryResult result = customers::filterExpiredMembers(data::Dm1()->ADO_system, platform::ui().today());
    const bool shown = q.requery();
    QGuiApplication::restoreOverrideCursor();
    if (!result.ok)
        platform::ui().reportError(this, result.error);
    else if (!shown)
        listwin::reportError(this, q);
}

} // namespace customers
