/*
 * Shows the SMS outbox table as a list window bound to the shared dataset q_sms, with a strip
 * above the grid that filters by the day a row was queued and by its state. criteria builds the
 * filtered statement from the strip's boxes, and bitbtn_findClick loads it into the dataset. The
 * send and resend commands change the outbox through runSmsSend and requeue, then refresh the
 * list. runSmsLog first turns rows that a cut-off run left 发送中 into in-doubt rows, then shows the
 * window over the whole outbox ordered by id.
 */
#include "sms_log.h"

#include "sms_send.h"
#include "outbox/outbox.h"

#include "data/dm.h"
#include "data/schema.h"
#include "data/sql_values.h"
#include "listwin/date_box.h"
#include "listwin/entry_grid.h"
#include "listwin/db_grid.h"
#include "listwin/report_error.h"
#include "platform/services.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace sms {

namespace {

data::TDm1 &dm() { return *data::Dm1(); }

const QString kAllStates = QStringLiteral("全部");

} // namespace

// 发送 and 重发 need the SMS permission, and 打印 and 导出 need their own named rights. The window opens
// maximized.
TForm_sms_log::TForm_sms_log(QWidget *owner, const QString &folder)
    : ListWindow(owner, dm().q_sms, dm().ds_sms)
    , m_folder(folder)
{
    using listwin::GridColumn;
    using listwin::ListAction;
    using listwin::ListCommand;
    setObjectName(QStringLiteral("Form_sms_log"));
    listwin::ListWindowConfig c;
    c.caption = QStringLiteral("短信记录");
    c.maximized = true;
    c.commands = {
        ListCommand::standard(ListAction::Refresh, QStringLiteral("bitbtn_refresh"), QStringLiteral("刷新")),
        ListCommand::custom(QStringLiteral("bitbtn_send"), QStringLiteral("发送"), data::smsPermission(),
                            [this] { bitbtn_sendClick(); }),
        ListCommand::custom(QStringLiteral("bitbtn_resend"), QStringLiteral("重发"), data::smsPermission(),
                            [this] { bitbtn_resendClick(); }),
        ListCommand::standard(ListAction::Print, QStringLiteral("bitbtn_print"), QStringLiteral("打印"),
                              QStringLiteral("日常业务打印权")),
        ListCommand::standard(ListAction::Export, QStringLiteral("bitbtn_export"), QStringLiteral("导出"),
                              QStringLiteral("日常业务输出权")),
        ListCommand::standard(ListAction::Close, QStringLiteral("bitbtn_return"), QStringLiteral("返回")),
    };
    // Each column is named by an outbox field. The footer shows the text 记录数 under 会员姓名 and the
    // row count under 手机号码.
    c.columns = {
        GridColumn::of(QStringLiteral("会员姓名"), 80, QStringLiteral("客户")).footer(listwin::FooterKind::Text, QStringLiteral("记录数")),
        GridColumn::of(QStringLiteral("手机号码"), 100).footer(listwin::FooterKind::Count),
        GridColumn::of(QStringLiteral("提醒项目"), 100),
        GridColumn::of(QStringLiteral("截止日期"), 90),
        GridColumn::of(QStringLiteral("短信内容"), 320),
        GridColumn::of(QStringLiteral("状态"), 60),
        GridColumn::of(QStringLiteral("网关代码"), 90),
        GridColumn::of(QStringLiteral("发送时间"), 140),
        GridColumn::of(QStringLiteral("操作员"), 80),
        GridColumn::of(QStringLiteral("会员卡号"), 90),
        GridColumn::of(QStringLiteral("发送次数"), 60),
        GridColumn::of(QStringLiteral("加入时间"), 140),
    };
    c.printTitle = QStringLiteral("短信记录打印清单");
    c.exportName = QStringLiteral("短信记录");
    setUp(c);

    auto *strip = new QWidget(this);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    DateEdit_from = listwin::namedBox<listwin::DateBox>(strip, QStringLiteral("DateEdit_from"));
    DateEdit_to = listwin::namedBox<listwin::DateBox>(strip, QStringLiteral("DateEdit_to"));
    ComboBox_state = new QComboBox(strip);
    ComboBox_state->setObjectName(QStringLiteral("ComboBox_state"));
    // Index 0 is 全部, which criteria treats as no state filter. The other items are the state texts
    // themselves, matched against 状态 as they stand.
    ComboBox_state->addItems({kAllStates, state::Queued, state::Sending, state::Sent, state::Failed, state::InDoubt});
    auto *find = new QPushButton(QStringLiteral("查找"), strip);
    find->setObjectName(QStringLiteral("bitbtn_find"));
    const auto labelled = [strip, row](const QString &text, QWidget *box) {
        row->addWidget(listwin::boxLabel(text, box, strip));
        row->addWidget(box);
    };
    labelled(QStringLiteral("加入日期 从："), DateEdit_from);
    labelled(QStringLiteral("到："), DateEdit_to);
    labelled(QStringLiteral("状态："), ComboBox_state);
    row->addWidget(find);
    row->addStretch();
    insertAboveGrid(strip);
    connect(find, &QPushButton::clicked, this, &TForm_sms_log::bitbtn_findClick);

    // In doubt stands out red, a failure blue.
    grid()->setCellParamsHook([this](int r, int, listwin::CellParams &params) {
        // The hook runs for each cell and reads that row's 状态. Any state other than these two
        // keeps the default text colour.
        const QString s = grid()->value(r, QStringLiteral("状态")).toString();
        if (s == state::InDoubt)
            params.text = QColor(Qt::red);
        else if (s == state::Failed)
            params.text = QColor(Qt::blue);
    });
}

