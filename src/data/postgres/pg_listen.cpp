/*
 * Opens a connection of its own that LISTENs on the change channel, then watches its socket from
 * the Qt event loop. Each notice is parsed into a RowChange and passed to the callback, unless it
 * was written by the seat's own server process. When the connection is lost, the listener drops it
 * and retries every kRetryMs until the server answers. parseChangeNotice reads the notice text,
 * and listenForChanges makes the first connection before any listener exists.
 */
#include "pg_listen.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <libpq-fe.h>

namespace data::postgres {

namespace {

// How long a lost listening connection waits before it is made again.
constexpr int kRetryMs = 3000;

// Named, so that a list of the seats at work can tell it from a seat's own connection.
PGconn *listeningConnection(const QString &conninfo, DbError *error)
{
    PGconn *conn = PQconnectdb(conninfo.toUtf8().constData());
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        *error = DbError::fromServer(QStringLiteral("08001"), QString::fromUtf8(PQerrorMessage(conn)).trimmed());
        PQfinish(conn);
        return nullptr;
    }
    // PQexec with several statements gives back only the last result, or the error of the first
    // that failed, so one status check covers all three.
    PGresult *r = PQexec(conn, QByteArray("SET client_encoding = 'UTF8'; SET application_name = 'rotaf changes'; LISTEN ").append(kChangeChannel).constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok) {
        const char *state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
        *error = DbError::fromServer(QString::fromLatin1(state ? state : ""),
                                     QString::fromUtf8(PQresultErrorMessage(r)).trimmed());
    }
    PQclear(r);
    if (!ok) {
        PQfinish(conn);
        return nullptr;
    }
    return conn;
}

class PgChangeListener : public QObject, public ChangeListener {
public:
    PgChangeListener(PGconn *conn, QString conninfo, int ownProcess, std::function<void(const RowChange &)> tell)
        : m_conninfo(std::move(conninfo)), m_own(ownProcess), m_tell(std::move(tell))
    {
        watch(conn);
    }
    ~PgChangeListener() override { drop(); }

private:
    void watch(PGconn *conn)
    {
        m_conn = conn;
        // The notifier is deleted in drop before the connection is finished, so it never watches a
        // closed socket.
        m_notifier = new QSocketNotifier(PQsocket(conn), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] { readNotices(); });
    }
    void drop()
    {
        delete m_notifier;
        m_notifier = nullptr;
        PQfinish(m_conn);
        m_conn = nullptr;
    }
    void readNotices()
    {
        // PQconsumeInput reads whatever has arrived; its failure, or a status other than OK, means
        // the connection is gone.
        if (!PQconsumeInput(m_conn) || PQstatus(m_conn) != CONNECTION_OK) {
            // The server went away or restarted: listen again when it answers, and say that
            // what was changed meanwhile went untold.
            qWarning("the list of other seats' changes stopped: %s", PQerrorMessage(m_conn));
            drop();
            // The timer takes this as its context, so a retry never runs after the listener is
            // destroyed.
            QTimer::singleShot(kRetryMs, this, [this] { listenAgain(); });
            return;
        }
        // One read can bring several notices, so the queue is drained before returning to the
        // event loop.
        while (PGnotify *notice = PQnotifies(m_conn)) {
            const std::optional<ChangeNotice> read = parseChangeNotice(QString::fromUtf8(notice->extra));
            PQfreemem(notice);
            // Notices that do not parse are dropped without a word, as are the seat's own.
            if (read && read->writer != m_own)
                m_tell(read->change);
        }
    }
    void listenAgain()
    {
        DbError error;
        PGconn *conn = listeningConnection(m_conninfo, &error);
        if (!conn) {
            QTimer::singleShot(kRetryMs, this, [this] { listenAgain(); });
            return;
        }
        watch(conn);
        // A default RowChange, with no table and no keys, tells that changes may have been missed.
        m_tell(RowChange{});
    }

    PGconn *m_conn = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    QString m_conninfo;
    int m_own;
    std::function<void(const RowChange &)> m_tell;
};

} // namespace

// For example, "U 4321 会员资料 2 17,18" gives Changed by process 4321 with count 2 and keys {17, 18};
// "*" leaves the keys empty and only the count tells how many rows changed.
std::optional<ChangeNotice> parseChangeNotice(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 5 || parts[0].size() != 1)
        return std::nullopt;
    ChangeNotice out;
    switch (parts[0].at(0).toLatin1()) {
    case 'I': out.change.kind = RowChange::Kind::Added; break;
    case 'U': out.change.kind = RowChange::Kind::Changed; break;
    case 'D': out.change.kind = RowChange::Kind::Deleted; break;
    default: return std::nullopt;
    }
    bool ok = false;
    out.writer = parts[1].toInt(&ok);
    if (!ok)
        return std::nullopt;
    out.change.table = parts[2];
    out.change.count = parts[3].toInt(&ok);
    if (!ok)
        return std::nullopt;
    // An empty piece, as in "17,,18", fails toLongLong and rejects the whole notice.
    if (parts[4] != QLatin1String("*")) {
        for (const QString &key : parts[4].split(QLatin1Char(','))) {
            out.change.keys << key.toLongLong(&ok);
            if (!ok)
                return std::nullopt;
        }
    }
    return out;
}

// A first connection that fails returns null with error filled; only a later loss is retried.
std::unique_ptr<ChangeListener> listenForChanges(const QString &conninfo, int ownProcess,
                                                 std::function<void(const RowChange &)> tell, DbError *error)
{
    PGconn *conn = listeningConnection(conninfo, error);
    if (!conn)
        return nullptr;
    return std::make_unique<PgChangeListener>(conn, conninfo, ownProcess, std::move(tell));
}

} // namespace data::postgres
