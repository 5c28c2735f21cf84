#pragma once
// A call that may wait on the network runs on a worker thread while the window keeps
// painting: the window is disabled (so nothing can start a second call) and shows the wait
// cursor until the call returns. The caller still sees one call at a time, in order.

#include <functional>

class QWidget;

namespace sms {

int callWhileBusy(QWidget *window, const std::function<int()> &call);

} // namespace sms
