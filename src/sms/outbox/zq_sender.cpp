#include "zq_sender.h"

#include "sms/gateway_settings.h"
#include "sms/result_text.h"

#include <QLibrary>
#include <QStringEncoder>

namespace sms {

namespace {

QByteArray gb18030(const QString &text)
{
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

} // namespace

ZqSender::ZqSender(const QString &folder, const QString &user, const QString &password)
    : m_folder(folder)
    , m_user(gb18030(user))
    , m_password(gb18030(password))
{
}

ZqSender::~ZqSender() { close(); }

QString ZqSender::open()
{
    if (!missingGatewayKeys(m_folder).isEmpty())
        return QStringLiteral("未设置短信网关：设置文件 %1 的 [gateway] 一节缺少 %2")
            .arg(gatewaySettingsPath(m_folder), missingGatewayKeys(m_folder).join(QStringLiteral("、")));
    m_library = loadGatewayLibrary(m_folder);
    if (!m_library)
        return QStringLiteral("找不到短信网关程序库 %1").arg(m_folder + QLatin1Char('/') + QLatin1String(kGatewayLibraryFile));
    m_calls = lookUpGatewayCalls(*m_library);
    if (!m_calls.httpLogin || !m_calls.sendMsg)
        return QStringLiteral("短信网关程序库不完整");
    const GatewaySettings settings = readGatewaySettings(m_folder);
    m_source = gb18030(settings.sourceNumber);
    int handle = 0;
    const int code = m_calls.httpLogin(gb18030(settings.host).constData(), settings.port, m_user.constData(),
                                       m_password.constData(), gb18030(settings.productId).constData(), &handle);
    if (code != 0 || handle == 0)
        return QStringLiteral("短信网关登录失败：%1（%2）").arg(resultText(code)).arg(code);
    m_handle = handle;
    return {};
}

// -11 and -16 may come after the request reached the gateway (no answer in time, the
// connection dropped mid-answer): the message may have gone, so it is in doubt. Every other
// code is the gateway's (or the client's own, before any request) refusal.
SendResult ZqSender::send(const QString &mobile, const QString &text)
{
    const int code = m_calls.sendMsg(m_handle, m_source.constData(), gb18030(mobile).constData(),
                                     gb18030(text).constData(), "");
    SendResult r;
    r.code = QString::number(code);
    if (code == 0)
        r.delivery = Delivery::Sent;
    else if (code == -11 || code == -16)
        r.delivery = Delivery::InDoubt;
    else
        r.delivery = Delivery::Failed;
    return r;
}

void ZqSender::close()
{
    if (m_handle != 0 && m_calls.logout)
        m_calls.logout(m_handle);
    m_handle = 0;
    m_password.fill('\0');
    m_library.reset();   // the library stays mapped (nodelete); only this handle goes
}

} // namespace sms
