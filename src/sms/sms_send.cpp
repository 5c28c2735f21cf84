/*
 * Implements the send window. It shows which gateway the outbox uses and how many rows are due,
 * takes the account and password, and runs the outbox on a worker thread. bitbtn_sendClick builds
 * the sender from settings read at each click and gives the run its own connection. It then waits
 * in a local event loop until the thread ends. Progress reaches the bar through queued calls, and
 * cancelling only sets a flag that the run checks between messages. runSmsSend checks the SMS
 * permission and shows the window modally.
 */
#include "sms_send.h"

#include "outbox/kannel_sender.h"
#include "outbox/outbox_settings.h"
#include "outbox/send_run.h"
#include "outbox/zq_sender.h"

#include "data/dm.h"
#include "data/schema.h"
#include "data/session.h"
#include "data/worker_connection.h"
#include "listwin/report_error.h"
#include "platform/places.h"
#include "platform/services.h"

#include <QEventLoop>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <memory>

namespace sms {

namespace {

std::unique_ptr<MessageSender> makeSender(const QString &folder, const OutboxSettings &settings, const QString &user,
                                          const QString &password)
{
    // Kannel is used only when the settings' kind says so. Any other kind uses the gateway library
    // found in folder.
    if (settings.kind == GatewayKind::Kannel)
        return std::make_unique<KannelSender>(settings, user, password);
    return std::make_unique<ZqSender>(folder, user, password);
}

} // namespace

TForm_sms_send::TForm_sms_send(QWidget *parent, const QString &folder)
    : QDialog(parent)
    , Label_gateway(new QLabel(this))
    , edit_user(new QLineEdit(this))
    , edit_password(new QLineEdit(this))
    , ProgressBar1(new QProgressBar(this))
    , bitbtn_send(new QPushButton(QStringLiteral("发送"), this))
    , bitbtn_cancel(new QPushButton(QStringLiteral("返回"), this))
    , m_folder(folder.isEmpty() ? platform::appLibraryDir() : folder)
{
    setObjectName(QStringLiteral("Form_sms_send"));
    setWindowTitle(QStringLiteral("短信发送"));
    edit_user->setObjectName(QStringLiteral("edit_user"));
    edit_user->setAccessibleName(QStringLiteral("用户名"));
    edit_password->setObjectName(QStringLiteral("edit_password"));
    edit_password->setAccessibleName(QStringLiteral("密码"));
    edit_password->setEchoMode(QLineEdit::Password);
    bitbtn_send->setObjectName(QStringLiteral("bitbtn_send"));
    bitbtn_cancel->setObjectName(QStringLiteral("bitbtn_cancel"));
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));

    const OutboxSettings settings = readOutboxSettings(m_folder);
    edit_user->setText(settings.user);
    data::DbError error;
    // A failed count (-1) shows as 0, and the bar's maximum is at least 1, so an empty outbox
    // still gives a valid range. The count error itself is not shown.
    const int due = rowsToSend(data::Dm1()->ADO_system.handle(), settings.retryLimit, &error);
    Label_gateway->setText(QStringLiteral("%1，待发送 %2 条")
                               .arg(settings.kind == GatewayKind::Kannel ? QStringLiteral("Kannel 短信网关 ") + settings.kannelUrl
                                                                         : QStringLiteral("短信平台"))
                               .arg(qMax(due, 0)));
    ProgressBar1->setRange(0, qMax(due, 1));
    ProgressBar1->setValue(0);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("用户名："), edit_user);
    form->addRow(QStringLiteral("密码："), edit_password);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bitbtn_send);
    buttons->addWidget(bitbtn_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label_gateway);
    layout->addLayout(form);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);

    connect(bitbtn_send, &QPushButton::clicked, this, &TForm_sms_send::bitbtn_sendClick);
    connect(bitbtn_cancel, &QPushButton::clicked, this, &TForm_sms_send::bitbtn_cancelClick);
}

void TForm_sms_send::bitbtn_sendClick()
{
    if (m_running)
        return;
    // Settings are read again at each click, so edits to the settings file made while the window
    // is open take effect.
    const OutboxSettings settings = readOutboxSettings(m_folder);
    const std::unique_ptr<MessageSender> sender = makeSender(m_folder, settings, edit_user->text(), edit_password->text());
    // The field is cleared as soon as the sender holds the password, so the password is typed
    // again for each run.
    edit_password->clear();
    // The run gets a connection of its own for the worker thread.
    data::WorkerConnection connection(data::Dm1()->ADO_system);
    if (!connection.ok()) {
        listwin::reportError(this, connection.error());
        return;
    }
    SendOptions options;
    options.retryLimit = settings.retryLimit;
    options.ratePerSecond = settings.ratePerSecond;
    options.operatorName = data::CurrentOperator().OperatorName;
    options.cancel = &m_cancel;
    // progress is called on the worker thread. The queued invokeMethod moves the update to the
    // window's thread, and p is copied into the lambda because the run's counts keep changing.
    options.progress = [this](const SendProgress &p) {
        QMetaObject::invokeMethod(this, [this, p] {
            ProgressBar1->setMaximum(qMax(p.total, 1));
            ProgressBar1->setValue(p.done);
        }, Qt::QueuedConnection);
    };
    // While m_running is set, a second click does nothing, and both 取消 and closing the window
    // become a cancel request.
    m_cancel = false;
    m_running = true;
    bitbtn_send->setEnabled(false);
    edit_user->setEnabled(false);
    edit_password->setEnabled(false);
    bitbtn_cancel->setText(QStringLiteral("取消"));
    SendOutcome outcome;
    {
        // The local loop keeps the window painting and taking clicks during the run, and it quits
        // when the thread finishes. wait() ensures the thread has fully ended before outcome,
        // connection and sender leave scope.
        QEventLoop loop;
        const std::unique_ptr<QThread> worker(QThread::create(
            [&outcome, &connection, &sender, &options] { outcome = runOutbox(connection.handle(), *sender, options); }));
        connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
        worker->start();
        loop.exec();
        worker->wait();
    }
    m_running = false;
    bitbtn_send->setEnabled(true);
    edit_user->setEnabled(true);
    edit_password->setEnabled(true);
    bitbtn_cancel->setText(QStringLiteral("返回"));
    // Only a database error is reported as an error. A gateway problem or a cancel comes back ok
    // and goes into the report.
    if (!outcome.ok && outcome.error.isError()) {
        listwin::reportError(this, outcome.error);
        return;
    }
    platform::inform(this, sendReport(outcome));
}

void TForm_sms_send::bitbtn_cancelClick()
{
    if (m_running) {
        m_cancel = true;   // the message under way is finished and recorded first
        return;
    }
    QDialog::reject();
}

// Escape and the title bar's close button lead here. During a run they cancel it instead of
// closing, so the dialog cannot go away while the thread still uses its members.
void TForm_sms_send::reject()
{
    if (m_running)
        m_cancel = true;
    else
        QDialog::reject();
}

void runSmsSend(QWidget *owner, const QString &folder)
{
    // The permission is checked again here, because this is also reached directly from the menu
    // and from the log window.
    if (!data::CurrentOperator().can(data::smsPermission())) {
        platform::warn(owner, QStringLiteral("对不起，您没有操作权限！"));
        return;
    }
    TForm_sms_send window(owner, folder);
    platform::ui().showModal(&window);
}

} // namespace sms
