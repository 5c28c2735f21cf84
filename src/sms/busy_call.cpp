/*
 * Runs a blocking call on a worker thread while a local event loop keeps the disabled window
 * painting, then restores focus and returns the call's result.
 */
#include "busy_call.h"

#include "platform/wait_cursor.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <memory>

namespace sms {

int callWhileBusy(QWidget *window, const std::function<int()> &call)
{
    int result = 0;
    // QPointer turns null if the focused widget is deleted during the call, so focus is only given
    // back to a widget that still exists.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    window->setEnabled(false);
    {
        platform::WaitCursor wait;
        QEventLoop loop;
        const std::unique_ptr<QThread> worker(QThread::create([&result, &call] { result = call(); }));
        QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
        worker->start();
        loop.exec();
        // Waiting here ensures the unique_ptr never destroys a QThread that is still running.
        worker->wait();
    }
    window->setEnabled(true);
    if (focus)
        focus->setFocus();
    return result;
}

} // namespace sms
