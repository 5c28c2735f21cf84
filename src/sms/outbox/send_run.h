#pragma once
// A send run: the outbox's queued rows in the order they were queued, and the failed ones
// with tries left, each sent once through a sender. A row is marked 发送中 and committed
// before its request leaves and marked with the sender's answer afterwards, so a run cut
// off anywhere (killed, a dropped connection) leaves at most one row 发送中, which the next
// run finds and puts in doubt instead of sending it again. Runs on any one thread with a
// connection of its own (data::WorkerConnection).

#include "message_sender.h"

#include "data/db_error.h"

#include <QDateTime>
#include <QString>

#include <atomic>
#include <functional>

namespace data {
class Handle;
}

namespace sms {

struct SendProgress {
    int done = 0;
    int total = 0;
    int sent = 0;
    int failed = 0;
    int inDoubt = 0;
};

struct SendOptions {
    int retryLimit = 3;             // a failed row is sent on at most this many runs
    double ratePerSecond = 0;       // 0: no limit
    QString operatorName;
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    const std::atomic<bool> *cancel = nullptr;          // checked between messages
    std::function<void(const SendProgress &)> progress; // after each message, on the run's thread
};

struct SendOutcome {
    bool ok = false;
    data::DbError error;
    QString gatewayProblem;         // the sender could not be opened: nothing was sent
    SendProgress counts;
    int foundInDoubt = 0;           // rows a cut-off run had left 发送中
    bool cancelled = false;
};

// How many rows a run would take now.
int rowsToSend(data::Handle *db, int retryLimit, data::DbError *error);

SendOutcome runOutbox(data::Handle *db, MessageSender &sender, const SendOptions &options);

QString sendReport(const SendOutcome &outcome);

} // namespace sms
