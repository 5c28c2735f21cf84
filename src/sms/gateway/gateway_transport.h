#pragma once
// One form-encoded POST to the gateway through libcurl, bounded by the configured timeouts.
// Transport failures become the client's result codes: no connection or no answer in time
// is "connect failed" (-11); a connection that answers wrongly, drops or breaks off is an
// "internal communication error" (-16).

#include <QByteArray>

#include <utility>
#include <vector>

namespace zq {

struct Endpoint {
    QByteArray baseUrl;             // scheme://host:port
    QByteArray proxyUrl;            // empty: straight to the gateway, whatever the environment says
    QByteArray proxyUser;
    QByteArray proxyPassword;
    long connectTimeoutMs = 5000;
    long timeoutMs = 15000;
};

using FormFields = std::vector<std::pair<QByteArray, QByteArray>>;

// Host names, IPv4 and IPv6 addresses; nothing that could change the URL around it.
bool isValidHost(const QByteArray &host);
// "http(s)://host:port", IPv6 addresses in brackets; empty when host or port is unusable.
QByteArray makeBaseUrl(const QByteArray &scheme, const QByteArray &host, int port);
// name=value&... with every byte outside the unreserved set percent-encoded.
QByteArray formEncode(const FormFields &fields);

// 0 and the answer's body, or -11 / -16.
int post(const Endpoint &endpoint, const char *path, const FormFields &fields, QByteArray *body);

} // namespace zq
