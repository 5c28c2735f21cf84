#pragma once
// Creates a new database file with the delivered content: the one organisation row, a
// first operator holding every permission with an empty password, and the ten reminder
// rows in the order the reminder scan binds them.

#include <QString>
#include <QStringList>

namespace data {

// The reminder items in the order of the customer date fields they stand for.
const QStringList &deliveredReminderItems();
// The delivered wording of each item's reminder message, in the same order, with the
// placeholders of sms/message_template.h.
const QStringList &deliveredMessageTemplates();

// Refuses to overwrite an existing file. The file appears complete or not at all.
bool createDatabase(const QString &path, QString *error = nullptr);
// Makes the same database in an empty database of a server (libpq's connection text), in
// one transaction: a failure leaves it empty.
bool createServerDatabase(const QString &conninfo, bool allowUnencrypted, QString *error = nullptr);

} // namespace data
