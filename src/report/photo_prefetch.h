#pragma once
// Reads the photos of a report on a second thread while the pages are painted, a few pages
// ahead of the painter: decoding a thousand camera JPEGs would otherwise double the time a
// thousand archive sheets take.

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QVector>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace report {

class PhotoPrefetch {
public:
    struct Request {
        QString path;       // empty: no photo
        QSizeF boxMm;
    };
    // Requests are served in order; the reader stays at most `ahead` requests in front.
    explicit PhotoPrefetch(QVector<Request> requests, int ahead = 16);
    ~PhotoPrefetch();
    PhotoPrefetch(const PhotoPrefetch &) = delete;
    PhotoPrefetch &operator=(const PhotoPrefetch &) = delete;

    // The picture of request i (waits for it); each request is taken once, in order.
    QImage take(int i);

private:
    void run();

    QVector<Request> m_requests;
    QVector<QImage> m_images;
    int m_ahead;
    int m_done = 0;         // requests read so far
    int m_taken = 0;        // requests handed out so far
    bool m_stop = false;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread m_thread;
};

} // namespace report
