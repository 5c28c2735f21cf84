#include "qxb.h"
#include "qxb_edit.h"
#include "qxb_qxsz.h"

#include "data/dm.h"
#include "platform/services.h"

namespace operators {

TForm_qxb::TForm_qxb(QWidget *parent)
    : ListWindow(parent, data::Dm1()->q_qxb, data::Dm1()->ds_qxb)
{
    using listwin::FooterKind;
    using listwin::GridColumn;
    using listwin::ListAction;
    using listwin::ListCommand;
    setObjectName(QStringLiteral("Form_qxb"));

    listwin::ListWindowConfig c;
    c.caption = QStringLiteral("操作员设置");
    c.maximized = true;
    c.commands = {
        ListCommand::custom(QStringLiteral("bitbtn_edit"), QStringLiteral("编辑"), QStringLiteral("系统维护编辑权"),
                            [this] { bitbtn_editClick(); }),
        // The logged-in operator may delete the own row; the session lasts until the next login.
        ListCommand::standard(ListAction::Delete, QStringLiteral("bitbtn_delete"), QStringLiteral("删除"),
                              QStringLiteral("系统维护删除权")),
        ListCommand::standard(ListAction::Print, QStringLiteral("bitbtn_print"), QStringLiteral("打印"),
                              QStringLiteral("系统维护打印权")),
        ListCommand::standard(ListAction::Close, QStringLiteral("bitbtn_return"), QStringLiteral("返回")),
        ListCommand::standard(ListAction::Export, QStringLiteral("bitbtn_export"), QStringLiteral("导出")).alwaysDisabled(),
        ListCommand::custom(QStringLiteral("bitbtn_qx"), QStringLiteral("权限"), QStringLiteral("系统维护编辑权"),
                            [this] { bitbtn_qxClick(); }),
    };
    c.columns = {
        GridColumn::of(QStringLiteral("姓名"), 100).footer(FooterKind::Text, QStringLiteral("记录数")),
        GridColumn::of(QStringLiteral("身份证号"), 160).footer(FooterKind::Count),
        GridColumn::of(QStringLiteral("联系电话"), 120),
        GridColumn::of(QStringLiteral("输入法"), 160),
        GridColumn::of(QStringLiteral("备注"), 300),
    };
    c.printTitle = QStringLiteral("操作员及权限打印清单");
    // A double-click edits whatever the state of "编辑".
    c.doubleClick = [this] { bitbtn_editClick(); };
    setUp(c);
}

void TForm_qxb::bitbtn_editClick()
{
    TForm_qxb_edit form(this);
    platform::ui().showModal(&form);
}

void TForm_qxb::bitbtn_qxClick()
{
    TForm_qxb_qxsz form(this);
    platform::ui().showModal(&form);
}

void runOperatorList(QWidget *owner)
{
    TForm_qxb form(owner);
    form.showOver({QStringLiteral("select * from 权限表 "), QStringLiteral("order by 姓名")}, {},
                  listwin::UnreadList::DoNotOpen);
}

} // namespace operators
