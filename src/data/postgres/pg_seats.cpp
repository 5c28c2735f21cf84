#include "pg_seats.h"
#include "data/schema.h"
#include "data/statement.h"

namespace data::postgres {

namespace {

// The advisory lock of the club: this system's mark, one per database on the server.
constexpr qint64 kClubLock = kApplicationId;

bool ask(Handle *db, const QString &sql, QString *error)
{
    Statement st(db, sql, {kClubLock});
    if (st.step())
        return st.int64(0) != 0;
    if (error)
        *error = st.error();
    return false;
}

} // namespace

bool nameSession(Handle *db, const QString &label, const QString &operatorName, QString *error)
{
    Statement name(db, QStringLiteral("SELECT set_config('application_name', ?, false)"), {label});
    if (!name.ok() || !name.run()) {
        if (error)
            *error = name.error();
        return false;
    }
    // The server keeps a session's name in printable ASCII alone: the operator's own name
    // (Chinese) goes into the session's login record. Records of sessions that ended (or came
    // back with a restored dump) go, so a process number used again names no one before login.
    Statement clear(db, QStringLiteral("DELETE FROM \"当前操作员\" WHERE id = pg_backend_pid() "
                                       "OR id NOT IN (SELECT pid FROM pg_stat_activity)"));
    if (!clear.ok() || !clear.run()) {
        if (error)
            *error = clear.error();
        return false;
    }
    if (operatorName.isEmpty())
        return true;
    Statement record(db, QStringLiteral("INSERT INTO \"当前操作员\" (id, \"姓名\") VALUES (pg_backend_pid(), ?)"), {operatorName});
    if (record.ok() && record.run())
        return true;
    if (error)
        *error = record.error();
    return false;
}

QVector<Seat> seatsHoldingClub(Handle *db, QString *error)
{
    // The lock's key as the server lists it: its high and low halves, and 1 for a bigint key.
    Statement st(db,
                 QStringLiteral("SELECT a.application_name, coalesce(host(a.client_addr), ''), "
                                "to_char(a.backend_start, 'YYYY-MM-DD HH24:MI:SS'), a.pid = pg_backend_pid(), o.\"姓名\" "
                                "FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                                "LEFT JOIN \"当前操作员\" o ON o.id = a.pid "
                                "WHERE l.locktype = 'advisory' AND l.granted AND l.objsubid = 1 "
                                "AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
                                "AND l.classid::bigint = CAST(?1 AS bigint) >> 32 AND l.objid::bigint = CAST(?1 AS bigint) & 4294967295 "
                                "ORDER BY a.pid = pg_backend_pid() DESC, a.backend_start, a.pid"),
                 {kClubLock});
    QVector<Seat> out;
    while (st.step()) {
        Seat seat;
        seat.operatorName = st.text(4);
        // A session of the program's that has not named itself yet: its address and start.
        if (!readSeatLabel(st.text(0), &seat.machine, &seat.since) || seat.machine.isEmpty())
            seat.machine = st.text(1);
        if (!seat.since.isValid())
            seat.since = QDateTime::fromString(st.text(2), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        seat.own = st.int64(3) != 0;
        // A seat holding the club shared and exclusively is one seat.
        if (!out.isEmpty() && seat.own && out.last().own)
            continue;
        out << seat;
    }
    if (!st.ok() && error)
        *error = st.error();
    return out;
}

bool holdClubShared(Handle *db, QString *error) { return ask(db, QStringLiteral("SELECT pg_try_advisory_lock_shared(?)"), error); }

bool holdClubExclusive(Handle *db, QString *error) { return ask(db, QStringLiteral("SELECT pg_try_advisory_lock(?)"), error); }

void releaseClubExclusive(Handle *db)
{
    QString error;
    if (!ask(db, QStringLiteral("SELECT pg_advisory_unlock(?)"), &error) && !error.isEmpty())
        qWarning("the club was not given back: %s", qPrintable(error));
}

} // namespace data::postgres
