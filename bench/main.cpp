// rotaf-bench: builds a synthetic database of the requested size and times the program's
// heavy operations against raw SQLite producing the same result; with --server, the same
// operations again on a server database (filled from the file) against raw libpq.
//   rotaf-bench [--customers N] [--db PATH] [--repeat R] [--ops name,name] [--server URI]
//   rotaf-bench --server URI [--repeat SAVES] --ops notify_latency   (the server's database alone)
//   rotaf-bench [--db PATH] --server URI --ops seats_8 [--seconds 60] [--seats 8]
#include "bench_runner.h"
#include "cashbook_ops.h"
#include "customers_ops.h"
#include "data_ops.h"
#include "dossier_ops.h"
#include "export_ops.h"
#include "history_ops.h"
#include "listwin_ops.h"
#include "migrate_ops.h"
#include "notify_ops.h"
#include "server_fill.h"
#include "nonmembers_ops.h"
#include "records_ops.h"
#include "reminders_ops.h"
#include "server_raw.h"
#include "search_ops.h"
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

namespace {

// Every operation on the file; on a server, those that have a server form, each beside its
// raw libpq twin (what only a file has, its copy, upgrade, shell and start-up, stays out).
QVector<bench::Operation> operations(data::TDm1 &dm, const QString &path)
{
    // Export, report, dossier, non-members, records, SMS and search operations join only on a
    // file. Every other group is built for both engines.
    const bool file = !bench::onServer(dm);
    QVector<bench::Operation> ops = bench::dataOperations(dm);
    ops += bench::listwinOperations(dm);
    if (file)
        ops += bench::exportOperations(dm, path);
    ops += bench::customersOperations(dm);
    ops += bench::cashbookOperations(dm);
    if (file) {
        ops += bench::reportOperations(dm);
        ops += bench::dossierOperations(dm);
        ops += bench::nonMembersOperations(dm);
    }
    ops += bench::remindersOperations(dm);
    ops += bench::statsOperations(dm);
    if (file)
        ops += bench::recordsOperations(dm);
    ops += bench::historyOperations(dm);
    if (file) {
        ops += bench::smsOperations(dm);
        ops += bench::searchOperations(dm);
    }
    return ops;
}

} // namespace

