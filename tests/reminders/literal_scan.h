#pragma once
// The reminder scan walked member by member and item by item through the shared queries,
// one appended row per hit: the plain reading of how the scan is meant to behave, kept as
// the yardstick the set-based scan is checked against.

#include <QDate>
#include <QString>

namespace data {
class TDm1;
}

bool literalReminderScan(data::TDm1 &dm, const QString &itemText, const QString &personText, const QDate &today);
