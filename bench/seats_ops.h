#pragma once
// op=seats_8: several seats on one server database at once, each a thread with its own
// connection doing a clerk's mix, and afterwards the checks that no save was lost and no key
// is held twice.

#include <QString>

class QTextStream;

namespace bench {

struct SeatsRun {
    QString server;         // libpq's connection text of a database of this system
    int seats = 8;
    int seconds = 60;
};

// Prints one line per seat and a summary line; false (with the reason on err) when the run
// could not be made or its checks failed.
bool runSeats(const SeatsRun &run, QTextStream &out, QTextStream &err);

// Makes the server database ready for the run from a file of the benchmark's rows: moves
// them there when it is empty (plates the generator happened to give twice get the row key
// appended first, as the server holds plates unique).
bool prepareSeatsServer(const QString &file, const QString &server, QTextStream &err);

} // namespace bench
