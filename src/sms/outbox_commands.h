#pragma once
// What the reminder list does with the SMS outbox: "短信提醒" queues the listed reminders
// (all, or the chosen rows) and offers to send them; after the automatic reminder at login
// the clerk is offered to queue those not yet in the outbox.

#include <QVector>

class QWidget;

namespace sms {

// rows: ids of the reminder result's rows; empty: all of them. folder: as for the send window.
void queueReminders(QWidget *window, const QVector<qint64> &rows, const QString &folder = QString());
void offerToQueue(QWidget *window, const QString &folder = QString());

} // namespace sms