int main(int argc, char **argv)
{
    // Without a display the program still runs. A platform the user has already set is kept.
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
    parser.addOption({QStringLiteral("server"),
                      QStringLiteral("also run the operations on this server database (libpq's URI or connection text), "
                                     "filled from the file by the program's migration when it is empty"),
                      QStringLiteral("URI")});
    parser.addOption({QStringLiteral("seconds"), QStringLiteral("how long seats_8 runs"), QStringLiteral("S"), QStringLiteral("60")});
    parser.addOption({QStringLiteral("seats"), QStringLiteral("how many seats seats_8 runs"), QStringLiteral("N"), QStringLiteral("8")});
    parser.process(app);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString server = parser.value(QStringLiteral("server"));
    const QStringList wanted = parser.value(QStringLiteral("ops")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    // A missing or non-numeric value gives 0 from toInt, which becomes 1.
    const int repeats = qMax(1, parser.value(QStringLiteral("repeat")).toInt());
    const QString notifyOp = QStringLiteral("notify_latency");
    // The notify run uses 50 repeats unless --repeat is given explicitly. Without this check, the
    // option's default of 5 would always apply.
    const auto runNotify = [&] {
        return bench::runNotifyOperations(server, {notifyOp},
                                          parser.isSet(QStringLiteral("repeat")) ? repeats : 50, out, err);
    };
    // Two seats on one server database need no file beside it.
    if (!server.isEmpty() && wanted == QStringList{notifyOp})
        return runNotify();

    // Without --db, the database is built inside this folder and removed with it when main
    // returns.
    QTemporaryDir tmp;
    const QString path = parser.isSet(QStringLiteral("db")) ? parser.value(QStringLiteral("db"))
                                                            : tmp.path() + QStringLiteral("/rotaf.db");
    // An existing file is reused as it is, and --customers then has no effect.
    if (!QFile::exists(path)) {
        bench::DataSize size;
        size.customers = parser.value(QStringLiteral("customers")).toInt();
        QString error;
        QElapsedTimer t;
        t.start();
        // The schema is created first, then the data is generated through a raw connection. The
        // time reported covers both steps.
        if (!data::createDatabase(path, &error)) {
            err << error << '\n';
            return 1;
        }
        sqlite3 *db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        // The handle lives only inside this lambda, so it is destroyed before sqlite3_close runs
        // on the connection it wraps.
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

    // Seats on the server: the file is only where their rows come from.
    const QString seatsOp = QStringLiteral("seats_8");
    // Seconds and seats are each at least 1. The run returns 1 if preparing the server or the run
    // itself fails.
    const auto runSeats = [&] {
        bench::SeatsRun run;
        run.server = server;
        run.seconds = qMax(1, parser.value(QStringLiteral("seconds")).toInt());
        run.seats = qMax(1, parser.value(QStringLiteral("seats")).toInt());
        return bench::prepareSeatsServer(path, run.server, err) && bench::runSeats(run, out, err) ? 0 : 1;
    };
    // Only a request for exactly seats_8 skips the file operations. Asking for seats_8 together
    // with other operations runs it after them, further down.
    if (!server.isEmpty() && wanted == QStringList{seatsOp})
        return runSeats();
    // The engine text decides the layout of each line. An empty engine gives plain lines. "file"
    // stores each result so that the "server" pass can print its line beside the file's result of
    // the same name.
    const auto runAll = [&](const QVector<bench::Operation> &ops, const QString &engine,
                            QHash<QString, bench::Result> *file) {
        for (const bench::Operation &op : ops) {
            // An empty --ops means every operation runs.
            if (!wanted.isEmpty() && !wanted.contains(op.name))
                continue;
            const bench::Result r = bench::measure(op, repeats);
            if (engine.isEmpty())
                out << bench::formatLine(op.name, r) << Qt::endl;
            else
                out << bench::formatLine(op.name, engine, r, file->contains(op.name) ? &(*file)[op.name] : nullptr)
                    << Qt::endl;
            if (engine == QLatin1String("file"))
                file->insert(op.name, r);
        }
    };

    // Declared outside the block so the file results outlive the file's TDm1 and can be compared
    // on the server pass.
    QHash<QString, bench::Result> fileResults;
    // An empty value is passed when --v1-db is absent.
    bench::setVersion1Database(parser.value(QStringLiteral("v1-db")));
    {
        // This TDm1 is destroyed at the end of the block, before fillServer reads the same file.
        data::TDm1 dm;
        dm.ADO_system.setPath(path);
        if (!dm.ADO_system.open()) {
            err << "cannot open " << path << ": " << dm.ADO_system.lastError() << '\n';
            return 1;
        }
        const QVector<bench::Operation> ops = operations(dm, path);
        // --list prints the names in run order and exits without timing anything. The migrate
        // operations appear only when a server is given, because only the server pass runs them.
        if (parser.isSet(QStringLiteral("list"))) {
            for (const bench::Operation &op : ops)
                out << op.name << Qt::endl;
            if (!server.isEmpty())
                for (const bench::Operation &op : bench::migrateOperations(path, server))
                    out << op.name << Qt::endl;
            return 0;
        }
        // With no server, engine is empty and the lines carry no engine column.
        runAll(ops, server.isEmpty() ? QString() : QStringLiteral("file"), &fileResults);
        // What the server's operations read, in the file before it moves.
        if (!server.isEmpty())
            bench::completeForServer(dm);
    }
    if (server.isEmpty())
        return 0;

    QString error;
    // Fills the server database from the file; a failure ends the program with exit code 1.
    if (!bench::fillServer(path, server, &error)) {
        err << error << '\n';
        return 1;
    }
    data::TDm1 dm;
    dm.ADO_system.setServer(server, false);
    if (!dm.ADO_system.open()) {
        err << "cannot open " << server << ": " << dm.ADO_system.lastError() << '\n';
        return 1;
    }
    // Built against the server connection, so onServer is true and the file-only groups are left
    // out.
    QVector<bench::Operation> ops = operations(dm, path);
    ops += bench::migrateOperations(path, server);
    runAll(ops, QStringLiteral("server"), &fileResults);
    // The notify timing follows the server pass when no --ops filter is given, or when the filter
    // names it.
    if ((wanted.isEmpty() || wanted.contains(notifyOp)) && runNotify() != 0)
        return 1;
    // A minute of eight seats runs only when asked for.
    if (wanted.contains(seatsOp))
        return runSeats();
    return 0;
}
