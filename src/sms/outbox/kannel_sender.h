#pragma once
// The outbox's messages through a Kannel SMS gateway: one POST per message to its smsbox's
// sendsms interface, the text as UTF-8 with coding 2, which Kannel hands on as UCS-2. The
// account travels in the X-Kannel-Username/-Password headers, never in the address, so
// nothing that logs addresses (a proxy, Kannel's access log) sees the password.

#include "message_sender.h"

#include <QByteArray>

namespace sms {

struct OutboxSettings;

class KannelSender final : public MessageSender {
public:
    KannelSender(const OutboxSettings &settings, const QString &user, const QString &password);
    ~KannelSender() override;

    QString open() override;
    SendResult send(const QString &mobile, const QString &text) override;
    void close() override;

private:
    QByteArray m_url;
    QByteArray m_from;
    QByteArray m_user;
    QByteArray m_password;
    long m_timeoutMs;
    void *m_curl = nullptr;   // one connection kept for the run
};

} // namespace sms
