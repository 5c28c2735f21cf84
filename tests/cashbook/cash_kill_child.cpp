// The child process of the kill test: works on a cash journal month until it is killed.
//   cash_kill_child rebalance|delete DATABASE YEAR MONTH ROUNDS
// "rebalance": each round marks every balance of the month -1 in one transaction, then
// rebalances. "delete": each round deletes the month's first entry with its rebalance.
// It prints "ready" once the database is open, and each round's number as it ends.
#include "cashbook/journal.h"
#include "data/dm.h"

#include <QCoreApplication>
#include <QDate>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6)
        return 2;
    const QString mode = args.at(1);
    data::TDm1 dm;
    dm.ADO_system.setPath(args.at(2));
    if (!dm.ADO_system.open()) {
        std::fprintf(stderr, "%s\n", qPrintable(dm.ADO_system.lastError()));
        return 1;
    }
    const cashbook::SettlementMonth month(QDate(args.at(3).toInt(), args.at(4).toInt(), 1));
    const int rounds = args.at(5).toInt();
    std::printf("ready\n");
    std::fflush(stdout);
    for (int i = 0; i < rounds; ++i) {
        cashbook::RebalanceResult r;
        if (mode == QLatin1String("rebalance")) {
            data::Connection &c = dm.ADO_system;
            if (!c.transaction()
                || !c.exec(QStringLiteral("UPDATE 现金日记帐 SET 余额 = -1 WHERE 日期 BETWEEN ? AND ?"), month.values())
                || !c.commit()) {
                std::fprintf(stderr, "%s\n", qPrintable(c.lastError()));
                return 1;
            }
            r = cashbook::rebalanceMonth(c, month);
        } else {
            data::Dataset &q = dm.q_xjrjz;
            if (!cashbook::openMonth(q, month) || q.isEmpty())
                return 1;
            q.first();
            r = cashbook::deleteAndRebalance(q, month);
        }
        if (!r.ok) {
            std::fprintf(stderr, "%s\n", qPrintable(r.error.operatorText()));
            return 1;
        }
        std::printf("%d\n", i + 1);
        std::fflush(stdout);
    }
    return 0;
}
