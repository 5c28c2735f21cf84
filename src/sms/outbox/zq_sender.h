#pragma once
// The outbox's messages through the club's gateway client library (docs/sms-gateway.md): one
// login per run with the account the clerk typed, one ZQ_SendMsg per message.

#include "message_sender.h"
#include "sms/gateway_library.h"

#include <QByteArray>
#include <memory>

class QLibrary;

namespace sms {

class ZqSender final : public MessageSender {
public:
    // folder holds the library and sms.ini.
    ZqSender(const QString &folder, const QString &user, const QString &password);
    ~ZqSender() override;

    QString open() override;
    SendResult send(const QString &mobile, const QString &text) override;
    void close() override;

private:
    QString m_folder;
    QByteArray m_user;
    QByteArray m_password;
    QByteArray m_source;
    std::unique_ptr<QLibrary> m_library;
    GatewayCalls m_calls;
    int m_handle = 0;
};

} // namespace sms
