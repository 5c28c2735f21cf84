#pragma once
// Seats on the server (data/seats.h): a seat's machine is its session's application_name,
// its operator a row of 当前操作员 keyed by the session's process (the login record), its
// hold on the club an advisory lock of the database, taken shared by every seat while it is
// open and exclusively by work that needs the club to itself. The seats are the sessions
// holding that lock, read from pg_locks and pg_stat_activity.

#include "data/seats.h"

#include <QString>

namespace data {
class Handle;
}

namespace data::postgres {

// Names the session (label) and, when an operator is given, writes its login record
// (clearing the records of sessions that ended).
bool nameSession(Handle *db, const QString &label, const QString &operatorName, QString *error);
QVector<Seat> seatsHoldingClub(Handle *db, QString *error);
// The seat's shared hold, taken at opening: false while another holds the club to itself.
bool holdClubShared(Handle *db, QString *error);
// The exclusive hold: false (nothing held) while another seat holds the club at all.
bool holdClubExclusive(Handle *db, QString *error);
void releaseClubExclusive(Handle *db);

} // namespace data::postgres
