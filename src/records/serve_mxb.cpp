#include "serve_mxb.h"
#include "record_lists.h"
#include "record_search.h"
#include "serve_mxb_cx.h"

#include "customers/customer_openers.h"
#include "customers/customer_pick.h"
#include "data/dm.h"
#include "listwin/date_box.h"
#include "listwin/enter_order.h"
#include "listwin/time_box.h"
#include "listwin/entry_grid.h"
#include "listwin/upper_case.h"
#include "listwin/value_box.h"
#include "platform/services.h"
#include "refdata/bz.h"
#include "refdata/code_tree_openers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimeEdit>
#include <QToolButton>

namespace records {

using listwin::EditMode;
using listwin::EditorBox;
using listwin::FooterKind;
using listwin::GridColumn;
using listwin::ListAction;
using listwin::ListCommand;
using listwin::namedBox;

namespace {

data::Dataset &services() { return data::Dm1()->q_serve_mxb; }

} // namespace

TForm_serve_mxb::TForm_serve_mxb(QWidget *owner)
    : ListWindow(owner, data::Dm1()->q_serve_mxb, data::Dm1()->ds_serve_mxb)
{
    setObjectName(QStringLiteral("Form_serve_mxb"));
    auto *panel = namedBox<QWidget>(this, QStringLiteral("Panel_entry"));
    DBEdit_fwdh = namedBox<QLineEdit>(panel, QStringLiteral("DBEdit_fwdh"));
    listwin::upperCase(DBEdit_fwdh);
    DBDateEdit1 = namedBox<listwin::DateBox>(panel, QStringLiteral("DBDateEdit1"));
    DBDateTimeEditEh1 = namedBox<listwin::TimeBox>(panel, QStringLiteral("DBDateTimeEditEh1"));
    DBComboBoxEh4 = namedBox<QLineEdit>(panel, QStringLiteral("DBComboBoxEh4"));
    DBComboBoxEh4Button = namedBox<QToolButton>(panel, QStringLiteral("DBComboBoxEh4Button"));
    DBComboBoxEh4Button->setText(QStringLiteral("..."));
    DBComboBoxEh4Button->setToolTip(QStringLiteral("选择服务内容"));
    DBEdit_hyxm = namedBox<QLineEdit>(panel, QStringLiteral("DBEdit_hyxm"));
    DBEdit_dabh = namedBox<QLineEdit>(panel, QStringLiteral("DBEdit_dabh"));
    DBEdit_cph = namedBox<QLineEdit>(panel, QStringLiteral("DBEdit_cph"));
    DBEdit_hykh = namedBox<QLineEdit>(panel, QStringLiteral("DBEdit_hykh"));
    DBEdit_zrr = namedBox<QLineEdit>(panel, QStringLiteral("DBEdit_zrr"));
    // What the customer pickers copy is shown in upper case, as the number box is typed.
    for (QLineEdit *box : {DBEdit_hyxm, DBEdit_dabh, DBEdit_cph, DBEdit_hykh, DBEdit_zrr})
        listwin::showUpperCase(box);
    DBComboBox_jbr = namedBox<QComboBox>(panel, QStringLiteral("DBComboBox_jbr"));
    listwin::offerValues(DBComboBox_jbr, QStringList());
    DBMemo_xxqk = listwin::memoBox(panel, QStringLiteral("DBMemo_xxqk"));
    DBMemo_bz = listwin::memoBox(panel, QStringLiteral("DBMemo_bz"));
    listwin::layOutBoxes(panel, {{QStringLiteral("服务单号："), DBEdit_fwdh},
                                 {QStringLiteral("服务日期："), DBDateEdit1},
                                 {QStringLiteral("服务时间："), DBDateTimeEditEh1},
                                 {QStringLiteral("服务内容："), DBComboBoxEh4, DBComboBoxEh4Button},
                                 {QStringLiteral("会员姓名："), DBEdit_hyxm},
                                 {QStringLiteral("档案编号："), DBEdit_dabh},
                                 {QStringLiteral("车牌号："), DBEdit_cph},
                                 {QStringLiteral("会员卡号："), DBEdit_hykh},
                                 {QStringLiteral("责任人："), DBEdit_zrr},
                                 {QStringLiteral("经办人："), DBComboBox_jbr},
                                 {QStringLiteral("详细情况："), DBMemo_xxqk, nullptr, true},
                                 {QStringLiteral("备注："), DBMemo_bz, nullptr, true}},
                          3);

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

    c.entryPanel = panel;
    // The Enter order; Enter in 详细情况 does nothing, in 备注 it goes back to 服务单号.
    c.entryBoxes = {{DBEdit_fwdh, QStringLiteral("服务单号")},
                    {DBDateEdit1, QStringLiteral("服务时间")},
                    {DBDateTimeEditEh1, QStringLiteral("服务时间")},
                    {DBComboBox_jbr, QStringLiteral("经办人"), true},
                    {DBMemo_xxqk, QStringLiteral("详细情况"), true}};
    c.sideBoxes = {{DBMemo_bz, QStringLiteral("备注"), true},
                   EditorBox::shown(DBComboBoxEh4, QStringLiteral("服务内容")),
                   EditorBox::shown(DBEdit_hyxm, QStringLiteral("会员姓名")),
                   EditorBox::shown(DBEdit_dabh, QStringLiteral("档案编号")),
                   EditorBox::shown(DBEdit_cph, QStringLiteral("车牌号")),
                   EditorBox::shown(DBEdit_hykh, QStringLiteral("会员卡号")),
                   EditorBox::shown(DBEdit_zrr, QStringLiteral("责任人"))};
    c.save.required = {QStringLiteral("会员卡号"), QStringLiteral("服务单号"), QStringLiteral("服务内容"),
                       QStringLiteral("服务时间")};
    c.save.keyField = QStringLiteral("服务单号");
    c.savedMessage = QStringLiteral("存盘完毕！");
    c.memo = refdata::openMemo;
    c.handlerBox = DBComboBox_jbr;
    c.editingOnly = {DBComboBoxEh4Button};
    setUp(c);

    editor()->enter().swallow(DBMemo_xxqk);
    editor()->enter().link(DBMemo_bz, DBEdit_fwdh);
    connect(DBComboBoxEh4Button, &QToolButton::clicked, this, &TForm_serve_mxb::DBComboBoxEh4EditButtons0Click);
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
