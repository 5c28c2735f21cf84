#include "accuse_mxb.h"
#include "accuse_mxb_cx.h"
#include "record_lists.h"
#include "record_search.h"

#include "customers/customer_openers.h"
#include "customers/customer_pick.h"
#include "data/dm.h"
#include "platform/services.h"
#include "refdata/bz.h"
#include "refdata/simple_list_openers.h"

namespace records {

using listwin::EditMode;
using listwin::FooterKind;
using listwin::GridColumn;
using listwin::ListAction;
using listwin::ListCommand;

using Box = listwin::EntryField;
using Kind = Box::Kind;

namespace {

data::Dataset &complaints() { return data::Dm1()->q_accuse_mxb; }

} // namespace

TForm_accuse_mxb::TForm_accuse_mxb(QWidget *owner)
    : ListWindow(owner, data::Dm1()->q_accuse_mxb, data::Dm1()->ds_accuse_mxb)
{
    setObjectName(QStringLiteral("Form_accuse_mxb"));
    listwin::ListWindowConfig c;
    c.caption = QStringLiteral("会员投诉明细表");
    c.maximized = true;
    c.commands = ListCommand::editingBar(QStringLiteral("日常业务"));
    c.commands += {
        ListCommand::custom(QStringLiteral("chooseguest"), QStringLiteral("选择客户"), {}, [this] { chooseguestClick(); })
            .onlyIn({EditMode::Add, EditMode::Edit}),
        // No permission flag; a search replaces the list, so not while a record is open.
        ListCommand::custom(QStringLiteral("SpeedButton3"), QStringLiteral("详细查找"), {}, [this] { SpeedButton3Click(); })
            .onlyIn({EditMode::Browse}),
        ListCommand::standard(ListAction::Close, QStringLiteral("SpeedButton4"), QStringLiteral("返回")),
    };
    c.columns = {
        GridColumn::of(QStringLiteral("投诉单号"), 90).footer(FooterKind::Text, QStringLiteral("记录数")),
        GridColumn::of(QStringLiteral("投诉时间"), 140).footer(FooterKind::Count),
        GridColumn::of(QStringLiteral("会员卡号"), 90),
        GridColumn::of(QStringLiteral("会员姓名"), 80),
        GridColumn::of(QStringLiteral("投诉内容"), 120),
        GridColumn::of(QStringLiteral("责任人"), 70, QStringLiteral("被投诉人")),
        GridColumn::of(QStringLiteral("详细情况"), 160),
        GridColumn::of(QStringLiteral("处理结果"), 160),
        GridColumn::of(QStringLiteral("经办人"), 70),
        GridColumn::of(QStringLiteral("备注"), 120),
        GridColumn::of(QStringLiteral("处理结束"), 60),
        GridColumn::of(QStringLiteral("档案编号"), 80),
        GridColumn::of(QStringLiteral("车牌号"), 80),
        GridColumn::of(QStringLiteral("操作员"), 70),
        GridColumn::of(QStringLiteral("操作日期"), 140),
    };
    c.footerColor = QColor(Qt::green);
    c.copyRows = true;
    c.printTitle = QStringLiteral("Quenvar汽车俱乐部会员投诉明细表打印清单");
    c.exportName = QStringLiteral("会员投诉明细表");
    c.doubleClick = [this] { customers::viewRowCustomer(this, complaints(), customers::ViewingOpener::Records); };

    // The panel, three boxes to a row in this order; Enter takes its own order (the steps),
    // from 投诉单号 round to 备注 and back. The pickers alone fill 投诉内容 and the customer's
    // boxes; 处理结束 is ticked, Enter does nothing there.
    c.entries = {
        Box(QStringLiteral("投诉单号"), Kind::UpperLine, false).named(QStringLiteral("DBEdit_tsdh")).step(1),
        Box(QStringLiteral("投诉时间"), Kind::Date).named(QStringLiteral("DBDateEdit1"), QStringLiteral("投诉日期：")).step(2),
        Box(QStringLiteral("投诉时间"), Kind::Time).named(QStringLiteral("DBDateTimeEditEh1")).step(3),
        Box(QStringLiteral("投诉内容"))
            .named(QStringLiteral("DBEdit_tsnr"))
            .shown()
            .step(5)
            .withPick(QStringLiteral("SpeedButton6"), QStringLiteral("*"), QStringLiteral("选择投诉内容"),
                      [this] { SpeedButton6Click(); }),
        Box(QStringLiteral("会员姓名")).named(QStringLiteral("DBEdit_hyxm")).shown(),
        Box(QStringLiteral("会员卡号")).named(QStringLiteral("DBEdit_hykh")).shown(),
        Box(QStringLiteral("责任人"), Kind::UpperLine).named(QStringLiteral("DBEdit_btsr"), QStringLiteral("被投诉人：")).step(4),
        Box(QStringLiteral("经办人"), Kind::DropDown).named(QStringLiteral("DBComboBox_jbr")).handlers().step(8),
        Box(QStringLiteral("处理结束"), Kind::Check).named(QStringLiteral("DBCheckBox_cljs")).side(),
        Box(QStringLiteral("详细情况"), Kind::Memo).named(QStringLiteral("DBMemo_xxqk")).step(6),
        Box(QStringLiteral("处理结果"), Kind::Memo).named(QStringLiteral("DBMemo_cljg")).step(7),
        Box(QStringLiteral("备注"), Kind::Memo).named(QStringLiteral("DBMemo_bz")).step(9),
    };
    c.entryPairsPerRow = 3;
    c.save.required = {QStringLiteral("会员卡号"), QStringLiteral("投诉单号"), QStringLiteral("投诉内容"),
                       QStringLiteral("投诉时间")};
    c.save.keyField = QStringLiteral("投诉单号");
    c.savedMessage = QStringLiteral("存盘完毕！");
    c.memo = refdata::openMemo;
    setUp(c);
}

void TForm_accuse_mxb::chooseguestClick()
{
    customers::pickCustomer(this, customers::PickScope::Everyone, customers::customerFields(complaints()),
                            QStringLiteral("accuse_mxb"));
}

void TForm_accuse_mxb::SpeedButton3Click()
{
    TForm_accuse_mxb_cx search(complaints(), this);
    search.fillLists();
    platform::ui().showModal(&search);
}

void TForm_accuse_mxb::SpeedButton6Click()
{
    if (modes()->isBrowsing())
        return;
    refdata::pickComplaintSubjects(
        this, listwin::PickTarget::field(complaints(), QStringLiteral("投诉内容"), listwin::PickMode::Append));
}

void runComplaintRecords(QWidget *owner)
{
    TForm_accuse_mxb window(owner);
    window.setHandlers(staffNames());
    window.showOver(complaintListSql());
}

} // namespace records
