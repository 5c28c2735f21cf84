// The exported calls: each one is a single request to the gateway (docs/sms-gateway.md).
// Nothing here writes to a log or a file; passwords live only in the request being made and,
// for a proxy, in the login's session for as long as it lasts.

#include "zq_isp.h"

#include "destination_check.h"
#include "gateway_answer.h"
#include "gateway_transport.h"
#include "session_table.h"
#include "sms/gateway_settings.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

using namespace zq;

namespace {

// Any object of this library: its address tells dladdr which file the library was loaded from.
const char kAnchor = 0;

// The settings file sits beside the program, and so beside this library.
QString libraryFolder()
{
    // dladdr names the loaded file that holds kAnchor; when it fails, an empty folder is returned.
    Dl_info info{};
    if (dladdr(&kAnchor, &info) == 0 || info.dli_fname == nullptr)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}

// Null C strings become empty byte arrays, so a missing argument is sent as an empty field rather
// than dereferenced.
QByteArray bytes(const char *text) { return text ? QByteArray(text) : QByteArray(); }

// Settings are read again on every login, choosing http or https and the timeouts; an unusable
// host or port gives nullopt, which callers report as ConnectFailed.
std::optional<Endpoint> gatewayEndpoint(const char *host, int port)
{
    const sms::GatewaySettings settings = sms::readGatewaySettings(libraryFolder());
    Endpoint endpoint;
    endpoint.baseUrl = makeBaseUrl(settings.tls ? "https" : "http", bytes(host), port);
    if (endpoint.baseUrl.isEmpty())
        return std::nullopt;
    endpoint.connectTimeoutMs = settings.connectTimeoutMs;
    endpoint.timeoutMs = settings.timeoutMs;
    return endpoint;
}

// The answer's result code, or -16 when the answer is not one.
int answerResult(int transport, const QByteArray &body, Answer *answer = nullptr)
{
    // Transport failures pass through before the body is looked at, since a failed post leaves the
    // body as the caller created it.
    if (transport != Ok)
        return transport;
    const std::optional<Answer> parsed = parseAnswer(body);
    if (!parsed)
        return CommunicationError;
    if (answer)
        *answer = *parsed;
    return parsed->result;
}

int login(const Endpoint &endpoint, const char *user, const char *password, const char *productId,
          int *loginHandle)
{
    QByteArray body;
    const int transport = post(endpoint, "/api/login",
                               {{"user", bytes(user)}, {"password", bytes(password)}, {"product", bytes(productId)}},
                               &body);
    Answer answer;
    const int result = answerResult(transport, body, &answer);
    if (result != Ok)
        return result;
    // A success without a session token is useless for later calls, so it is treated as a broken
    // answer and no handle is made.
    if (answer.session.isEmpty())
        return CommunicationError;
    *loginHandle = sessions().add({endpoint, answer.session});
    return Ok;
}

} // namespace

extern "C" {

int ZQ_HTTPLogin(const char *host, int port, const char *user, const char *password, const char *productId,
                 int *loginHandle)
{
    // A null out-pointer is refused first; otherwise the handle is zeroed so every failure below
    // leaves 0, a value add never hands out.
    if (!loginHandle)
        return InvalidState;
    *loginHandle = 0;
    const std::optional<Endpoint> endpoint = gatewayEndpoint(host, port);
    if (!endpoint)
        return ConnectFailed;
    return login(*endpoint, user, password, productId, loginHandle);
}

int ZQ_HTTPProxyLogin(const char *host, int port, const char *proxyHost, int proxyPort, const char *proxyUser,
                      const char *proxyPassword, const char *user, const char *password, const char *productId,
                      int *loginHandle)
{
    if (!loginHandle)
        return InvalidState;
    *loginHandle = 0;
    std::optional<Endpoint> endpoint = gatewayEndpoint(host, port);
    if (!endpoint)
        return ConnectFailed;
    // The proxy is always addressed as http; a bad proxy host or port fails the login as
    // ConnectFailed before any request.
    endpoint->proxyUrl = makeBaseUrl("http", bytes(proxyHost), proxyPort);
    if (endpoint->proxyUrl.isEmpty())
        return ConnectFailed;
    endpoint->proxyUser = bytes(proxyUser);
    endpoint->proxyPassword = bytes(proxyPassword);
    return login(*endpoint, user, password, productId, loginHandle);
}

int ZQ_Logout(int loginHandle)
{
    // take removes the handle before the logout request, so the handle is gone even if the gateway
    // cannot be reached, and a second logout gets InvalidState.
    const std::optional<Session> session = sessions().take(loginHandle);
    if (!session)
        return InvalidState;
    QByteArray body;
    const int transport = post(session->endpoint, "/api/logout", {{"session", session->token}}, &body);
    return answerResult(transport, body);
}

int ZQ_SendMsg(int loginHandle, const char *source, const char *destination, const char *content, const char *extra)
{
    // find returns a copy, so a logout on another thread during this post does not disturb the
    // token or endpoint used here.
    const std::optional<Session> session = sessions().find(loginHandle);
    if (!session)
        return InvalidState;
    // The destination is checked locally; a bad one returns BadDestination without any request.
    if (!isValidDestination(bytes(destination)))
        return BadDestination;
    QByteArray body;
    const int transport = post(session->endpoint, "/api/send",
                               {{"session", session->token},
                                {"source", bytes(source)},
                                {"destination", bytes(destination)},
                                {"content", bytes(content)},
                                {"extra", bytes(extra)}},
                               &body);
    return answerResult(transport, body);
}

// These calls make no request and always return NotSupported.
int ZQ_ModifyPassword(int, const char *, const char *) { return NotSupported; }
int ZQ_GetAccountInfo(int, char *, int) { return NotSupported; }
int ZQ_GetSendCount(int, int *) { return NotSupported; }
int ZQ_ReceiveSM(int, int *) { return NotSupported; }
int ZQ_GetOneSM(int, char *, int, char *, int) { return NotSupported; }

} // extern "C"
