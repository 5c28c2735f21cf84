/*
 * Names this program's seat and lists the seats connected to the database. A session label joins a
 * prefix, the login time as yyyyMMddHHmmss and the percent-encoded machine name, cut to 63 bytes,
 * and readSeatLabel splits it back into its parts. announceSeat records the operator and login
 * time in a process-wide OwnSeat and names the session on a Postgres handle only; on the file,
 * connectedSeats returns that own seat alone. ClubToItself takes the exclusive hold on Postgres
 * and, when it is refused, gathers the other seats for refusal().
 */
#include "seats.h"
#include "handle.h"
#include "postgres/pg_seats.h"

#include <QSysInfo>
#include <QStringList>
#include <QUrl>

namespace data {

namespace {

const QString kPrefix = QStringLiteral("rotaf@");
const QString kStamp = QStringLiteral("yyyyMMddHHmmss");
// The server keeps 63 bytes of a session's name.
constexpr qsizetype kLabelBytes = 63;

// This program's own seat on the file: who logged in, and when.
struct OwnSeat {
    QString operatorName;
    QDateTime since;
};
// A function-local static, so the seat exists from first use and every call shares it.
OwnSeat &ownSeat()
{
    static OwnSeat seat;
    return seat;
}

} // namespace

QString thisMachine()
{
    const QString name = QSysInfo::machineHostName();
    // An empty host name shows as localhost.
    return name.isEmpty() ? QStringLiteral("localhost") : name;
}

QString seatLabel(const QString &machine, const QDateTime &since)
{
    // Characters other than letters, digits and -._~ become %XX, so a space becomes %20. The
    // prefix, stamp and '@' take 21 bytes, which leaves 42 for the encoded machine.
    QByteArray label = kPrefix.toLatin1() + since.toString(kStamp).toLatin1() + '@' + QUrl::toPercentEncoding(machine, "-._~");
    label.truncate(kLabelBytes);
    return QString::fromLatin1(label);
}

bool readSeatLabel(const QString &label, QString *machine, QDateTime *since)
{
    if (!label.startsWith(kPrefix))
        return false;
    // The search starts after the prefix, skipping its own '@'; the next '@' ends the stamp, and
    // the rest is the machine, decoded.
    const qsizetype at = label.indexOf(QLatin1Char('@'), kPrefix.size());
    if (at < 0)
        return false;
    *since = QDateTime::fromString(label.mid(kPrefix.size(), at - kPrefix.size()), kStamp);
    *machine = QUrl::fromPercentEncoding(label.mid(at + 1).toLatin1());
    // A stamp that does not parse makes the label unreadable, even though machine and since have
    // already been written.
    return since->isValid();
}

bool announceSeat(Handle *db, const QString &operatorName, QString *error)
{
    // The own seat is recorded before the engine check, so the file's single seat also knows its
    // operator and login time.
    ownSeat() = {operatorName, QDateTime::currentDateTime()};
    if (!db || db->engine() != Engine::Postgres)
        return true;
    return postgres::nameSession(db, seatLabel(thisMachine(), ownSeat().since), operatorName, error);
}

QVector<Seat> connectedSeats(Handle *db, QString *error)
{
    if (db && db->engine() == Engine::Postgres)
        return postgres::seatsHoldingClub(db, error);
    // On the file, a seat that was never announced takes the time of this first query as its
    // start.
    if (!ownSeat().since.isValid())
        ownSeat().since = QDateTime::currentDateTime();
    return {Seat{ownSeat().operatorName, thisMachine(), ownSeat().since, true}};
}

QString describeSeats(const QVector<Seat> &seats)
{
    QStringList out;
    for (const Seat &seat : seats) {
        // An empty operator shows as not yet logged in, and an invalid time leaves out the since
        // part.
        const QString who = seat.operatorName.isEmpty() ? QStringLiteral("（尚未登录）") : seat.operatorName;
        const QString since = seat.since.isValid() ? QStringLiteral("，%1 起").arg(seat.since.toString(QStringLiteral("yyyy-MM-dd HH:mm")))
                                                   : QString();
        out << QStringLiteral("%1（%2%3）").arg(who, seat.machine, since);
    }
    return out.join(QStringLiteral("、"));
}

ClubToItself::ClubToItself(Handle *db)
    : m_db(db)
{
    // The file is held by one program already (its lock beside the file).
    if (!db || db->engine() != Engine::Postgres) {
        // On the file, the lock beside the file keeps other programs out, so any handle counts as
        // held and only a null one does not.
        m_held = db != nullptr;
        return;
    }
    m_exclusive = postgres::holdClubExclusive(db, &m_error);
    m_held = m_exclusive;
    // Only a refused hold lists the seats in the way, leaving out this program's own.
    if (!m_held) {
        for (const Seat &seat : postgres::seatsHoldingClub(db, &m_error))
            if (!seat.own)
                m_others << seat;
    }
}

ClubToItself::~ClubToItself() { release(); }

void ClubToItself::release()
{
    // Only a hold actually taken is given back, so release() can run twice, once directly and
    // again from the destructor.
    if (m_exclusive)
        postgres::releaseClubExclusive(m_db);
    m_exclusive = false;
    m_held = false;
}

QString ClubToItself::refusal(const QString &work) const
{
    // With no other seat found, the message carries the server's error text instead of names.
    if (m_others.isEmpty())
        return QStringLiteral("数据库正由其他座位使用，现在不能%1。%2").arg(work, m_error);
    return QStringLiteral("还有其他座位连接着数据库：%1。\n请他们退出本系统后再%2。").arg(describeSeats(m_others), work);
}

} // namespace data