bool TForm_sms_log::criteria(QStringList *sql, QVariantList *values)
{
    // A box whose text is not accepted stops the search before anything is read, and the focus
    // goes back to that box.
    for (listwin::DateBox *box : {DateEdit_from, DateEdit_to})
        if (!box->isAcceptable()) {
            platform::warn(this, QStringLiteral("日期格式不正确,请重新输入!"));
            box->setFocus();
            return false;
        }
    const QDate from = DateEdit_from->date();
    const QDate to = DateEdit_to->date();
    // An empty date is invalid and sets no bound on its side. The order of the two dates is
    // checked only when both are set.
    if (from.isValid() && to.isValid() && from > to) {
        platform::warn(this, QStringLiteral("开始日期不能晚于结束日期,请重新输入!"));
        DateEdit_from->setFocus();
        return false;
    }
    // "where 1" lets every condition be appended as " and …". Each ? takes the next value in
    // order; for example, a from date plus a state give " and 加入时间 >= ? and 状态 = ?" with two
    // values.
    QString where = QStringLiteral("where 1");
    values->clear();
    // The bounds are the start of the from day and the end of the to day, so both days are
    // included.
    if (from.isValid()) {
        where += QStringLiteral(" and 加入时间 >= ?");
        *values << data::dayStartText(from);
    }
    if (to.isValid()) {
        where += QStringLiteral(" and 加入时间 <= ?");
        *values << data::dayEndText(to);
    }
    if (ComboBox_state->currentIndex() > 0) {
        where += QStringLiteral(" and 状态 = ?");
        *values << ComboBox_state->currentText();
    }
    *sql = {QStringLiteral("select * from 短信发件箱 ") + where, QStringLiteral("order by id")};
    return true;
}

void TForm_sms_log::bitbtn_findClick()
{
    QStringList sql;
    QVariantList values;
    if (!criteria(&sql, &values))
        return;
    // On a failed load the dataset carries the error, which reportError shows.
    if (!data::TDm1::load(dataset(), sql, values))
        listwin::reportError(this, dataset());
}

void TForm_sms_log::bitbtn_sendClick()
{
    // The list is refreshed once the send window has closed, whatever that window did, so every
    // state it changed shows.
    runSmsSend(this, m_folder);
    runStandard(listwin::ListAction::Refresh);
}

void TForm_sms_log::bitbtn_resendClick()
{
    data::Dataset &list = dataset();
    // There is nothing to resend when the list is closed or empty.
    if (!list.isActive() || list.isEmpty())
        return;
    // Only the current row is considered, and only 存疑 or 失败 may be resent. Any other state is
    // refused with a message.
    const QString now = list.asString(QStringLiteral("状态"));
    if (now != state::InDoubt && now != state::Failed) {
        platform::warn(this, QStringLiteral("只有“存疑”或“失败”的短信可以重发。"));
        return;
    }
    // An in-doubt row gets an extra warning: its message may already have gone, so resending may
    // deliver it twice.
    const QString doubt = now == state::InDoubt ? QStringLiteral("这条短信可能已经发出，重发后客户可能收到两次。\n") : QString();
    if (!platform::ask(this, doubt + QStringLiteral("要重发给 %1（%2）的这条短信吗？")
                                         .arg(list.asString(QStringLiteral("会员姓名")), list.asString(QStringLiteral("手机号码")))))
        return;
    data::DbError error;
    // requeue takes a list of ids. A negative result means a database error, which is returned in
    // error.
    if (requeue(dm().ADO_system.handle(), {list.asInteger(QStringLiteral("id"))}, &error) < 0) {
        listwin::reportError(this, error);
        return;
    }
    // Requeuing sends nothing. The row waits for the next send run, as the message tells the
    // clerk.
    runStandard(listwin::ListAction::Refresh);
    platform::inform(this, QStringLiteral("已放回待发送，下次发送时发出。"));
}

void runSmsLog(QWidget *owner, const QString &folder)
{
    data::DbError error;
    // If this fails, the error is shown and no window opens.
    if (markInDoubt(dm().ADO_system.handle(), &error) < 0) {
        listwin::reportError(owner, error);
        return;
    }
    TForm_sms_log window(owner, folder);
    window.showOver({QStringLiteral("select * from 短信发件箱 where 1"), QStringLiteral("order by id")});
}

} // namespace sms
