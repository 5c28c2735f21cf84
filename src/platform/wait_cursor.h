#pragma once
// The wait cursor while a window waits (for the database, a printer, a peer), given back however
// the work ends:
//
//     {
//         platform::WaitCursor wait;
//         ok = q.open();
//     }
//     if (!ok) ...   // messages after the cursor is back

#include <QCursor>
#include <QGuiApplication>

namespace platform {

class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace platform
