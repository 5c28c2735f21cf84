#pragma once
// One transaction on a connection, held by a scope: begun when it is made, written only by
// commit(), rolled back when the scope ends without one (an early return, a failed step, an
// exception), so no path can leave half of a bulk write behind or the file locked.
//
// On the file it begins IMMEDIATE: the write lock is taken at the start, so another program
// writing is met (and waited for) before the first change rather than half way.
//
// Transactions do not nest. One begun while its connection already has a transaction open
// is refused (ok() false, and a warning in the log naming the mistake), and leaves the open
// one as it was for its owner to finish: work that quietly joined another's transaction
// would be committed or rolled back by code that does not know about it.

#include "db_error.h"

namespace data {
class Handle;
}

namespace data {

class Connection;

class Transaction {
public:
    explicit Transaction(Handle *db);
    explicit Transaction(Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Begun and not yet ended; false when the begin failed or was refused (error() says why).
    bool ok() const { return m_open; }
    DbError error() const { return m_error; }

    // Writes the transaction. A commit that fails (a reader still in the file, a full disk)
    // keeps it open, to be rolled back when the scope ends; false with error().
    [[nodiscard]] bool commit();

private:
    void rollback();

    Handle *m_db;
    bool m_open = false;
    DbError m_error;
};

} // namespace data
