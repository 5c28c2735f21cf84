// The child process of the seat kill test: a seat on the server that saves one customer again
// and again, each save with a service of that customer in the same transaction, until it is
// killed. Prints "ready" once connected.
//   seat_kill_child CONNINFO CARD
#include "data/dm.h"
#include "data/statement.h"
#include "data/transaction.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    data::TDm1 dm;
    dm.ADO_system.setServer(args.at(1));
    data::Dataset &customer = dm.q_hyzlb;
    if (!dm.ADO_system.open() || !data::TDm1::load(customer, {QStringLiteral("select * from 会员资料 where 会员卡号 = ?")}, {args.at(2)})) {
        std::fprintf(stderr, "%s\n", qPrintable(dm.ADO_system.lastError() + customer.lastError()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (qint64 n = 1;; ++n) {
        data::Transaction t(dm.ADO_system);
        const QString text = QString::number(n);
        data::Statement service(dm.ADO_system.handle(), QStringLiteral("insert into 服务明细表 (服务单号, 会员卡号) values (?, ?)"),
                                {QStringLiteral("S") + text, args.at(2)});
        if (!customer.edit() || !customer.setValue(QStringLiteral("会员联系电话"), text) || !customer.post() || !service.run()
            || !t.commit() || !customer.refresh()) {
            std::fprintf(stderr, "save %lld failed: %s %s\n", n, qPrintable(customer.lastError()), qPrintable(service.error()));
            return 1;
        }
    }
}
