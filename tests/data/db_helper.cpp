// A second running program for the tests of one program per database and of upgrades.
//   rotaf-test-dbhelper hold PATH                opens the database, prints "held", waits to be killed
//   rotaf-test-dbhelper die-upgrading PATH STEP  opens an older database and is killed after
//                                                upgrade statement STEP, inside the transaction
#include "data/connection.h"

#include <QCoreApplication>
#include <QThread>

#include <csignal>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    data::Connection connection;
    connection.setPath(args.at(2));
    if (args.at(1) == QLatin1String("die-upgrading")) {
        const int step = args.value(3).toInt();
        connection.setUpgradeProgress([step](int done, int) {
            if (done == step)
                std::raise(SIGKILL);
        });
    }
    if (!connection.open()) {
        std::printf("refused %s\n", qPrintable(connection.lastError()));
        return 1;
    }
    if (args.at(1) == QLatin1String("hold")) {
        std::printf("held\n");
        std::fflush(stdout);
        for (;;)
            QThread::sleep(60);
    }
    return 3;
}
