// rotaf-newdb PATH: creates a new database file with the delivered content.
// rotaf-newdb --server URI: the same database in an empty database of a server (libpq's URI
// or connection text; the password comes from ~/.pgpass, never from the command line).
#include "data/new_database.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    const bool server = args.size() == 3 && args.at(1) == QLatin1String("--server");
    // An option it does not know is not a file to make ("--help" made one); a file whose name
    // starts with a dash is given as ./-name.
    const bool option = args.size() == 2 && args.at(1).startsWith(QLatin1Char('-'));
    if ((args.size() != 2 && !server) || option) {
        const bool asked = option && (args.at(1) == QLatin1String("--help") || args.at(1) == QLatin1String("-h"));
        QTextStream out(stdout);
        (asked ? out : err) << "usage: rotaf-newdb PATH\n       rotaf-newdb --server URI\n";
        return asked ? 0 : 2;
    }
    QString error;
    // A tool run by the club's administrator next to the server: an unencrypted connection
    // to another machine is refused here as in the program.
    const bool ok = server ? data::createServerDatabase(args.at(2), false, &error) : data::createDatabase(args.at(1), &error);
    if (!ok) {
        err << "rotaf-newdb: " << error << '\n';
        return 1;
    }
    return 0;
}
