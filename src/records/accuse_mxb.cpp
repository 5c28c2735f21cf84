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
#include "listwin/report_error.h"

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

namespace {

data::Dataset &complaints() { return data::Dm1()->q_accuse_mxb; }

QLineEdit *lineBox(QWidget *panel, const QString &name, bool upper)
{
    auto *box = new QLineEdit(panel);
    box->setObjectName(name);
    if (upper)
        listwin::upperCase(box);
    return box;
}

QPlainTextEdit *memoBox(QWidget *panel, const QString &name)
{
    auto *memo = new QPlainTextEdit(panel);
    memo->setObjectName(name);
    memo->setTabChangesFocus(true);
    memo->setMaximumHeight(memo->fontMetrics().lineSpacing() * 3 + 10);
    return memo;
}

} // namespace

TForm_accuse_mxb::TForm_accuse_mxb(QWidget *owner)
    : ListWindow(owner, data::Dm1()->q_accuse_mxb, data::Dm1()->ds_accuse_mxb)
{
    setObjectName(QStringLiteral("Form_accuse_mxb"));
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel_entry"));
    DBEdit_tsdh = lineBox(panel, QStringLiteral("DBEdit_tsdh"), true);
    DBDateEdit1 = new listwin::DateBox(panel);
    DBDateEdit1->setObjectName(QStringLiteral("DBDateEdit1"));
    DBDateTimeEditEh1 = new listwin::TimeBox(panel);
    DBDateTimeEditEh1->setObjectName(QStringLiteral("DBDateTimeEditEh1"));
    DBEdit_tsnr = lineBox(panel, QStringLiteral("DBEdit_tsnr"), true);
    SpeedButton6 = new QToolButton(panel);
    SpeedButton6->setObjectName(QStringLiteral("SpeedButton6"));
    SpeedButton6->setText(QStringLiteral("*"));
    SpeedButton6->setToolTip(QStringLiteral("选择投诉内容"));
    DBEdit_hyxm = lineBox(panel, QStringLiteral("DBEdit_hyxm"), true);
    DBEdit_hykh = lineBox(panel, QStringLiteral("DBEdit_hykh"), true);
    DBEdit_btsr = lineBox(panel, QStringLiteral("DBEdit_btsr"), true);
    DBComboBox_jbr = new QComboBox(panel);
    DBComboBox_jbr->setObjectName(QStringLiteral("DBComboBox_jbr"));
    listwin::offerValues(DBComboBox_jbr, QStringList());
    DBMemo_xxqk = memoBox(panel, QStringLiteral("DBMemo_xxqk"));
    DBMemo_cljg = memoBox(panel, QStringLiteral("DBMemo_cljg"));
    DBMemo_bz = memoBox(panel, QStringLiteral("DBMemo_bz"));
    DBCheckBox_cljs = new QCheckBox(panel);
    DBCheckBox_cljs->setObjectName(QStringLiteral("DBCheckBox_cljs"));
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
    c.commands = {
        ListCommand::standard(ListAction::Add, QStringLiteral("bitbtn_add"), QStringLiteral("增加"),
                              QStringLiteral("日常业务增加权")),
        ListCommand::standard(ListAction::Edit, QStringLiteral("bitbtn_edit"), QStringLiteral("编辑"),
                              QStringLiteral("日常业务编辑权")),
        ListCommand::standard(ListAction::Delete, QStringLiteral("bitbtn_delete"), QStringLiteral("删除"),
                              QStringLiteral("日常业务删除权")),
        ListCommand::standard(ListAction::Save, QStringLiteral("bitbtn_save"), QStringLiteral("存盘")),
        ListCommand::standard(ListAction::Cancel, QStringLiteral("bitbtn_cancel"), QStringLiteral("取消")),
        ListCommand::standard(ListAction::Print, QStringLiteral("bitbtn_print"), QStringLiteral("打印"),
                              QStringLiteral("日常业务打印权")),
        ListCommand::standard(ListAction::Export, QStringLiteral("bitbtn_out"), QStringLiteral("导出"),
                              QStringLiteral("日常业务输出权")),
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
    c.doubleClick = [this] { DBGridEh1DblClick(); };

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
    c.memo = [](QWidget *owner, data::Dataset &record, const QString &field) { refdata::openMemo(owner, record, field); };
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

void TForm_accuse_mxb::DBGridEh1DblClick()
{
    data::Dataset &q = complaints();
    if (!q.isActive() || q.recNo() < 0)
        return;
    customers::viewCustomer(this, q.asString(QStringLiteral("会员卡号")), customers::ViewingOpener::Records);
}

void runComplaintRecords(QWidget *owner)
{
    data::Dataset &list = data::Dm1()->q_accuse_mxb;
    TForm_accuse_mxb window(owner);
    if (!data::TDm1::load(list, complaintListSql()))
        listwin::reportError(owner, list);
    window.setHandlers(staffNames());
    platform::ui().showModal(&window);
    list.close();
}

} // namespace records
