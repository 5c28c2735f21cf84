/*
 * Reads the [gateway] group of sms.ini in a folder into GatewaySettings, keeping each default
 * whose key is absent, blank or unparsable, and reports which placeholder-defaulted keys the file
 * leaves unset. Both readers build the path through gatewaySettingsPath, so they look at the same
 * file.
 */
#include "gateway_settings.h"

#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace sms {

namespace {

constexpr int kShortestTimeoutMs = 100;
constexpr int kLongestTimeoutMs = 120000;

// Trimming first lets " 8080 " parse; a value that is not a whole number, such as "80a", fails and
// the fallback stays.
int intSetting(const QSettings &ini, const QString &key, int fallback)
{
    bool ok = false;
    const int value = ini.value(key).toString().trimmed().toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

QString gatewaySettingsPath(const QString &folder) { return folder + QStringLiteral("/sms.ini"); }

QStringList requiredGatewayKeys()
{
    return {QStringLiteral("host"), QStringLiteral("product_id"), QStringLiteral("source_number")};
}

QStringList missingGatewayKeys(const QString &folder)
{
    const QString path = gatewaySettingsPath(folder);
    if (!QFileInfo::exists(path))
        return requiredGatewayKeys();
    const QSettings ini(path, QSettings::IniFormat);
    QStringList missing;
    // Keys sit under the gateway/ group; a key present but blank counts as missing.
    for (const QString &key : requiredGatewayKeys())
        if (ini.value(QStringLiteral("gateway/") + key).toString().trimmed().isEmpty())
            missing << key;
    return missing;
}

GatewaySettings readGatewaySettings(const QString &folder)
{
    GatewaySettings s;
    const QSettings ini(gatewaySettingsPath(folder), QSettings::IniFormat);
    const QString host = ini.value(QStringLiteral("gateway/host")).toString().trimmed();
    if (!host.isEmpty())
        s.host = host;
    s.port = intSetting(ini, QStringLiteral("gateway/port"), s.port);
    const QString tls = ini.value(QStringLiteral("gateway/tls")).toString().trimmed().toLower();
    // Any non-empty value other than true, 1 or yes (case ignored) turns TLS off; an empty one
    // keeps the default.
    if (!tls.isEmpty())
        s.tls = tls == QLatin1String("true") || tls == QLatin1String("1") || tls == QLatin1String("yes");
    // Example: timeout_ms=50 becomes 100 and 300000 becomes 120000.
    s.timeoutMs = std::clamp(intSetting(ini, QStringLiteral("gateway/timeout_ms"), s.timeoutMs),
                             kShortestTimeoutMs, kLongestTimeoutMs);
    // The upper bound is the already clamped whole-call timeout, which is at least 100, so the
    // bounds stay ordered; timeout_ms=3000 with connect_timeout_ms=5000 gives 3000 for both.
    s.connectTimeoutMs = std::clamp(intSetting(ini, QStringLiteral("gateway/connect_timeout_ms"), s.connectTimeoutMs),
                                    kShortestTimeoutMs, s.timeoutMs);
    const QString product = ini.value(QStringLiteral("gateway/product_id")).toString().trimmed();
    if (!product.isEmpty())
        s.productId = product;
    const QString source = ini.value(QStringLiteral("gateway/source_number")).toString().trimmed();
    if (!source.isEmpty())
        s.sourceNumber = source;
    return s;
}

} // namespace sms
