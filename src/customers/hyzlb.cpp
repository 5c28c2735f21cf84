#include "hyzlb.h"
#include "expiry_filter.h"
#include "member_columns.h"

#include "data/dm.h"
#include "listwin/db_grid.h"
#include "platform/services.h"
#include "listwin/report_error.h"
#include "platform/wait_cursor.h"

#include <QLabel>
#include <QVBoxLayout>

namespace customers {

using listwin::ListAction;
using listwin::ListCommand;

TForm_hyzlb::TForm_hyzlb(QWidget *owner)
    : CustomerListWindow(CustomerKind::Member, owner)
{
    setObjectName(QStringLiteral("Form_hyzlb"));
    listwin::ListWindowConfig c = customerListConfig();
    c.caption = QStringLiteral("会员资料设置");
    c.commands.prepend(ListCommand::standard(ListAction::Select, QStringLiteral("SpeedButton7"), QStringLiteral("选中")));
    c.commands += {
        ListCommand::custom(QStringLiteral("SpeedButton9"), QStringLiteral("筛选"), {}, [this] { SpeedButton9Click(); })
            .withHint(QStringLiteral("筛选过期会员")),
        ListCommand::standard(ListAction::Close, QStringLiteral("SpeedButton4"), QStringLiteral("返回")),
    };
    c.columns = customers::memberListColumns();
    c.printTitle = QStringLiteral("Quenvar汽车俱乐部会员资料打印清单");
    c.exportName = QStringLiteral("会员资料明细表");
    setUp(c);

    auto *hints = new QWidget(this);
    auto *v = new QVBoxLayout(hints);
    v->setContentsMargins(0, 0, 0, 0);
    Label1 = new QLabel(QStringLiteral("提示：以下默认显示的是全部会员！"), hints);
    Label2 = new QLabel(QStringLiteral("红色表示已经到期的会员！"), hints);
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

void TForm_hyzlb::SpeedButton9Click()
{
    data::Dataset &q = dataset();
    if (!q.isActive() || q.isEmpty())
        return;
    customers::ExpiryResult result;
    bool shown = false;
    {
        platform::WaitCursor wait;
        result = customers::filterExpiredMembers(data::Dm1()->ADO_system, platform::ui().today());
        shown = q.requery();
    }
    if (!result.ok)
        listwin::reportError(this, result.error);
    else if (!shown)
        listwin::reportError(this, q);
}

} // namespace customers
