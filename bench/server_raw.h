#pragma once
// The raw twins of the operations on a server: libpq's own calls on the connection the
// program works through, each statement sent with its values bound, every row it gives read,
// so that a figure of the program stands beside what the server itself takes for the result.

#include <QString>
#include <QVariantList>

#include <climits>

typedef struct pg_conn PGconn;

namespace data {
class TDm1;
}

namespace bench {

// True when the data module works on a server.
bool onServer(const data::TDm1 &dm);
// The libpq connection of a data module on a server.
PGconn *serverConnection(const data::TDm1 &dm);

namespace pgraw {

// Runs statements that give no rows (several, separated by ';', when no values are bound);
// a failure stops the run.
void run(PGconn *conn, const QString &sql, const QVariantList &values = {});
// Runs a statement and reads its rows: every value of the first `touchRows` rows, the first
// column of the others. Returns the number of rows.
qint64 read(PGconn *conn, const QString &sql, const QVariantList &values = {}, int touchRows = INT_MAX);

} // namespace pgraw

} // namespace bench
