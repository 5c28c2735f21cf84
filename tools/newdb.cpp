// rotaf-newdb PATH: creates a new database with the delivered content.
#include "data/new_database.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        err << "usage: rotaf-newdb PATH\n";
        return 2;
    }
    QString error;
    if (!data::createDatabase(args.at(1), &error)) {
        err << "rotaf-newdb: " << error << '\n';
        return 1;
    }
    return 0;
}
