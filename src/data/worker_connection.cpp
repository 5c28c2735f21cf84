#include "worker_connection.h"
#include "connection.h"

namespace data {

WorkerConnection::WorkerConnection(const Connection &program)
    : m_program(program)
    , m_lender(program.handle())
{
    if (!program.handle()) {
        m_error = DbError::own(DbError::Kind::NotConnected, QStringLiteral("the database is not connected"));
        return;
    }
    m_handle = program.handle()->openAnother(&m_error);
}

WorkerConnection::~WorkerConnection()
{
    // Given back only to the connection that made it: the program may have opened another
    // database since.
    if (m_handle && m_program.handle() == m_lender && !m_handle->inTransaction())
        m_lender->takeBack(std::move(m_handle));
}

} // namespace data
