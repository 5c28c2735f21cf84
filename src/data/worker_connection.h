#pragma once
// A second connection to the database the program's connection has open, for work that runs
// off the window's thread while the window keeps painting (a count written into 通用). It is
// set up as the program's connection is and waits for a busy database as long as that one
// does; it never creates a database. Its writes go through data::Transaction like any other.
// One thread uses it at a time.

#include "db_error.h"
#include "handle.h"

#include <memory>

namespace data {

class Connection;

class WorkerConnection {
public:
    // Made on the program connection's thread; then used on one other thread.
    explicit WorkerConnection(const Connection &program);
    ~WorkerConnection();
    WorkerConnection(const WorkerConnection &) = delete;
    WorkerConnection &operator=(const WorkerConnection &) = delete;

    bool ok() const { return m_handle != nullptr; }
    DbError error() const { return m_error; }
    Handle *handle() const { return m_handle.get(); }

private:
    const Connection &m_program;
    Handle *m_lender = nullptr;   // the program's connection that made this one
    std::unique_ptr<Handle> m_handle;
    DbError m_error;
};

} // namespace data
