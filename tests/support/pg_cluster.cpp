/*
 * Starts one throwaway PostgreSQL server per test process and hands out a fresh, empty database on
 * it for each call to newDatabase. cluster() keeps a single Cluster in a function-local static.
 * Its first start runs initdb and pg_ctl into a temporary folder. Later calls reuse that server,
 * or report the first failure again without retrying. The server listens only on a Unix socket
 * inside that folder, so connection strings name the folder as host. When the static is destroyed
 * at exit, the server is stopped and the folder is removed.
 */
#include "pg_cluster.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <libpq-fe.h>

#include <pwd.h>
#include <unistd.h>

namespace pgtest {

namespace {

constexpr char kUser[] = "postgres";

// Takes the last version folder, in name order, under /usr/lib/postgresql that contains initdb, or
// empty text when none does.
QString serverBin()
{
    const QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (qsizetype i = versions.size() - 1; i >= 0; --i) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(versions.at(i));
        if (QFile::exists(bin + QStringLiteral("/initdb")))
            return bin;
    }
    return {};
}

class Cluster {
public:
    ~Cluster() { stop(); }

    bool start(QString *error)
    {
        if (m_started)
            return true;
        // A failed start is kept in m_error, so every later call reports the same text without
        // another attempt.
        if (!m_error.isEmpty()) {
            *error = m_error;
            return false;
        }
        m_error = tryStart();
        *error = m_error;
        return m_error.isEmpty();
    }
    QString socketDir() const { return m_dir; }

private:
    // Runs a server program as the cluster's user; the text of its failure, or empty text.
    QString run(const QString &program, const QStringList &arguments)
    {
        QProcess p;
        QStringList args = arguments;
        // Under root the program runs as postgres through runuser, because initdb and the server
        // refuse to run as root.
        if (geteuid() == 0)
            args = QStringList{QStringLiteral("-u"), QString::fromLatin1(kUser), QStringLiteral("--"), program} + arguments;
        p.start(geteuid() == 0 ? QStringLiteral("runuser") : program, args);
        // A process that does not finish within 60 s, crashes or exits non-zero counts as failed;
        // its stderr, stdout and QProcess's error text together become the message.
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return program + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAllStandardError() + p.readAllStandardOutput())
                   + p.errorString();
        return {};
    }

    QString tryStart()
    {
        const QString bin = serverBin();
        if (bin.isEmpty())
            return QStringLiteral("no PostgreSQL server programs under /usr/lib/postgresql (package postgresql)");
        // mkdtemp replaces the XXXXXX in place, so pattern then holds the created folder's path.
        QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/rotaf-pg-XXXXXX";
        if (!mkdtemp(pattern.data()))
            return QStringLiteral("cannot make a temporary folder");
        m_dir = QString::fromLocal8Bit(pattern);
        if (geteuid() == 0) {
            const passwd *pw = getpwnam(kUser);
            if (!pw)
                return QStringLiteral("no user %1 to run the server as").arg(QString::fromLatin1(kUser));
            // As root, the folder is handed to postgres so the server can write its data, log and
            // socket there.
            if (chown(pattern.constData(), pw->pw_uid, pw->pw_gid) != 0)
                return QStringLiteral("cannot give %1 to %2").arg(m_dir, QString::fromLatin1(kUser));
        }
        const QString data = m_dir + QStringLiteral("/data");
        // Speed over safety: the cluster lives for one test executable.
        QString why = run(bin + QStringLiteral("/initdb"), {QStringLiteral("-D"), data, QStringLiteral("-A"), QStringLiteral("trust"),
                                                          QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"),
                                                          QStringLiteral("-U"), QString::fromLatin1(kUser), QStringLiteral("--no-sync")});
        if (!why.isEmpty())
            return why;
        // -w waits until the server accepts connections. -k puts the socket in the folder, and
        // listen_addresses='' turns TCP off. -F and full_page_writes=off drop durability.
        why = run(bin + QStringLiteral("/pg_ctl"),
                  {QStringLiteral("-D"), data, QStringLiteral("-l"), m_dir + QStringLiteral("/log"), QStringLiteral("-w"),
                   QStringLiteral("-o"),
                   QStringLiteral("-k %1 -c listen_addresses='' -F -c full_page_writes=off -c max_connections=40").arg(m_dir),
                   QStringLiteral("start")});
        if (!why.isEmpty())
            return why;
        // m_bin is set only after a successful start, and stop uses it only while m_started is
        // true.
        m_bin = bin;
        m_started = true;
        return {};
    }

    void stop()
    {
        if (m_started)
            run(m_bin + QStringLiteral("/pg_ctl"),
                {QStringLiteral("-D"), m_dir + QStringLiteral("/data"), QStringLiteral("-m"), QStringLiteral("immediate"),
                 QStringLiteral("-w"), QStringLiteral("stop")});
        m_started = false;
        if (!m_dir.isEmpty())
            QDir(m_dir).removeRecursively();
    }

    QString m_dir;
    QString m_bin;
    QString m_error;
    bool m_started = false;
};

Cluster &cluster()
{
    // One server for the whole process; destroying this static at exit stops it and removes its
    // folder.
    static Cluster c;
    return c;
}

} // namespace

QString newDatabase(QString *error)
{
    if (!cluster().start(error))
        return {};
    // Databases are named t1, t2, … from a process-wide counter, so each call gets a new, empty
    // one.
    static int number = 0;
    const QString name = QStringLiteral("t%1").arg(++number);
    const QString base = QStringLiteral("host=%1 user=%2 dbname=").arg(cluster().socketDir(), QString::fromLatin1(kUser));
    // Connects to the maintenance database postgres in order to issue CREATE DATABASE.
    PGconn *conn = PQconnectdb((base + QStringLiteral("postgres")).toUtf8().constData());
    PGresult *r = PQexec(conn, QStringLiteral("CREATE DATABASE %1").arg(name).toUtf8().constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok)
        *error = QString::fromUtf8(PQerrorMessage(conn));
    PQclear(r);
    PQfinish(conn);
    // Returns a libpq connection string with the socket folder as host, or empty text with *error
    // set when either start or creation failed.
    return ok ? base + name : QString();
}

} // namespace pgtest
