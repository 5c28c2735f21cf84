#pragma once
// How the outbox sends, read from the group [outbox] of sms.ini (gateway_settings.h) beside
// the gateway client library. Like the rest of that file it holds no password: the clerk
// types it for each send run, and it stays in memory for that run only.
//
//   [outbox]
//   kind=gateway            ; gateway: the club's gateway library; kannel: a Kannel smsbox
//   kannel_url=http://127.0.0.1:13013/cgi-bin/sendsms
//   kannel_from=            ; the sender number Kannel is given (empty: Kannel's own)
//   user=                   ; the account name offered in the send window
//   rate_per_second=2       ; at most this many messages a second (0: as fast as the gateway)
//   retry_limit=3           ; a refused message is tried on at most this many runs

#include <QString>

namespace sms {

enum class GatewayKind { Library, Kannel };

struct OutboxSettings {
    GatewayKind kind = GatewayKind::Library;
    QString kannelUrl = QStringLiteral("http://127.0.0.1:13013/cgi-bin/sendsms");
    QString kannelFrom;
    QString user;
    double ratePerSecond = 2;
    int retryLimit = 3;
    int timeoutMs = 15000;      // a Kannel request's longest wait, as the gateway's calls
};

OutboxSettings readOutboxSettings(const QString &folder);

} // namespace sms
