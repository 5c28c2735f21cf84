#include "qxb.h"
#include "qxb_edit.h"
#include "qxb_qxsz.h"

#include "data/dm.h"
#include "data/session.h"
#include "listwin/db_grid.h"
#include "listwin/list_print.h"
#include "platform/services.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace operators {

namespace {

data::Dataset &qxb() { return data::Dm1()->q_qxb; }

QVector<listwin::GridColumn> columns()
{
    using listwin::FooterKind;
    using listwin::GridColumn;
    return {
        GridColumn::of(QStringLiteral("姓名"), 100).footer(FooterKind::Text, QStringLiteral("记录数")),
        GridColumn::of(QStringLiteral("身份证号"), 160).footer(FooterKind::Count),
        GridColumn::of(QStringLiteral("联系电话"), 120),
        GridColumn::of(QStringLiteral("输入法"), 160),
        GridColumn::of(QStringLiteral("备注"), 300),
    };
}

} // namespace

TForm_qxb::TForm_qxb(QWidget *parent)
    : QDialog(parent, Qt::Window)
    , DBGridEh1(new listwin::DbGrid(this))
    , bitbtn_edit(new QPushButton(QStringLiteral("编辑"), this))
    , bitbtn_delete(new QPushButton(QStringLiteral("删除"), this))
    , bitbtn_print(new QPushButton(QStringLiteral("打印"), this))
    , bitbtn_return(new QPushButton(QStringLiteral("返回"), this))
    , bitbtn_export(new QPushButton(QStringLiteral("导出"), this))
    , bitbtn_qx(new QPushButton(QStringLiteral("权限"), this))
{
    setObjectName(QStringLiteral("Form_qxb"));
    setWindowTitle(QStringLiteral("操作员设置"));
    setWindowState(Qt::WindowMaximized);

    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setColumns(columns());
    DBGridEh1->setDataSource(&data::Dm1()->ds_qxb);

    bitbtn_edit->setObjectName(QStringLiteral("bitbtn_edit"));
    bitbtn_delete->setObjectName(QStringLiteral("bitbtn_delete"));
    bitbtn_print->setObjectName(QStringLiteral("bitbtn_print"));
    bitbtn_return->setObjectName(QStringLiteral("bitbtn_return"));
    bitbtn_export->setObjectName(QStringLiteral("bitbtn_export"));
    bitbtn_qx->setObjectName(QStringLiteral("bitbtn_qx"));
    bitbtn_export->setEnabled(false);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {bitbtn_edit, bitbtn_delete, bitbtn_print, bitbtn_return, bitbtn_export, bitbtn_qx}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(DBGridEh1, 1);
    resize(900, 600);

    connect(bitbtn_edit, &QPushButton::clicked, this, &TForm_qxb::bitbtn_editClick);
    connect(bitbtn_delete, &QPushButton::clicked, this, &TForm_qxb::bitbtn_deleteClick);
    connect(bitbtn_print, &QPushButton::clicked, this, &TForm_qxb::bitbtn_printClick);
    connect(bitbtn_return, &QPushButton::clicked, this, &TForm_qxb::bitbtn_returnClick);
    connect(bitbtn_qx, &QPushButton::clicked, this, &TForm_qxb::bitbtn_qxClick);
    connect(DBGridEh1, &listwin::DbGrid::rowDoubleClicked, this, &TForm_qxb::DBGridEh1DblClick);
}

void TForm_qxb::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormActivate();
}

void TForm_qxb::FormActivate()
{
    const data::OperatorInfo &op = data::CurrentOperator();
    const bool canEdit = op.can(QStringLiteral("系统维护编辑权"));
    bitbtn_edit->setEnabled(canEdit);
    bitbtn_qx->setEnabled(canEdit);
    bitbtn_delete->setEnabled(op.can(QStringLiteral("系统维护删除权")));
    bitbtn_print->setEnabled(op.can(QStringLiteral("系统维护打印权")));
}

void TForm_qxb::bitbtn_editClick()
{
    TForm_qxb_edit form(this);
    platform::ui().showModal(&form);
}

void TForm_qxb::DBGridEh1DblClick() { bitbtn_editClick(); }

void TForm_qxb::bitbtn_deleteClick()
{
    data::Dataset &q = qxb();
    if (q.recNo() < 0)
        return;   // nothing to delete
    if (!platform::ask(this, QStringLiteral("要删除当前记录吗? ")))
        return;
    // The logged-in operator may delete the own row; the session lasts until the next login.
    if (!q.remove())
        q.cancel();
}

void TForm_qxb::bitbtn_printClick()
{
    listwin::printList(DBGridEh1, QStringLiteral("操作员及权限打印清单"), this);
}

void TForm_qxb::bitbtn_returnClick() { close(); }

void TForm_qxb::bitbtn_qxClick()
{
    TForm_qxb_qxsz form(this);
    platform::ui().showModal(&form);
}

void runOperatorList(QWidget *owner)
{
    data::Dataset &q = qxb();
    if (!data::TDm1::load(q, {QStringLiteral("select * from 权限表 "), QStringLiteral("order by 姓名")})) {
        platform::ui().reportError(owner, q.lastError());
        return;
    }
    {
        TForm_qxb form(owner);
        platform::ui().showModal(&form);
    }
    q.close();
}

} // namespace operators
