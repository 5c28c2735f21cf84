#pragma once
// One way out for the outbox's messages: the club's gateway through its client library, or
// a Kannel SMS gateway's sendsms interface. A sender is opened once per send run and used
// from the run's worker thread only.

#include <QString>

namespace sms {

enum class Delivery {
    Sent,       // the gateway took the message
    Failed,     // the gateway refused it, or it never left: may be tried again
    InDoubt,    // the request left and no clear answer came back: never sent again unasked
};

struct SendResult {
    Delivery delivery = Delivery::Failed;
    QString code;       // the gateway's code as the log shows it
};

class MessageSender {
public:
    virtual ~MessageSender() = default;
    // Logs in or checks the way to the gateway; empty on success, else what the clerk reads.
    // Nothing has been sent when it fails.
    virtual QString open() = 0;
    virtual SendResult send(const QString &mobile, const QString &text) = 0;
    virtual void close() {}
};

} // namespace sms
