#include "when_shown.h"

#include <QEvent>
#include <QWidget>

namespace listwin {

namespace {

class ShowHook : public QObject {
public:
    ShowHook(QWidget *window, std::function<void()> work, ShowTimes times)
        : QObject(window)
        , m_window(window)
        , m_work(std::move(work))
        , m_times(times)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show && !event->spontaneous()) {
            if (m_times == ShowTimes::First)
                m_window->removeEventFilter(this);
            m_work();
        }
        return false;
    }

private:
    QWidget *m_window;   // the parent: the hook goes with it
    std::function<void()> m_work;
    ShowTimes m_times;
};

} // namespace

void whenShown(QWidget *window, std::function<void()> work, ShowTimes times)
{
    if (window && work)
        new ShowHook(window, std::move(work), times);
}

} // namespace listwin
