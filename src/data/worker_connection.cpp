#include "worker_connection.h"
#include "connection.h"

namespace data {

WorkerConnection::WorkerConnection(const Connection &program)
{
    if (!program.handle()) {
        m_error = DbError::own(DbError::Kind::NotConnected, QStringLiteral("the database is not connected"));
        return;
    }
    m_handle = program.handle()->openAnother(&m_error);
}

WorkerConnection::~WorkerConnection() = default;

} // namespace data
