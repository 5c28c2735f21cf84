#pragma once
// The gateway's answer: a JSON object {"result": <code>, "session": "<token>"} where
// "session" comes only with a successful login.

#include <QByteArray>

#include <optional>

namespace zq {

struct Answer {
    int result = 0;
    QByteArray session;
};

// Nothing when the body is not such an object or "result" is not a whole number.
std::optional<Answer> parseAnswer(const QByteArray &body);

} // namespace zq
