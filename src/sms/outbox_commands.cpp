#include "outbox_commands.h"

#include "sms_send.h"
#include "outbox/outbox.h"

#include "data/dm.h"
#include "data/schema.h"
#include "data/session.h"
#include "data/statement.h"
#include "listwin/report_error.h"
#include "platform/services.h"

namespace sms {

namespace {

data::Handle *db() { return data::Dm1()->ADO_system.handle(); }

// The club's name and phone as the messages sign them.
void readClub(QueueRequest *request)
{
    data::Statement st(db(), QStringLiteral("SELECT 公司名称, 联系电话 FROM 公司信息 LIMIT 1"));
    if (st.step()) {
        request->club = st.text(0);
        request->clubPhone = st.text(1);
    }
}

} // namespace

void queueReminders(QWidget *window, const QVector<qint64> &rows, const QString &folder)
{
    if (!data::CurrentOperator().can(data::smsPermission())) {
        platform::warn(window, QStringLiteral("对不起，您没有操作权限！"));
        return;
    }
    QueueRequest request;
    data::DbError error;
    request.items = readOutboxItems(db(), &error);
    if (error.isError()) {
        listwin::reportError(window, error);
        return;
    }
    request.rows = rows;
    request.now = platform::ui().now();
    request.today = request.now.date();
    request.operatorName = data::CurrentOperator().OperatorName;
    readClub(&request);
    const QueueOutcome outcome = sms::queueReminders(db(), request);
    if (!outcome.ok) {
        listwin::reportError(window, outcome.error);
        return;
    }
    if (outcome.added == 0) {
        platform::inform(window, queueReport(outcome));
        return;
    }
    if (platform::ask(window, queueReport(outcome) + QStringLiteral("\n\n现在发送吗？")))
        runSmsSend(window, folder);
}

// Whether any listed reminder is new to the outbox would cost a pass over every listed row
// and customer at each login (seconds for a large club); queuing adds only the new ones and
// says how many were there already, so the offer names the list instead.
void offerToQueue(QWidget *window, int listed, const QString &folder)
{
    if (listed <= 0 || !data::CurrentOperator().can(data::smsPermission()))
        return;
    if (platform::ask(window, QStringLiteral("提醒清单中有 %1 条提醒，要为还没有发过短信的加入短信发件箱吗？").arg(listed)))
        queueReminders(window, {}, folder);
}

} // namespace sms
