#include "transaction.h"
#include "connection.h"
#include "statement.h"

#include <QtGlobal>

#include "handle.h"

namespace data {

Transaction::Transaction(Handle *db)
    : m_db(db)
{
    if (!db) {
        m_error = DbError::own(DbError::Kind::NotConnected, QStringLiteral("the database is not connected"));
        return;
    }
    if (db->inTransaction()) {
        m_error = DbError::own(DbError::Kind::Other,
                               QStringLiteral("a transaction was begun while another is open on the same connection"));
        qCritical("data::Transaction refused: %s", qPrintable(m_error.detail));
        return;
    }
    Statement begin(db, db->beginSql());
    if (!begin.run()) {
        m_error = begin.dbError();
        return;
    }
    m_open = true;
}

Transaction::Transaction(Connection &connection)
    : Transaction(connection.handle())
{
}

Transaction::~Transaction() { rollback(); }

bool Transaction::commit()
{
    if (!m_open) {
        if (!m_error.isError())
            m_error = DbError::own(DbError::Kind::Other, QStringLiteral("no transaction is open"));
        return false;
    }
    Statement commit(m_db, QStringLiteral("COMMIT"));
    if (!commit.run()) {
        m_error = commit.dbError();
        return false;
    }
    m_open = false;
    return true;
}

void Transaction::rollback()
{
    if (!m_open)
        return;
    m_open = false;
    // Some failures (a full disk, an I/O error) end the transaction in SQLite already.
    if (!m_db->inTransaction())
        return;
    // A rollback that fails leaves the engine to roll back when the connection closes; the
    // failure that led here is the one the caller reports.
    Statement rollback(m_db, QStringLiteral("ROLLBACK"));
    if (!rollback.run())
        qWarning("rollback failed: %s", qPrintable(rollback.error()));
}

} // namespace data
