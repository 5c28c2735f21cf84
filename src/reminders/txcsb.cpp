#include "txcsb.h"
#include "txcsb_edit.h"
#include "txcsb_sms.h"

#include "data/dm.h"
#include "platform/services.h"

namespace reminders {

TForm_txcsb::TForm_txcsb(QWidget *owner)
    : ListWindow(owner, data::Dm1()->q_txcsb, data::Dm1()->ds_txcsb)
{
    using listwin::FooterKind;
    using listwin::GridColumn;
    using listwin::ListAction;
    using listwin::ListCommand;
    setObjectName(QStringLiteral("Form_txcsb"));

    listwin::ListWindowConfig c;
    c.caption = QStringLiteral("提醒功能初始表");
    c.commands = {
        ListCommand::standard(ListAction::Export, QStringLiteral("bitbtn_out"), QStringLiteral("导出")),
        ListCommand::custom(QStringLiteral("bitbtn_edit"), QStringLiteral("编辑"), QString(),
                            [this] { bitbtn_editClick(); }),
        ListCommand::custom(QStringLiteral("bitbtn_sms"), QStringLiteral("短信内容"), QString(),
                            [this] { bitbtn_smsClick(); }),
        ListCommand::standard(ListAction::Close, QStringLiteral("bitbtn_return"), QStringLiteral("返回")),
    };
    // The rows stay in their stored order: it binds each row to its member date.
    c.columns = {
        GridColumn::of(QStringLiteral("项目"), 160, QStringLiteral("提醒项目"))
            .footer(FooterKind::Text, QStringLiteral("记录数"))
            .noTitleButton(),
        GridColumn::of(QStringLiteral("期限"), 130, QStringLiteral("提前提醒单位(天)")).footer(FooterKind::Count).noTitleButton(),
        GridColumn::of(QString(), 160, QStringLiteral("备注")).noTitleButton(),
    };
    c.exportName = QStringLiteral("提醒功能初始表");
    c.doubleClick = [this] { bitbtn_editClick(); };
    setUp(c);
    setFixedSize(520, 380);
}

void TForm_txcsb::bitbtn_editClick()
{
    if (!dataset().isActive() || dataset().recNo() < 0)
        return;   // nothing to edit
    TForm_txcsb_edit form(this);
    platform::ui().showModal(&form);
}

void TForm_txcsb::bitbtn_smsClick()
{
    if (!dataset().isActive() || dataset().recNo() < 0)
        return;
    TForm_txcsb_sms form(this);
    platform::ui().showModal(&form);
}

void runReminderSettings(QWidget *owner)
{
    TForm_txcsb form(owner);
    form.showOver({QStringLiteral("select * from 提醒功能初始表")}, {}, listwin::UnreadList::DoNotOpen);
}

} // namespace reminders
