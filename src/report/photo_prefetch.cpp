#include "photo_prefetch.h"

#include "item_painter.h"

namespace report {

PhotoPrefetch::PhotoPrefetch(QVector<Request> requests, int ahead)
    : m_requests(std::move(requests))
    , m_images(m_requests.size())
    , m_ahead(std::max(1, ahead))
    , m_thread([this] { run(); })
{
}

PhotoPrefetch::~PhotoPrefetch()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void PhotoPrefetch::run()
{
    for (int i = 0; i < m_requests.size(); ++i) {
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return m_stop || i < m_taken + m_ahead; });
            if (m_stop)
                return;
        }
        QImage image = loadPicture(m_requests[i].path, m_requests[i].boxMm);
        {
            std::lock_guard lock(m_mutex);
            m_images[i] = std::move(image);
            m_done = i + 1;
        }
        m_changed.notify_all();
    }
}

QImage PhotoPrefetch::take(int i)
{
    if (i < 0 || i >= m_requests.size())
        return {};
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return i < m_done; });
    QImage image = std::move(m_images[i]);
    m_images[i] = QImage();
    m_taken = std::max(m_taken, i + 1);
    lock.unlock();
    m_changed.notify_all();
    return image;
}

} // namespace report
