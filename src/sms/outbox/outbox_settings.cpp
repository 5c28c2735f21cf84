/*
 * Reads the [outbox] group of the gateway settings file into an OutboxSettings. It starts from the
 * struct's defaults and overrides only the keys that are present and parse.
 */
#include "outbox_settings.h"

#include "sms/gateway_settings.h"

#include <QSettings>

#include <algorithm>

namespace sms {

OutboxSettings readOutboxSettings(const QString &folder)
{
    OutboxSettings s;
    const QSettings ini(gatewaySettingsPath(folder), QSettings::IniFormat);
    const QString kind = ini.value(QStringLiteral("outbox/kind")).toString().trimmed().toLower();
    // Any kind other than kannel, after trimming and lowercasing, keeps the default Library.
    if (kind == QLatin1String("kannel"))
        s.kind = GatewayKind::Kannel;
    const QString url = ini.value(QStringLiteral("outbox/kannel_url")).toString().trimmed();
    if (!url.isEmpty())
        s.kannelUrl = url;
    s.kannelFrom = ini.value(QStringLiteral("outbox/kannel_from")).toString().trimmed();
    s.user = ini.value(QStringLiteral("outbox/user")).toString().trimmed();
    bool ok = false;
    // A missing or unparsable value leaves the default. A parsed rate is clamped, so 5000 becomes
    // 1000 and -3 becomes 0.
    const double rate = ini.value(QStringLiteral("outbox/rate_per_second")).toString().trimmed().toDouble(&ok);
    if (ok)
        s.ratePerSecond = std::clamp(rate, 0.0, 1000.0);
    const int retries = ini.value(QStringLiteral("outbox/retry_limit")).toString().trimmed().toInt(&ok);
    // retry_limit is clamped to 1…100, so 0 becomes 1 and 500 becomes 100.
    if (ok)
        s.retryLimit = std::clamp(retries, 1, 100);
    // The timeout is not an outbox key; it comes from the gateway settings in the same folder.
    s.timeoutMs = readGatewaySettings(folder).timeoutMs;
    return s;
}

} // namespace sms
