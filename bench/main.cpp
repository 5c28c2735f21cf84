// rotaf-bench: builds a synthetic database of the requested size and times the program's
// heavy operations against raw SQLite producing the same result.
//   rotaf-bench [--customers N] [--db PATH] [--repeat R] [--ops name,name]
#include "bench_runner.h"
#include "cashbook_ops.h"
#include "customers_ops.h"
#include "data_ops.h"
#include "export_ops.h"
#include "history_ops.h"
#include "listwin_ops.h"
#include "nonmembers_ops.h"
#include "records_ops.h"
#include "reminders_ops.h"
#include "seats_ops.h"
#include "sms_ops.h"
#include "report_ops.h"
#include "stats_ops.h"
#include "synthetic_data.h"

#include "data/dm.h"
#include "data/new_database.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include "data/sqlite/sqlite_handle.h"

#include <sqlite3.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("customers"), QStringLiteral("number of customers"), QStringLiteral("N"), QStringLiteral("100000")});
    parser.addOption({QStringLiteral("db"), QStringLiteral("database file to build or reuse"), QStringLiteral("PATH")});
    parser.addOption({QStringLiteral("repeat"), QStringLiteral("runs per operation"), QStringLiteral("R"), QStringLiteral("5")});
    parser.addOption({QStringLiteral("ops"), QStringLiteral("operations to run (comma separated)"), QStringLiteral("LIST")});
    parser.addOption({QStringLiteral("list"), QStringLiteral("print the operations' names in the order they run, and stop")});
    parser.addOption({QStringLiteral("v1-db"), QStringLiteral("a version-1 database for upgrade_v1_v2 (copied, never changed); "
                                                     "without it one is made from the database, as <db>.v1"),
                      QStringLiteral("PATH")});
    parser.addOption({QStringLiteral("server"), QStringLiteral("a server database (libpq's connection text) for the operations on "
                                                          "the server (seats_8); an empty one is filled from the database file first"),
                      QStringLiteral("URI")});
    parser.addOption({QStringLiteral("seconds"), QStringLiteral("how long seats_8 runs"), QStringLiteral("S"), QStringLiteral("60")});
    parser.addOption({QStringLiteral("seats"), QStringLiteral("how many seats seats_8 runs"), QStringLiteral("N"), QStringLiteral("8")});
    parser.process(app);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QTemporaryDir tmp;
    const QString path = parser.isSet(QStringLiteral("db")) ? parser.value(QStringLiteral("db"))
                                                            : tmp.path() + QStringLiteral("/rotaf.db");
    if (!QFile::exists(path)) {
        bench::DataSize size;
        size.customers = parser.value(QStringLiteral("customers")).toInt();
        QString error;
        QElapsedTimer t;
        t.start();
        if (!data::createDatabase(path, &error)) {
            err << error << '\n';
            return 1;
        }
        sqlite3 *db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        const bool ok = [&] {
            data::sqlite::SqliteHandle handle(db, false);
            return bench::generate(&handle, size, &error);
        }();
        sqlite3_close(db);
        if (!ok) {
            err << "generating data failed: " << error << '\n';
            return 1;
        }
        err << "generated " << size.customers << " customers in " << t.elapsed() << " ms\n";
    }

    if (parser.isSet(QStringLiteral("server"))) {
        // Operations on the server only: the file is where its rows come from.
        bench::SeatsRun run;
        run.server = parser.value(QStringLiteral("server"));
        run.seconds = qMax(1, parser.value(QStringLiteral("seconds")).toInt());
        run.seats = qMax(1, parser.value(QStringLiteral("seats")).toInt());
        const QStringList serverOps = parser.value(QStringLiteral("ops")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (!serverOps.isEmpty() && !serverOps.contains(QStringLiteral("seats_8"))) {
            err << "on the server only seats_8 runs\n";
            return 1;
        }
        return bench::prepareSeatsServer(path, run.server, err) && bench::runSeats(run, out, err) ? 0 : 1;
    }

    data::TDm1 dm;
    dm.ADO_system.setPath(path);
    if (!dm.ADO_system.open()) {
        err << "cannot open " << path << ": " << dm.ADO_system.lastError() << '\n';
        return 1;
    }
    bench::setVersion1Database(parser.value(QStringLiteral("v1-db")));
    QVector<bench::Operation> ops = bench::dataOperations(dm);
    ops += bench::listwinOperations(dm);
    ops += bench::exportOperations(dm, path);
    ops += bench::customersOperations(dm);
    ops += bench::cashbookOperations(dm);
    ops += bench::reportOperations(dm);
    ops += bench::nonMembersOperations(dm);
    ops += bench::remindersOperations(dm);
    ops += bench::statsOperations(dm);
    ops += bench::recordsOperations(dm);
    ops += bench::historyOperations(dm);
    ops += bench::smsOperations(dm);
    if (parser.isSet(QStringLiteral("list"))) {
        for (const bench::Operation &op : ops)
            out << op.name << Qt::endl;
        return 0;
    }
    const QStringList wanted = parser.value(QStringLiteral("ops")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const int repeats = qMax(1, parser.value(QStringLiteral("repeat")).toInt());
    for (const bench::Operation &op : ops) {
        if (!wanted.isEmpty() && !wanted.contains(op.name))
            continue;
        out << bench::formatLine(op.name, bench::measure(op, repeats)) << Qt::endl;
    }
    return 0;
}
