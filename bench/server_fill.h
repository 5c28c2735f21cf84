#pragma once
// The server database of a run over both engines: the same rows as the benchmark's file,
// moved there by the program's own migration.

#include <QString>

namespace data {
class TDm1;
}

namespace bench {

// Adds to the file what the operations of the server read and only the file's statements
// make (the lookup lists, the cash journal's month), so that the move takes them along.
void completeForServer(data::TDm1 &dm);

// Fills an empty server database from the file (rotaf-migrate's work); a database filled by
// an earlier run is used as it is when it holds as many customers as the file. False with
// *error otherwise.
bool fillServer(const QString &file, const QString &server, QString *error);

} // namespace bench
