/*
 * Sends one form-encoded POST to the gateway with libcurl and maps the outcome to the client's
 * result codes. makeBaseUrl checks host and port before a URL exists; post initialises curl once
 * per process, attaches fixed headers, gathers the body through a size-capped write callback and
 * succeeds only on a completed transfer with HTTP 200. Each call uses its own easy handle, freed
 * by the smart pointers on every return path.
 */
#include "gateway_transport.h"

#include "zq_isp.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace zq {

namespace {

// A gateway answer is a few dozen bytes; anything this long is not one.
constexpr qsizetype kLongestAnswer = 64 * 1024;

void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct AnswerSink {
    QByteArray body;
};

// curl may call this several times per answer; returning anything but size*count makes curl abort,
// which happens once the body would pass kLongestAnswer.
size_t collect(char *data, size_t size, size_t count, void *user)
{
    auto *sink = static_cast<AnswerSink *>(user);
    const size_t bytes = size * count;
    if (sink->body.size() + qsizetype(bytes) > kLongestAnswer)
        return 0;   // curl stops with a write error
    sink->body.append(data, qsizetype(bytes));
    return bytes;
}

// Failing to reach the gateway at all, TLS setup and a bad URL included, is ConnectFailed;
// anything later, such as the write callback's abort, falls to CommunicationError.
int resultForCurl(CURLcode code)
{
    switch (code) {
    case CURLE_OK:
        return Ok;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return ConnectFailed;
    default:
        return CommunicationError;
    }
}

bool isHostNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

bool isIpv6Char(char c)
{
    return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || (c >= '0' && c <= '9') || c == ':' || c == '.';
}

// Any host containing ':' and made only of hex digits, ':' and '.' counts as IPv6, so "::1" passes
// and is later bracketed.
bool isIpv6Literal(const QByteArray &host)
{
    if (!host.contains(':'))
        return false;
    for (char c : host)
        if (!isIpv6Char(c))
            return false;
    return true;
}

struct CurlDeleter {
    void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
};
struct SlistDeleter {
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};

} // namespace

bool isValidHost(const QByteArray &host)
{
    if (host.isEmpty() || host.size() > 253)
        return false;
    if (isIpv6Literal(host))
        return true;
    // A leading '-' or '.' is refused; past that only letters, digits, '.' and '-' may appear, so
    // no '/', '@', '?' or blank can reshape the URL.
    if (host.startsWith('-') || host.startsWith('.'))
        return false;
    for (char c : host)
        if (!isHostNameChar(c))
            return false;
    return true;
}

QByteArray makeBaseUrl(const QByteArray &scheme, const QByteArray &host, int port)
{
    if (!isValidHost(host) || port < 1 || port > 65535)
        return {};
    const QByteArray hostPart = isIpv6Literal(host) ? '[' + host + ']' : host;
    return scheme + "://" + hostPart + ':' + QByteArray::number(port);
}

QByteArray formEncode(const FormFields &fields)
{
    QByteArray out;
    for (const auto &[name, value] : fields) {
        if (!out.isEmpty())
            out += '&';
        // toPercentEncoding leaves only letters, digits and -._~ unchanged, so the value "a b&c"
        // is sent as a%20b%26c.
        out += name.toPercentEncoding() + '=' + value.toPercentEncoding();
    }
    return out;
}

int post(const Endpoint &endpoint, const char *path, const FormFields &fields, QByteArray *body)
{
    initialiseCurlOnce();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return CommunicationError;
    const QByteArray url = endpoint.baseUrl + path;
    const QByteArray form = formEncode(fields);
    curl_slist *list = nullptr;
    for (const char *header : {"Content-Type: application/x-www-form-urlencoded; charset=GB18030",
                               "Accept: application/json",
                               // An answer is due at once; no waiting for "100 Continue".
                               "Expect:"}) {
        // curl_slist_append returns null on failure without freeing the list, so the list built so
        // far is freed here before any smart pointer owns it.
        curl_slist *grown = curl_slist_append(list, header);
        if (!grown) {
            curl_slist_free_all(list);
            return CommunicationError;
        }
        list = grown;
    }
    const std::unique_ptr<curl_slist, SlistDeleter> headers(list);
    AnswerSink sink;
    CURL *h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    // curl does not copy POSTFIELDS, so form must outlive curl_easy_perform; it does, living until
    // post returns.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, form.constData());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(form.size()));
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_USERAGENT, "rotaf-sms-client/1");
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    // Called from any thread: no alarm signals for the resolver's timeout.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, endpoint.connectTimeoutMs);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, endpoint.timeoutMs);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    // An empty proxy keeps http_proxy and its kin in the environment from taking effect.
    curl_easy_setopt(h, CURLOPT_PROXY, endpoint.proxyUrl.constData());
    if (!endpoint.proxyUrl.isEmpty() && !endpoint.proxyUser.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, endpoint.proxyUser.constData());
        curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, endpoint.proxyPassword.constData());
    }
    const CURLcode code = curl_easy_perform(h);
    if (code != CURLE_OK)
        return resultForCurl(code);
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    // Any status other than 200, a redirect included since redirects are not followed, is
    // CommunicationError and leaves *body untouched.
    if (status != 200)
        return CommunicationError;
    *body = std::move(sink.body);
    return Ok;
}

} // namespace zq
