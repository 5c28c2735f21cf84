#include "worker_connection.h"
#include "connection.h"
#include "statement.h"

#include <QFile>

#include <sqlite3.h>

namespace data {

WorkerConnection::WorkerConnection(const Connection &program)
{
    if (!program.handle()) {
        m_error = DbError::own(DbError::Kind::NotConnected, QStringLiteral("the database is not connected"));
        return;
    }
    Statement wait(program.handle(), QStringLiteral("PRAGMA busy_timeout"));
    const int busyTimeoutMs = wait.step() ? int(wait.int64(0)) : 0;
    // SQLite's own cache and sort settings serve the large sorts of a count best: a larger
    // page cache and sorting in memory were tried and made them slower.
    const int rc = sqlite3_open_v2(QFile::encodeName(program.path()).constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    QString error;
    if (rc != SQLITE_OK) {
        m_error = DbError::fromSqlite(m_db ? sqlite3_extended_errcode(m_db) : rc,
                                      QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc)));
    } else if (!setUpHandle(m_db, &error)) {
        m_error = DbError::own(DbError::Kind::Other, error);
    } else {
        sqlite3_busy_timeout(m_db, busyTimeoutMs);
        return;
    }
    sqlite3_close(m_db);
    m_db = nullptr;
}

WorkerConnection::~WorkerConnection() { sqlite3_close(m_db); }

} // namespace data
