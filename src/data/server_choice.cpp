#include "server_choice.h"

#include <QSettings>

namespace data {

ServerChoice chooseServer(const QString &commandLine, const QSettings &settings)
{
    ServerChoice choice;
    choice.conninfo = commandLine.trimmed().isEmpty() ? settings.value(QStringLiteral("Database/Server")).toString().trimmed()
                                                      : commandLine.trimmed();
    // Only a plain "true" allows it: a misspelt value keeps the connection encrypted.
    choice.allowUnencrypted = settings.value(QStringLiteral("Database/AllowUnencrypted")).toString().trimmed().compare(
                                  QLatin1String("true"), Qt::CaseInsensitive) == 0;
    return choice;
}

} // namespace data
