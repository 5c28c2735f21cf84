#pragma once
// The wait cursor while a window waits for the database, given back however the work ends:
//
//     {
//         listwin::WaitCursor wait;
//         ok = q.open();
//     }
//     if (!ok) ...   // messages after the cursor is back

#include <QGuiApplication>

namespace listwin {

class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace listwin
