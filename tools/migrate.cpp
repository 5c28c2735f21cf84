// rotaf-migrate FILE.db URI: moves a club's SQLite file into an empty database of a server
// (libpq's URI or connection text; the password comes from ~/.pgpass). The file is only read.
// Prints every table's rows and checksum as found on both sides; a failure leaves the server
// database empty and says why.
#include "data/postgres/pg_migrate.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments();
    // --timings: how long each step took, on the error stream.
    const bool timings = args.removeAll(QStringLiteral("--timings")) > 0;
    if (args.size() != 3) {
        err << "usage: rotaf-migrate [--timings] FILE.db URI\n";
        return 2;
    }
    const data::postgres::MigrationOutcome outcome = data::postgres::migrateFile(
        args.at(1), args.at(2), false, [&err](const QString &table) { err << "copying " << table << '\n' << Qt::flush; });
    if (timings)
        for (const data::postgres::PhaseTime &p : outcome.phases)
            err << p.ms << " ms\t" << p.phase << '\n';
    if (!outcome.ok) {
        err << "rotaf-migrate: " << outcome.error << "\nThe server database was left empty; the file is unchanged.\n";
        return 1;
    }
    for (const data::postgres::TableCheck &t : outcome.tables)
        out << t.table << '\t' << t.rows << '\t' << t.checksum << '\n';
    return 0;
}
