#include "xq_message.h"
#include "ui_xq_message.h"

#include "busy_call.h"
#include "gateway_settings.h"
#include "result_text.h"
#include "platform/places.h"
#include "platform/services.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringEncoder>

namespace sms {

namespace {

const QString kCaption = QStringLiteral("Tarvik");
const QString kSevereError = QStringLiteral("系统严重错误，请重新登陆！!");

// The second line of a failed login when no gateway is set up: which file lacks which keys.
QString setupProblem(const QString &folder)
{
    const QStringList missing = sms::missingGatewayKeys(folder);
    if (missing.isEmpty())
        return {};
    const QString path = QDir::cleanPath(QFileInfo(sms::gatewaySettingsPath(folder)).absoluteFilePath());
    if (!QFileInfo::exists(path))
        return QStringLiteral("未设置短信网关：没有设置文件 %1（其 [gateway] 一节须写明 %2）")
            .arg(path, missing.join(QStringLiteral("、")));
    return QStringLiteral("未设置短信网关：设置文件 %1 的 [gateway] 一节缺少 %2").arg(path, missing.join(QStringLiteral("、")));
}

// The library takes Chinese text in the GB code page; GB18030 encodes every character.
QByteArray gatewayBytes(const QString &text)
{
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

} // namespace

TForm_xq_message::TForm_xq_message(QWidget *parent, const QString &programFolder)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TForm_xq_message>())
    , m_folder(programFolder.isEmpty() ? platform::appLibraryDir() : programFolder)
{
    ui->setupUi(this);
    GroupBox_user = ui->GroupBox_user;
    edit_user = ui->edit_user;
    edit_password = ui->edit_password;
    bitbtn_login = ui->bitbtn_login;
    bitbtn_logout = ui->bitbtn_logout;
    GroupBox_send = ui->GroupBox_send;
    edit_mobile = ui->edit_mobile;
    memo_content = ui->memo_content;
    bitbtn_send = ui->bitbtn_send;
    GroupBox_network = ui->GroupBox_network;
    combobox_proxy = ui->combobox_proxy;
    edit_proxy_host = ui->edit_proxy_host;
    edit_proxy_port = ui->edit_proxy_port;
    edit_proxy_user = ui->edit_proxy_user;
    edit_proxy_password = ui->edit_proxy_password;

    connect(bitbtn_login, &QPushButton::clicked, this, &TForm_xq_message::bitbtn_loginClick);
    connect(bitbtn_logout, &QPushButton::clicked, this, &TForm_xq_message::bitbtn_logoutClick);
    connect(bitbtn_send, &QPushButton::clicked, this, &TForm_xq_message::bitbtn_sendClick);
    connect(combobox_proxy, &QComboBox::currentIndexChanged, this, &TForm_xq_message::combobox_proxyChange);
    combobox_proxyChange();
}

// Closing neither logs out nor unloads the library.
TForm_xq_message::~TForm_xq_message() = default;

// A failure on the way clears both handles, so the next "登陆" starts afresh instead of
// answering "你已经登陆了！" until the window is reopened.
void TForm_xq_message::bitbtn_loginClick()
{
    if (m_library || m_loginHandle != 0) {
        platform::ui().message(this, kCaption, QStringLiteral("你已经登陆了！"), platform::Icon::Information);
        return;
    }
    // Without a gateway of its own the login could only reach the placeholder host: it is
    // refused before any call, and the message says what to set where.
    const QString setup = setupProblem(m_folder);
    m_library = sms::loadGatewayLibrary(m_folder);
    if (!m_library || !setup.isEmpty()) {
        severeError(setup.isEmpty() ? QStringLiteral("0") : QStringLiteral("0\n") + setup);
        forgetLogin();
        return;
    }
    m_calls = sms::lookUpGatewayCalls(*m_library);

    const sms::GatewaySettings settings = sms::readGatewaySettings(m_folder);
    const QByteArray host = gatewayBytes(settings.host);
    const int port = settings.port;
    const QByteArray user = gatewayBytes(edit_user->text());
    const QByteArray password = gatewayBytes(edit_password->text());
    const QByteArray product = gatewayBytes(settings.productId);
    const bool viaProxy = combobox_proxy->currentIndex() == 1;
    std::function<int(int *)> login;
    if (viaProxy) {
        bool portIsNumber = false;
        const int proxyPort = edit_proxy_port->text().trimmed().toInt(&portIsNumber);
        if (!portIsNumber || !m_calls.httpProxyLogin) {
            severeError(QStringLiteral("0"));
            forgetLogin();
            return;
        }
        login = [call = m_calls.httpProxyLogin, host, port, proxyHost = gatewayBytes(edit_proxy_host->text()),
                 proxyPort, proxyUser = gatewayBytes(edit_proxy_user->text()),
                 proxyPassword = gatewayBytes(edit_proxy_password->text()), user, password,
                 product](int *handle) {
            return call(host.constData(), port, proxyHost.constData(), proxyPort, proxyUser.constData(),
                        proxyPassword.constData(), user.constData(), password.constData(), product.constData(),
                        handle);
        };
    } else {
        if (!m_calls.httpLogin) {
            severeError(QStringLiteral("0"));
            forgetLogin();
            return;
        }
        login = [call = m_calls.httpLogin, host, port, user, password, product](int *handle) {
            return call(host.constData(), port, user.constData(), password.constData(), product.constData(), handle);
        };
    }

    int handle = 0;
    const int code = callGateway([&login, &handle] { return login(&handle); });
    if (code == 0 && handle == 0) {
        // A success without a handle is no login to build on.
        severeError(QString::number(code));
        forgetLogin();
        return;
    }
    showResult(code);
    if (code != 0) {
        forgetLogin();
        return;
    }
    m_loginHandle = handle;
}

void TForm_xq_message::bitbtn_logoutClick()
{
    if (m_loginHandle == 0 || !m_library) {
        platform::ui().message(this, kCaption, QStringLiteral("你还没有登陆!"), platform::Icon::Information);
        return;
    }
    if (m_calls.logout)
        callGateway([call = m_calls.logout, handle = m_loginHandle] { return call(handle); });
    m_library->unload();
    m_library.reset();
    m_calls = {};
    m_loginHandle = 0;
}

void TForm_xq_message::bitbtn_sendClick()
{
    if (!loggedIn()) {
        platform::ui().message(this, kCaption, QStringLiteral("你还没有登陆!"), platform::Icon::Information);
        return;
    }
    if (!m_calls.sendMsg) {
        severeError(QString());
        return;
    }
    const sms::GatewaySettings settings = sms::readGatewaySettings(m_folder);
    const QByteArray source = gatewayBytes(settings.sourceNumber);
    const QByteArray destination = gatewayBytes(edit_mobile->text().trimmed());
    const QByteArray content = gatewayBytes(memo_content->toPlainText());
    const int code = callGateway([call = m_calls.sendMsg, handle = m_loginHandle, &source, &destination, &content] {
        return call(handle, source.constData(), destination.constData(), content.constData(), "");
    });
    showResult(code);
}

void TForm_xq_message::combobox_proxyChange()
{
    const bool viaProxy = combobox_proxy->currentIndex() == 1;
    for (QLineEdit *box : {edit_proxy_host, edit_proxy_port, edit_proxy_user, edit_proxy_password})
        box->setEnabled(viaProxy);
}

void TForm_xq_message::reject()
{
    if (!m_busy)
        QDialog::reject();
}

void TForm_xq_message::closeEvent(QCloseEvent *event)
{
    if (m_busy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

int TForm_xq_message::callGateway(const std::function<int()> &call)
{
    m_busy = true;
    const int code = sms::callWhileBusy(this, call);
    m_busy = false;
    return code;
}

void TForm_xq_message::showResult(int code)
{
    platform::ui().message(this, kCaption, sms::resultText(code),
                           code == 0 ? platform::Icon::Information : platform::Icon::Critical);
}

void TForm_xq_message::severeError(const QString &suffix)
{
    platform::ui().message(this, kCaption, kSevereError + suffix, platform::Icon::Information);
}

void TForm_xq_message::forgetLogin()
{
    // The library stays loaded; only the window lets go of it.
    m_library.reset();
    m_calls = {};
    m_loginHandle = 0;
}

void runSmsWindow(QWidget *owner)
{
    TForm_xq_message window(owner);
    platform::ui().showModal(&window);
}

} // namespace sms
