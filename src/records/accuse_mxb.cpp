#include "accuse_mxb.h"
#include "accuse_mxb_cx.h"
#include "record_lists.h"
#include "record_search.h"

#include "customers/customer_openers.h"
#include "customers/customer_pick.h"
#include "data/dm.h"
#include "listwin/date_box.h"
#include "listwin/enter_order.h"
#include "listwin/entry_grid.h"
#include "listwin/time_box.h"
#include "listwin/upper_case.h"
#include "listwin/value_box.h"
#include "platform/services.h"
#include "refdata/bz.h"
#include "refdata/simple_list_openers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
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

data::Dataset &complaints() { return data::Dm1()->q_accuse_mxb; }

} // namespace

TForm_accuse_mxb::TForm_accuse_mxb(QWidget *owner)
    : ListWindow(owner, data::Dm1()->q_accuse_mxb, data::Dm1()->ds_accuse_mxb)
{
    setObjectName(QStringLiteral("Form_accuse_mxb"));
    auto *panel = namedBox<QWidget>(this, QStringLiteral("Panel_entry"));
    DBEdit_tsdh = namedBox<QLineEdit>(panel, QStringLiteral("DBEdit_tsdh"));
    DBDateEdit1 = namedBox<listwin::DateBox>(panel, QStringLiteral("DBDateEdit1"));
    DBDateTimeEditEh1 = namedBox<listwin::TimeBox>(panel, QStringLiteral("DBDateTimeEditEh1"));
    DBEdit_tsnr = namedBox<QLineEdit>(panel, QStringLiteral("DBEdit_tsnr"));
    SpeedButton6 = namedBox<QToolButton>(panel, QStringLiteral("SpeedButton6"));
    SpeedButton6->setText(QStringLiteral("*"));
    SpeedButton6->setToolTip(QStringLiteral("选择投诉内容"));
    DBEdit_hyxm = namedBox<QLineEdit>(panel, QStringLiteral("DBEdit_hyxm"));
    DBEdit_hykh = namedBox<QLineEdit>(panel, QStringLiteral("DBEdit_hykh"));
    DBEdit_btsr = namedBox<QLineEdit>(panel, QStringLiteral("DBEdit_btsr"));
    for (QLineEdit *box : {DBEdit_tsdh, DBEdit_tsnr, DBEdit_hyxm, DBEdit_hykh, DBEdit_btsr})
        listwin::upperCase(box);
    DBComboBox_jbr = namedBox<QComboBox>(panel, QStringLiteral("DBComboBox_jbr"));
    listwin::offerValues(DBComboBox_jbr, QStringList());
    DBMemo_xxqk = listwin::memoBox(panel, QStringLiteral("DBMemo_xxqk"));
    DBMemo_cljg = listwin::memoBox(panel, QStringLiteral("DBMemo_cljg"));
    DBMemo_bz = listwin::memoBox(panel, QStringLiteral("DBMemo_bz"));
    DBCheckBox_cljs = namedBox<QCheckBox>(panel, QStringLiteral("DBCheckBox_cljs"));
    listwin::layOutBoxes(panel, {{QStringLiteral("投诉单号："), DBEdit_tsdh},
                                 {QStringLiteral("投诉日期："), DBDateEdit1},
                                 {QStringLiteral("投诉时间："), DBDateTimeEditEh1},
                                 {QStringLiteral("投诉内容："), DBEdit_tsnr, SpeedButton6},
                                 {QStringLiteral("会员姓名："), DBEdit_hyxm},
                                 {QStringLiteral("会员卡号："), DBEdit_hykh},
                                 {QStringLiteral("被投诉人："), DBEdit_btsr},
                                 {QStringLiteral("经办人："), DBComboBox_jbr},
                                 {QStringLiteral("处理结束："), DBCheckBox_cljs},
                                 {QStringLiteral("详细情况："), DBMemo_xxqk, nullptr, true},
                                 {QStringLiteral("处理结果："), DBMemo_cljg, nullptr, true},
                                 {QStringLiteral("备注："), DBMemo_bz, nullptr, true}},
                          3);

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

    c.entryPanel = panel;
    // The Enter order, back to 投诉单号 after 备注.
    c.entryBoxes = {{DBEdit_tsdh, QStringLiteral("投诉单号")},
                    {DBDateEdit1, QStringLiteral("投诉时间")},
                    {DBDateTimeEditEh1, QStringLiteral("投诉时间")},
                    {DBEdit_btsr, QStringLiteral("责任人"), true},
                    EditorBox::shown(DBEdit_tsnr, QStringLiteral("投诉内容")),
                    {DBMemo_xxqk, QStringLiteral("详细情况"), true},
                    {DBMemo_cljg, QStringLiteral("处理结果"), true},
                    {DBComboBox_jbr, QStringLiteral("经办人"), true},
                    {DBMemo_bz, QStringLiteral("备注"), true}};
    c.sideBoxes = {EditorBox::shown(DBEdit_hyxm, QStringLiteral("会员姓名")),
                   EditorBox::shown(DBEdit_hykh, QStringLiteral("会员卡号")),
                   {DBCheckBox_cljs, QStringLiteral("处理结束")}};
    c.save.required = {QStringLiteral("会员卡号"), QStringLiteral("投诉单号"), QStringLiteral("投诉内容"),
                       QStringLiteral("投诉时间")};
    c.save.keyField = QStringLiteral("投诉单号");
    c.savedMessage = QStringLiteral("存盘完毕！");
    c.memo = refdata::openMemo;
    c.handlerBox = DBComboBox_jbr;
    c.editingOnly = {SpeedButton6};
    setUp(c);

    editor()->enter().link(DBMemo_bz, DBEdit_tsdh);
    connect(SpeedButton6, &QToolButton::clicked, this, &TForm_accuse_mxb::SpeedButton6Click);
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
