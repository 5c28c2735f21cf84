/*
 * Wraps the handle's change listener. follow() makes one attempt per stop() cycle and re-emits
 * each RowChange as changed(); stop() drops the listener so the next follow() tries again.
 */
#include "change_feed.h"
#include "db_error.h"
#include "handle.h"

namespace data {

ChangeFeed::ChangeFeed(QObject *parent)
    : QObject(parent)
{
}

ChangeFeed::~ChangeFeed() = default;

void ChangeFeed::follow(Handle *handle)
{
    if (m_tried || !handle)
        return;
    m_tried = true;
    DbError error;
    m_listener = handle->listenForChanges([this](const RowChange &change) { emit changed(change); }, &error);
    if (!m_listener && error.isError())
        qWarning("other seats' changes will not be shown: %s", qPrintable(error.detail));
}

void ChangeFeed::stop()
{
    m_listener.reset();
    m_tried = false;
}

} // namespace data
