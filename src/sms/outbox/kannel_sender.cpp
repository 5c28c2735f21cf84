/*
 * Sends each message as one HTTP POST through a libcurl easy handle that open creates and close
 * frees. send reuses that handle for every message of a run, resetting its options each time, so
 * open must come first. The constructor turns settings and credentials into UTF-8 bytes once;
 * close wipes the password bytes, so a closed sender cannot log in again.
 */
#include "kannel_sender.h"

#include "outbox_settings.h"

#include <curl/curl.h>

#include <mutex>

namespace sms {

namespace {

// Stops appending once 4096 bytes are held, as the reply only feeds the log, but reports every
// byte as taken; returning less would make libcurl abort the transfer with a write error.
size_t collect(char *data, size_t size, size_t count, void *out)
{
    QByteArray *body = static_cast<QByteArray *>(out);
    if (body->size() < 4096)
        body->append(data, qsizetype(size * count));
    return size * count;
}

CURL *handle(void *p) { return static_cast<CURL *>(p); }

} // namespace

KannelSender::KannelSender(const OutboxSettings &settings, const QString &user, const QString &password)
    : m_url(settings.kannelUrl.toUtf8())
    , m_from(settings.kannelFrom.toUtf8())
    , m_user(user.toUtf8())
    , m_password(password.toUtf8())
    , m_timeoutMs(settings.timeoutMs)
{
}

KannelSender::~KannelSender() { close(); }

QString KannelSender::open()
{
    // curl_global_init must run once per process before any handle, so call_once guards it across
    // every sender and thread.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // Any other scheme is refused before a handle exists, leaving close nothing to free.
    if (!m_url.startsWith("http://") && !m_url.startsWith("https://"))
        return QStringLiteral("Kannel 的地址不可用：%1").arg(QString::fromUtf8(m_url));
    m_curl = curl_easy_init();
    return m_curl ? QString() : QStringLiteral("无法建立网络连接");
}

// A request that never left (no connection, nothing written) failed; one that left without a
// clear answer is in doubt; Kannel's 202 is a message taken, any other status a refusal.
SendResult KannelSender::send(const QString &mobile, const QString &text)
{
    CURL *curl = handle(m_curl);
    const QByteArray body = text.toUtf8();
    QByteArray answer;
    curl_slist *headers = nullptr;
    const auto add = [&headers](const QByteArray &header) { headers = curl_slist_append(headers, header.constData()); };
    add("X-Kannel-Username: " + m_user);
    add("X-Kannel-Password: " + m_password);
    add("X-Kannel-To: " + mobile.toUtf8());
    if (!m_from.isEmpty())
        add("X-Kannel-From: " + m_from);
    add("X-Kannel-Coding: 2");
    add("Content-Type: text/plain; charset=UTF-8");
    // An empty Expect header stops libcurl from sending "Expect: 100-continue" and waiting on the
    // server before the body.
    add("Expect:");
    // Reset drops the previous message's options, including its header list, which was freed after
    // that request.
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, m_url.constData());
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, m_timeoutMs);
    // Keeps libcurl's timeouts from using signals, which do not suit a worker thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // An empty proxy string turns off any proxy taken from environment variables.
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    const CURLcode rc = curl_easy_perform(curl);
    curl_slist_free_all(headers);
    SendResult r;
    if (rc != CURLE_OK) {
        long written = 0;
        // Zero bytes written means the request never left, so the message counts as failed and may
        // be tried again.
        curl_easy_getinfo(curl, CURLINFO_REQUEST_SIZE, &written);
        r.delivery = written > 0 ? Delivery::InDoubt : Delivery::Failed;
        r.code = QStringLiteral("curl %1").arg(int(rc));
        return r;
    }
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    r.delivery = status == 202 ? Delivery::Sent : Delivery::Failed;
    // The log code keeps the status and the first 60 characters of the trimmed reply.
    r.code = QStringLiteral("HTTP %1 %2").arg(status).arg(QString::fromUtf8(answer).trimmed().left(60));
    return r;
}

void KannelSender::close()
{
    if (m_curl)
        curl_easy_cleanup(handle(m_curl));
    m_curl = nullptr;
    m_password.fill('\0');
}

} // namespace sms
