#pragma once
// Where the SMS gateway is and how long a call may take, read from sms.ini in the program
// folder (the gateway client library sits in the same folder and reads the same file). A
// missing file or key gives the defaults below; no secret is ever kept in this file.
//
//   [gateway]
//   host=sms-gateway.example.com
//   port=80
//   tls=false
//   connect_timeout_ms=5000
//   timeout_ms=15000
//   product_id=00000000
//   source_number=00000000000

#include <QString>
#include <QStringList>

namespace sms {

struct GatewaySettings {
    QString host = QStringLiteral("sms-gateway.example.com");
    int port = 80;
    bool tls = false;               // https with the peer's certificate checked
    int connectTimeoutMs = 5000;
    int timeoutMs = 15000;          // the whole call, connecting included
    QString productId = QStringLiteral("00000000");
    QString sourceNumber = QStringLiteral("00000000000");
};

QString gatewaySettingsPath(const QString &folder);

// The keys of [gateway] that an installation must set itself, because their defaults are
// placeholders: host, product_id and source_number, in that order.
QStringList requiredGatewayKeys();
// Those of them that the settings file in the folder lacks (or leaves empty): all of them
// when there is no file. Empty: a gateway is set up.
QStringList missingGatewayKeys(const QString &folder);
// Out-of-range timeouts are brought into 100 ms .. 2 minutes; the connect timeout never
// exceeds the whole call's.
GatewaySettings readGatewaySettings(const QString &folder);

} // namespace sms
