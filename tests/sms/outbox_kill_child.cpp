// The child process of the outbox kill test: a send run over the outbox through the gateway
// client library, until the test kills it.
//   outbox_kill_child DATABASE FOLDER
// FOLDER holds the library and sms.ini. It prints "ready" once the database is open.
#include "data/connection.h"
#include "sms/outbox/send_run.h"
#include "sms/outbox/zq_sender.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    data::Connection db;
    db.setPath(args.at(1));
    if (!db.open()) {
        std::fprintf(stderr, "%s\n", qPrintable(db.lastError()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    sms::ZqSender sender(args.at(2), QStringLiteral("club"), QStringLiteral("secret"));
    sms::SendOptions options;
    options.operatorName = QStringLiteral("系统管理员");
    const sms::SendOutcome outcome = sms::runOutbox(db.handle(), sender, options);
    std::printf("done %d\n", outcome.counts.done);
    return outcome.ok ? 0 : 1;
}
