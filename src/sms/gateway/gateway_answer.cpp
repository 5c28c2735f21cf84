/*
 * Parses the gateway's JSON reply into an Answer, refusing any body that is not an object with a
 * whole-number "result" in int range, or whose "session" is present but not a string.
 */
#include "gateway_answer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>
#include <limits>

namespace zq {

std::optional<Answer> parseAnswer(const QByteArray &body)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject object = doc.object();
    const QJsonValue result = object.value(QLatin1String("result"));
    if (!result.isDouble())
        return std::nullopt;
    const double code = result.toDouble();
    // JSON numbers arrive as doubles, so 3.5 or 3e10 are refused rather than truncated or
    // overflowed by the int conversion.
    if (code != std::trunc(code) || code < std::numeric_limits<int>::min()
        || code > std::numeric_limits<int>::max())
        return std::nullopt;
    Answer answer;
    answer.result = int(code);
    const QJsonValue session = object.value(QLatin1String("session"));
    if (session.isString())
        answer.session = session.toString().toUtf8();
    else if (!session.isUndefined() && !session.isNull())
        return std::nullopt;
    return answer;
}

} // namespace zq
