#pragma once
// The server's operations of several seats: how soon a save on one seat is repainted in an
// open list of another (LISTEN/NOTIFY).

#include <QString>

class QTextStream;

namespace bench {

// Runs the named operations (all when none is named) against the server database at uri
// (libpq's connection text), made and given customers when it is empty; prints a line per
// operation. Returns the process's exit code.
int runNotifyOperations(const QString &uri, const QStringList &wanted, int saves, QTextStream &out, QTextStream &err);

} // namespace bench
