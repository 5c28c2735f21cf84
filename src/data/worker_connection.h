#pragma once
// A second connection to the file the program's connection has open, for work that runs off
// the window's thread while the window keeps painting (a count written into 通用). It is set
// up as the program's connection is (setUpHandle) and waits for a busy file as long as that
// one does; it never creates a file. Its writes go through data::Transaction like any other.
// One thread uses it at a time.

#include "db_error.h"

struct sqlite3;

namespace data {

class Connection;

class WorkerConnection {
public:
    // Made on the program connection's thread; then used on one other thread.
    explicit WorkerConnection(const Connection &program);
    ~WorkerConnection();
    WorkerConnection(const WorkerConnection &) = delete;
    WorkerConnection &operator=(const WorkerConnection &) = delete;

    bool ok() const { return m_db != nullptr; }
    DbError error() const { return m_error; }
    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
    DbError m_error;
};

} // namespace data
