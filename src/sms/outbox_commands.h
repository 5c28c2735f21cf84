#pragma once
// What the reminder list does with the SMS outbox: "短信提醒" queues the listed reminders
// (all, or the chosen rows) and offers to send them; after the automatic reminder at login
// the clerk is offered to queue those of the list not yet in the outbox.

#include <QVector>

class QWidget;

namespace sms {

// rows: ids of the reminder result's rows; empty: all of them. folder: as for the send window.
void queueReminders(QWidget *window, const QVector<qint64> &rows, const QString &folder = QString());
// listed: the rows of the reminder list.
void offerToQueue(QWidget *window, int listed, const QString &folder = QString());

} // namespace sms
