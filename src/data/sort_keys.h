#pragma once
// Sort keys the program keeps beside a text column, so that an index serves an ordering by
// that column in the order of collation.h (the customer list opens ordered by name).
//
// The key column "<field>_排序" holds pinyin_key(<field>), a BLOB that a stock sqlite3 sorts
// bytewise in the same order. A key is NULL until made: a trigger (plain SQL, so any tool
// that changes the text fires it) clears the key when the text changes, rows inserted by
// anyone start without one, and the program makes the missing keys before it orders by the
// column. Keys made under other collation rules (a newer ICU) are cleared when the database
// is opened and made again when needed.

#include "schema.h"

#include <QString>
#include <QStringList>

namespace data {
class Handle;
}

namespace data::sortkeys {

QString columnFor(const QString &field);
// Column definition, index and trigger of a field's key.
QString columnSql(const QString &field);
QString indexSql(const TableDef &table, const QString &field);
QString triggerSql(const TableDef &table, const QString &field);

// Makes the keys the table lacks for the field; false when it cannot (a read-only file),
// in which case the caller orders through the collation instead.
bool makeMissing(Handle *db, const TableDef &table, const QString &field);

// Compares the rules the stored keys were made under with the program's; when they differ
// the keys are cleared and the rules noted. False only on a failed write.
bool checkRules(Handle *db, QString *error = nullptr);

} // namespace data::sortkeys
