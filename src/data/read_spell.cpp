/*
 * Records failed reads of a spell, reporting only its first failure and holding tries until
 * release(), and zeroes a connection's busy timeout while a spell fails, restoring it on
 * destruction.
 */
#include "read_spell.h"
#include "statement.h"

#include "handle.h"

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

QuickRetry::QuickRetry(Handle *db, const ReadSpell *spell)
{
    if (!db || !spell || !spell->failing())
        return;
    // The connection's own timeout, to put back afterwards.
    m_timeoutMs = db->busyTimeout();
    // With a negative timeout m_db stays null, so the connection is left alone and the destructor
    // restores nothing.
    if (m_timeoutMs < 0)
        return;
    m_db = db;
    db->setBusyTimeout(0);
}

QuickRetry::~QuickRetry()
{
    if (m_db)
        m_db->setBusyTimeout(m_timeoutMs);
}

} // namespace data
