#include "read_spell.h"
#include "statement.h"

#include <sqlite3.h>

namespace data {

void ReadSpell::failed(const DbError &error)
{
    if (!m_held && m_hold) {
        m_held = true;
        m_hold();
    }
    if (m_failing)
        return;
    m_failing = true;
    m_last = error;
    if (m_report && !m_quiet)
        m_report(error);
}

QuickRetry::QuickRetry(sqlite3 *db, const ReadSpell *spell)
{
    if (!db || !spell || !spell->failing())
        return;
    // The connection's own timeout, to put back afterwards.
    Statement timeout(db, QStringLiteral("PRAGMA busy_timeout"));
    if (!timeout.step())
        return;
    m_timeoutMs = int(timeout.int64(0));
    m_db = db;
    sqlite3_busy_timeout(db, 0);
}

QuickRetry::~QuickRetry()
{
    if (m_db)
        sqlite3_busy_timeout(m_db, m_timeoutMs);
}

} // namespace data
