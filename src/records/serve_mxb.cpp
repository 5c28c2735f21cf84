#include "serve_mxb.h"
#include "record_lists.h"
#include "record_search.h"
#include "serve_mxb_cx.h"

#include "customers/customer_openers.h"
#include "customers/customer_pick.h"
#include "data/dm.h"
#include "platform/services.h"
#include "refdata/bz.h"
#include "refdata/code_tree_openers.h"

namespace records {

using listwin::EditMode;
using listwin::FooterKind;
using listwin::GridColumn;
using listwin::ListAction;
using listwin::ListCommand;

using Box = listwin::EntryField;
using Kind = Box::Kind;

namespace {

data::Dataset &services() { return data::Dm1()->q_serve_mxb; }

} // namespace

TForm_serve_mxb::TForm_serve_mxb(QWidget *owner)
    : ListWindow(owner, data::Dm1()->q_serve_mxb, data::Dm1()->ds_serve_mxb)
{
    setObjectName(QStringLiteral("Form_serve_mxb"));
    listwin::ListWindowConfig c;
    c.caption = QStringLiteral("会员服务明细表");
    c.maximized = true;
    c.commands = ListCommand::editingBar(QStringLiteral("日常业务"));
    c.commands += {
        ListCommand::custom(QStringLiteral("chooseguest"), QStringLiteral("选择会员"), {}, [this] { chooseguestClick(); })
            .onlyIn({EditMode::Add, EditMode::Edit}),
        ListCommand::custom(QStringLiteral("SpeedButton1"), QStringLiteral("选择非会员"), {},
                            [this] { SpeedButton1Click(); })
            .onlyIn({EditMode::Add}),
        // A search replaces the list: not while a record is being added or edited.
        ListCommand::custom(QStringLiteral("SpeedButton3"), QStringLiteral("详细查找"), QStringLiteral("日常业务查询权"),
                            [this] { SpeedButton3Click(); })
            .onlyIn({EditMode::Browse}),
        ListCommand::standard(ListAction::Close, QStringLiteral("SpeedButton4"), QStringLiteral("返回")),
    };
    c.columns = {
        GridColumn::of(QStringLiteral("服务单号"), 90),
        GridColumn::of(QStringLiteral("会员卡号"), 90).footer(FooterKind::Text, QStringLiteral("记录数")),
        GridColumn::of(QStringLiteral("会员姓名"), 80).footer(FooterKind::Count),
        GridColumn::of(QStringLiteral("会员级别"), 70),
        GridColumn::of(QStringLiteral("档案编号"), 80),
        GridColumn::of(QStringLiteral("车牌号"), 80),
        GridColumn::of(QStringLiteral("服务时间"), 140),
        GridColumn::of(QStringLiteral("服务内容"), 100),
        GridColumn::of(QStringLiteral("经办人"), 70),
        GridColumn::of(QStringLiteral("详细情况"), 160),
        GridColumn::of(QStringLiteral("备注"), 120),
        GridColumn::of(QStringLiteral("操作员"), 70),
        GridColumn::of(QStringLiteral("操作日期"), 140),
        // 备注 a second time, on purpose: the service list has always carried the remark
        // twice, the second beside the stamps, and the clerks, the printed list and the
        // export go by that column order (dropping it moves 所属区域 and 责任人). Not a
        // slip to tidy away.
        GridColumn::of(QStringLiteral("备注"), 120),
        GridColumn::of(QStringLiteral("所属区域"), 80),
        GridColumn::of(QStringLiteral("责任人"), 70),
    };
    c.printTitle = QStringLiteral("Quenvar汽车俱乐部会员服务明细表打印清单");
    c.exportName = QStringLiteral("会员服务明细表");
    c.doubleClick = [this] { customers::viewRowCustomer(this, services(), customers::ViewingOpener::Records); };

    // The panel, three boxes to a row in this order. Enter leads 服务单号, the date and time of
    // 服务时间, 经办人, 详细情况 (where Enter stays, for its lines) and 备注, then back to
    // 服务单号; the pickers alone fill 服务内容 and the customer's boxes.
    c.entries = {
        Box(QStringLiteral("服务单号"), Kind::UpperLine, false).named(QStringLiteral("DBEdit_fwdh")),
        Box(QStringLiteral("服务时间"), Kind::Date).named(QStringLiteral("DBDateEdit1"), QStringLiteral("服务日期：")),
        Box(QStringLiteral("服务时间"), Kind::Time).named(QStringLiteral("DBDateTimeEditEh1")),
        Box(QStringLiteral("服务内容"))
            .named(QStringLiteral("DBComboBoxEh4"))
            .shown()
            .withPick(QStringLiteral("DBComboBoxEh4Button"), QStringLiteral("..."), QStringLiteral("选择服务内容"),
                      [this] { DBComboBoxEh4EditButtons0Click(); }),
        Box(QStringLiteral("会员姓名"), Kind::UpperLine).named(QStringLiteral("DBEdit_hyxm")).shown(),
        Box(QStringLiteral("档案编号"), Kind::UpperLine).named(QStringLiteral("DBEdit_dabh")).shown(),
        Box(QStringLiteral("车牌号"), Kind::UpperLine).named(QStringLiteral("DBEdit_cph")).shown(),
        Box(QStringLiteral("会员卡号"), Kind::UpperLine).named(QStringLiteral("DBEdit_hykh")).shown(),
        Box(QStringLiteral("责任人"), Kind::UpperLine).named(QStringLiteral("DBEdit_zrr")).shown(),
        Box(QStringLiteral("经办人"), Kind::DropDown).named(QStringLiteral("DBComboBox_jbr")).handlers(),
        Box(QStringLiteral("详细情况"), Kind::Memo).named(QStringLiteral("DBMemo_xxqk")).stopsEnter(),
        Box(QStringLiteral("备注"), Kind::Memo).named(QStringLiteral("DBMemo_bz")),
    };
    c.entryPairsPerRow = 3;
    c.save.required = {QStringLiteral("会员卡号"), QStringLiteral("服务单号"), QStringLiteral("服务内容"),
                       QStringLiteral("服务时间")};
    c.save.keyField = QStringLiteral("服务单号");
    c.savedMessage = QStringLiteral("存盘完毕！");
    c.memo = refdata::openMemo;
    setUp(c);
}

void TForm_serve_mxb::chooseguestClick()
{
    customers::pickCustomer(this, customers::PickScope::Members, customers::customerFields(services()),
                            QStringLiteral("serve_mxb"));
}

void TForm_serve_mxb::SpeedButton1Click()
{
    customers::pickCustomer(this, customers::PickScope::NonMembers, customers::customerFields(services()),
                            QStringLiteral("serve_mxb"));
}

void TForm_serve_mxb::SpeedButton3Click()
{
    TForm_serve_mxb_cx search(services(), this);
    search.fillLists();
    platform::ui().showModal(&search);
}

void TForm_serve_mxb::DBComboBoxEh4EditButtons0Click()
{
    if (modes()->isBrowsing())
        return;
    const refdata::CodeTreeChoice choice =
        refdata::openCodeTree(this, refdata::codeTreeConfig(QStringLiteral("服务项目")), false);
    if (choice.chosen())
        listwin::pickInto(services(), QStringLiteral("服务内容"), choice.name, listwin::PickMode::Replace);
}

void runServiceRecords(QWidget *owner)
{
    TForm_serve_mxb window(owner);
    window.setHandlers(staffNames());
    window.showOver(serviceListSql());
}

} // namespace records
