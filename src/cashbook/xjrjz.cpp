#include "xjrjz.h"
#include "journal.h"
#include "xjrjz_cx.h"
#include "xjrjz_edit.h"

#include "data/dm.h"
#include "data/session.h"
#include "listwin/db_grid.h"
#include "listwin/list_export.h"
#include "listwin/list_print.h"
#include "platform/services.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kPrintTitle = QStringLiteral("Quenvar汽车俱乐部现金日记帐打印清单");
const QString kExportName = QStringLiteral("现金日记帐");

QVector<listwin::GridColumn> journalColumns()
{
    using listwin::FooterKind;
    using listwin::GridColumn;
    return {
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
}

QPushButton *commandButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

bool can(const char *flag) { return data::CurrentOperator().can(QString::fromUtf8(flag)); }

// A wait cursor while the database works.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TForm_xjrjz::TForm_xjrjz(QWidget *owner)
    : QDialog(owner, Qt::Window)
    , Label_hint1(new QLabel(QStringLiteral("提示：当余额出现不正确时，请使用整理功能！"), this))
    , Label_hint2(new QLabel(QStringLiteral("只能编辑结算时间内的记录；通过查询可以查看其它时间内的记录！"), this))
    , bitbtn_out(commandButton(this, "bitbtn_out", QStringLiteral("导出")))
    , bitbtn_edit(commandButton(this, "bitbtn_edit", QStringLiteral("编辑")))
    , bitbtn_delete(commandButton(this, "bitbtn_delete", QStringLiteral("删除")))
    , bitbtn_print(commandButton(this, "bitbtn_print", QStringLiteral("打印")))
    , bitbtn_search(commandButton(this, "bitbtn_search", QStringLiteral("查询")))
    , bitbtn_arrange(commandButton(this, "bitbtn_arrange", QStringLiteral("整理")))
    , bitbtn_return(commandButton(this, "bitbtn_return", QStringLiteral("返回")))
    , DBGridEh1(new listwin::DbGrid(this))
    , m_list(data::Dm1()->q_xjrjz)
{
    setObjectName(QStringLiteral("Form_xjrjz"));
    setWindowTitle(QStringLiteral("现金日记账"));
    setWindowState(Qt::WindowMaximized);
    bitbtn_arrange->setToolTip(QStringLiteral("只能整理当前结算时间的记录"));

    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {bitbtn_out, bitbtn_edit, bitbtn_delete, bitbtn_print, bitbtn_search, bitbtn_arrange,
                           bitbtn_return})
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addWidget(Label_hint1);
    layout->addWidget(Label_hint2);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setColumns(journalColumns());
    DBGridEh1->setDataSource(&data::Dm1()->ds_xjrjz);
    layout->addWidget(DBGridEh1, 1);

    connect(bitbtn_out, &QPushButton::clicked, this, &TForm_xjrjz::bitbtn_outClick);
    connect(bitbtn_edit, &QPushButton::clicked, this, &TForm_xjrjz::bitbtn_editClick);
    connect(bitbtn_delete, &QPushButton::clicked, this, &TForm_xjrjz::bitbtn_deleteClick);
    connect(bitbtn_print, &QPushButton::clicked, this, &TForm_xjrjz::bitbtn_printClick);
    connect(bitbtn_search, &QPushButton::clicked, this, &TForm_xjrjz::bitbtn_searchClick);
    connect(bitbtn_arrange, &QPushButton::clicked, this, &TForm_xjrjz::bitbtn_arrangeClick);
    connect(bitbtn_return, &QPushButton::clicked, this, &TForm_xjrjz::bitbtn_returnClick);
    connect(DBGridEh1, &listwin::DbGrid::rowDoubleClicked, this, &TForm_xjrjz::DBGridEh1DblClick);
}

TForm_xjrjz::~TForm_xjrjz() = default;

bool TForm_xjrjz::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

void TForm_xjrjz::FormActivate()
{
    if (!can("日常业务增加权") || !can("日常业务编辑权"))
        bitbtn_edit->setEnabled(false);
    if (!can("日常业务删除权"))
        bitbtn_delete->setEnabled(false);
    if (!can("日常业务打印权"))
        bitbtn_print->setEnabled(false);
    if (!can("基本资料查询权"))
        bitbtn_search->setEnabled(false);
}

void TForm_xjrjz::bitbtn_outClick() { listwin::exportList(DBGridEh1, kExportName, this); }

void TForm_xjrjz::bitbtn_editClick()
{
    if (!bitbtn_edit->isEnabled())
        return;
    {
        TForm_xjrjz_edit editor(m_list, this);
        platform::ui().showModal(&editor);
    }
    rebalance();
}

void TForm_xjrjz::DBGridEh1DblClick() { bitbtn_editClick(); }

void TForm_xjrjz::bitbtn_deleteClick()
{
    if (!bitbtn_delete->isEnabled())
        return;
    if (m_list.isActive() && m_list.recNo() >= 0 && platform::ask(this, QStringLiteral("要删除当前记录吗? "))) {
        WaitCursor wait;
        // The delete carries the month's rebalance in its own transaction: no balance is
        // left counting an entry that is gone.
        const cashbook::RebalanceResult r = cashbook::deleteAndRebalance(m_list, cashbook::SettlementMonth::current());
        if (!r.ok) {
            platform::ui().reportError(this, r.error);
            m_list.requery();
        }
    }
    bitbtn_arrangeClick();
}

void TForm_xjrjz::bitbtn_printClick() { listwin::printList(DBGridEh1, kPrintTitle, this); }

void TForm_xjrjz::bitbtn_searchClick()
{
    if (!bitbtn_search->isEnabled())
        return;
    TForm_xjrjz_cx search(m_list, this);
    platform::ui().showModal(&search);
}

void TForm_xjrjz::bitbtn_arrangeClick()
{
    if (!m_list.isActive() || m_list.isEmpty())
        return;
    if (!platform::ask(this, QStringLiteral("确实需要整理当前核算时间的记录吗? ")))
        return;
    if (rebalance())
        platform::warn(this, QStringLiteral("整理完毕！"));
}

void TForm_xjrjz::bitbtn_returnClick() { close(); }

bool TForm_xjrjz::rebalance()
{
    WaitCursor wait;
    const cashbook::SettlementMonth month = cashbook::SettlementMonth::current();
    const cashbook::RebalanceResult r = cashbook::rebalanceMonth(m_list.connection() ? *m_list.connection()
                                                                                     : data::Dm1()->ADO_system,
                                                                 month);
    // The list shows the settlement month again, also after a search and after a failure.
    if (!cashbook::openMonth(m_list, month))
        platform::ui().reportError(this, m_list.lastError());
    if (!r.ok)
        platform::ui().reportError(this, r.error);
    return r.ok;
}

namespace cashbook {

void runCashJournal(QWidget *owner)
{
    data::Dataset &list = data::Dm1()->q_xjrjz;
    TForm_xjrjz window(owner);
    if (!openMonth(list, SettlementMonth::current()))
        platform::ui().reportError(owner, list.lastError());
    platform::ui().showModal(&window);
    list.close();
}

} // namespace cashbook
