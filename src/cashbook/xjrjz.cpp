/*
 * The cash journal list window over the data module's one journal dataset, which the editor and
 * search windows share with it. The constructor declares the buttons, their permissions and the
 * grid. Edit ends in a rebalance of the settlement month, which reopens the list on that month,
 * and delete carries a rebalance in its own transaction. runCashJournal opens the month before
 * showing the window modally, and closes the dataset afterwards.
 */
#include "xjrjz.h"
#include "journal.h"
#include "xjrjz_cx.h"
#include "xjrjz_edit.h"

#include "data/dm.h"
#include "platform/services.h"
#include "listwin/report_error.h"
#include "platform/wait_cursor.h"

#include <QLabel>

namespace cashbook {

namespace {

using listwin::FooterKind;
using listwin::GridColumn;
using listwin::ListAction;
using listwin::ListCommand;
using platform::WaitCursor;

data::Dataset &journal() { return data::Dm1()->q_xjrjz; }

} // namespace

TForm_xjrjz::TForm_xjrjz(QWidget *owner)
    : ListWindow(owner, data::Dm1()->q_xjrjz, data::Dm1()->ds_xjrjz)
    , Label_hint1(new QLabel(QStringLiteral("提示：当余额出现不正确时，请使用整理功能！"), this))
    , Label_hint2(new QLabel(QStringLiteral("只能编辑结算时间内的记录；通过查询可以查看其它时间内的记录！"), this))
{
    setObjectName(QStringLiteral("Form_xjrjz"));
    listwin::ListWindowConfig c;
    c.caption = QStringLiteral("现金日记账");
    c.maximized = true;
    // The edit button needs both the add and the edit permission; arrange has no permission at
    // all.
    c.commands = {
        ListCommand::standard(ListAction::Export, QStringLiteral("bitbtn_out"), QStringLiteral("导出")),
        ListCommand::custom(QStringLiteral("bitbtn_edit"), QStringLiteral("编辑"), QStringLiteral("日常业务增加权"),
                            [this] { bitbtn_editClick(); })
            .alsoNeeds(QStringLiteral("日常业务编辑权")),
        ListCommand::standard(ListAction::Delete, QStringLiteral("bitbtn_delete"), QStringLiteral("删除"),
                              QStringLiteral("日常业务删除权"))
            .runs([this] { bitbtn_deleteClick(); }),
        ListCommand::standard(ListAction::Print, QStringLiteral("bitbtn_print"), QStringLiteral("打印"),
                              QStringLiteral("日常业务打印权")),
        ListCommand::custom(QStringLiteral("bitbtn_search"), QStringLiteral("查询"), QStringLiteral("基本资料查询权"),
                            [this] { bitbtn_searchClick(); }),
        ListCommand::custom(QStringLiteral("bitbtn_arrange"), QStringLiteral("整理"), {},
                            [this] { bitbtn_arrangeClick(); })
            .withHint(QStringLiteral("只能整理当前结算时间的记录")),
        ListCommand::standard(ListAction::Close, QStringLiteral("bitbtn_return"), QStringLiteral("返回")),
    };
    c.columns = {
        GridColumn::of(QStringLiteral("日期"), 90).footer(FooterKind::Text, QStringLiteral("记录数")),
        GridColumn::of(QStringLiteral("摘要"), 70).footer(FooterKind::Count),
        GridColumn::of(QStringLiteral("明细"), 160),
        GridColumn::of(QStringLiteral("借方"), 110, QStringLiteral("借方(增加)")).footer(FooterKind::Sum),
        GridColumn::of(QStringLiteral("贷方"), 110, QStringLiteral("贷方(减少)")).footer(FooterKind::Sum),
        GridColumn::of(QStringLiteral("余额"), 120).noTitleButton(),
        GridColumn::of(QStringLiteral("凭证号"), 90),
        GridColumn::of(QStringLiteral("经办人"), 80),
        GridColumn::of(QStringLiteral("备注"), 200).noTitleButton(),
    };
    c.printTitle = QStringLiteral("Quenvar汽车俱乐部现金日记帐打印清单");
    c.exportName = QStringLiteral("现金日记帐");
    // Double-click goes through the edit button, so it does nothing when the operator lacks the
    // button's permissions.
    c.doubleClick = [this] { clickIfEnabled(QStringLiteral("bitbtn_edit")); };
    // Row deletion is handed to deleteAndRebalance, whose bool reports success.
    c.rowDelete = [this] { return deleteAndRebalance(); };
    setUp(c);
    Label_hint1->setObjectName(QStringLiteral("Label_hint1"));
    Label_hint2->setObjectName(QStringLiteral("Label_hint2"));
    insertAboveGrid(Label_hint1);
    insertAboveGrid(Label_hint2);
}

TForm_xjrjz::~TForm_xjrjz() = default;

void TForm_xjrjz::bitbtn_editClick()
{
    {
        TForm_xjrjz_edit editor(journal(), this);
        platform::ui().showModal(&editor);
    }
    rebalance();
}

void TForm_xjrjz::bitbtn_deleteClick()
{
    runStandard(ListAction::Delete);
    // The arrange command runs after the delete; on a list left empty it returns without asking.
    bitbtn_arrangeClick();
}

bool TForm_xjrjz::deleteAndRebalance()
{
    WaitCursor wait;
    data::Dataset &q = journal();
    // The delete carries the month's rebalance in its own transaction: no balance is left
    // counting an entry that is gone.
    const cashbook::RebalanceResult r = cashbook::deleteAndRebalance(q, cashbook::SettlementMonth::current());
    if (r.ok)
        return true;
    listwin::reportError(this, r.error);
    // After a failure the list is requeried so the grid matches the database again, and a failed
    // requery is reported as well.
    if (!q.requery())
        listwin::reportError(this, q);
    return false;
}

void TForm_xjrjz::bitbtn_searchClick()
{
    TForm_xjrjz_cx search(journal(), this);
    platform::ui().showModal(&search);
}

void TForm_xjrjz::bitbtn_arrangeClick()
{
    data::Dataset &q = journal();
    // An inactive or empty list is left alone, and the operator is not asked.
    if (!q.isActive() || q.isEmpty())
        return;
    if (!platform::ask(this, QStringLiteral("确实需要整理当前核算时间的记录吗? ")))
        return;
    if (rebalance())
        platform::warn(this, QStringLiteral("整理完毕！"));
}

bool TForm_xjrjz::rebalance()
{
    WaitCursor wait;
    data::Dataset &q = journal();
    const cashbook::SettlementMonth month = cashbook::SettlementMonth::current();
    // The rebalance runs on the list dataset's connection, in its own transaction.
    const cashbook::RebalanceResult r = cashbook::rebalanceMonth(*q.connection(), month);
    // The list shows the settlement month again, also after a search and after a failure.
    if (!cashbook::openMonth(q, month))
        listwin::reportError(this, q);
    if (!r.ok)
        listwin::reportError(this, r.error);
    return r.ok;
}

void runCashJournal(QWidget *owner)
{
    data::Dataset &list = data::Dm1()->q_xjrjz;
    TForm_xjrjz window(owner);
    // A failed open is reported, but the window is still shown.
    if (!openMonth(list, SettlementMonth::current()))
        listwin::reportError(owner, list);
    platform::ui().showModal(&window);
    // Closed once the modal window returns, so the next run opens it afresh.
    list.close();
}

} // namespace cashbook
