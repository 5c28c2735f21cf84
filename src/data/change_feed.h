#pragma once
// The seat's news of what other seats change: rows added, changed and deleted in the club's
// tables, told as the other seat's transaction commits, so that open lists can follow them.
// A connection holds one feed; its datasets follow it (dataset.h). The feed listens from the
// first list a connection opens until the connection closes, on a connection of its own,
// and only where the engine has other seats (a server); on the file it stays silent.

#include "row_change.h"

#include <QObject>
#include <memory>

namespace data {

class Handle;
struct DbError;

class ChangeFeed : public QObject {
    Q_OBJECT
public:
    explicit ChangeFeed(QObject *parent = nullptr);
    ~ChangeFeed() override;

    // Starts listening on the handle's database unless it listens already or has tried since
    // the last stop(). A feed that cannot listen leaves the lists as they are read, and
    // says why on the log.
    void follow(Handle *handle);
    void stop();
    bool isListening() const { return m_listener != nullptr; }

signals:
    void changed(const data::RowChange &change);

private:
    std::unique_ptr<ChangeListener> m_listener;
    bool m_tried = false;
};

} // namespace data
