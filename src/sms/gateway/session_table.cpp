/*
 * Keeps logins in a mutex-guarded map from handle to Session, shared across the process through
 * sessions(); find copies a session out, take removes it.
 */
#include "session_table.h"

#include <limits>

namespace zq {

int SessionTable::add(Session session)
{
    const std::lock_guard lock(m_mutex);
    do {
        // Handles count up from 1 and wrap from INT_MAX back to 1, skipping any still in the map,
        // so 0 is never handed out.
        m_last = m_last == std::numeric_limits<int>::max() ? 1 : m_last + 1;
    } while (m_sessions.count(m_last) != 0);
    m_sessions.emplace(m_last, std::move(session));
    return m_last;
}

std::optional<Session> SessionTable::find(int handle) const
{
    const std::lock_guard lock(m_mutex);
    const auto it = m_sessions.find(handle);
    if (it == m_sessions.end())
        return std::nullopt;
    return it->second;
}

std::optional<Session> SessionTable::take(int handle)
{
    const std::lock_guard lock(m_mutex);
    const auto it = m_sessions.find(handle);
    if (it == m_sessions.end())
        return std::nullopt;
    Session session = std::move(it->second);
    m_sessions.erase(it);
    return session;
}

SessionTable &sessions()
{
    static SessionTable table;
    return table;
}

} // namespace zq
