#pragma once
// The logins this client holds: the integer login handle stands for the gateway's session
// token and the way to reach the gateway (address, proxy, timeouts) chosen at login.

#include "gateway_transport.h"

#include <QByteArray>

#include <map>
#include <mutex>
#include <optional>

namespace zq {

struct Session {
    Endpoint endpoint;
    QByteArray token;
};

class SessionTable {
public:
    // A new handle, never 0 and never one still in use.
    int add(Session session);
    std::optional<Session> find(int handle) const;
    std::optional<Session> take(int handle);

private:
    mutable std::mutex m_mutex;
    std::map<int, Session> m_sessions;
    int m_last = 0;
};

SessionTable &sessions();

} // namespace zq
