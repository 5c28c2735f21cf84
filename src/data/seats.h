#pragma once
// The seats at work on the club's database. On a server several programs work on one
// database at once: each names its seat for the others (the machine in the session's
// application name, the operator in a login record of the session written at each login)
// and holds the club shared from opening to closing. Work that
// needs the club to itself (restore, initialisation, a schema upgrade) holds it exclusively:
// it starts only when no other seat is connected, and a seat that opens meanwhile is turned
// away until it ends. On the file there is one seat, the program that holds the file's lock.

#include <QDateTime>
#include <QString>
#include <QVector>

namespace data {

class Handle;

struct Seat {
    QString operatorName;       // empty while the seat is at its login window
    QString machine;
    QDateTime since;            // when its session began: the login
    bool own = false;           // this program's own seat
};

// The name a seat's session carries, "rotaf@<login time>@<machine>" (the server keeps 63
// bytes of printable ASCII: other characters are percent-encoded, a long machine name is cut),
// and its parts read back. A new login (switching operator) starts the seat anew: its
// login record and time are rewritten.
QString seatLabel(const QString &machine, const QDateTime &since);
bool readSeatLabel(const QString &label, QString *machine, QDateTime *since);
// This machine's name, as a seat shows it.
QString thisMachine();

// Names this program's seat for the others: at opening (no operator yet) and at each login.
bool announceSeat(Handle *db, const QString &operatorName, QString *error = nullptr);
// The seats connected now, this one first; on the file, this one alone.
QVector<Seat> connectedSeats(Handle *db, QString *error = nullptr);
// The seats for a message: "张三（前台二，09:30 起）、李四（…）".
QString describeSeats(const QVector<Seat> &seats);

// Holds the club to itself for as long as it lives, when no other seat is connected.
class ClubToItself {
public:
    explicit ClubToItself(Handle *db);
    ~ClubToItself();
    ClubToItself(const ClubToItself &) = delete;
    ClubToItself &operator=(const ClubToItself &) = delete;

    bool ok() const { return m_held; }
    // The seats that kept it from starting.
    const QVector<Seat> &others() const { return m_others; }
    // Why `work` (a command's name, e.g. "恢复数据") cannot start now, in Chinese.
    QString refusal(const QString &work) const;
    // Gives the club back before the end of the scope (the connection is about to close).
    void release();

private:
    Handle *m_db;
    bool m_held = false;
    bool m_exclusive = false;
    QVector<Seat> m_others;
    QString m_error;
};

} // namespace data
