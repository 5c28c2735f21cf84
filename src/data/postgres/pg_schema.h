#pragma once
// The schema of data/schema.h in the server's words: the same tables, columns and indexes,
// with the server's own types (timestamp for dates, bigint for the row keys and for currency
// in ten-thousandths as in the file, yes/no as 0 and 1 as on the file), text compared without regard to
// case (citext) and ordered in pinyin by the ICU collation "PINYIN", and the schema version
// in a table of its own.

#include "data/connection.h"

#include <QStringList>

namespace data::postgres {

// Every statement that makes the schema in an empty database, in order.
QStringList schemaStatements();
// After rows were written with their keys (delivered content, a migration): each table's
// key sequence continues after its largest key.
QStringList keySequenceStatements();
// The tables of this system and their version in an open server database.
FileCheck checkSchema(Handle *db);
// The statements that take a server database of an older version to the current one (the
// version mark included), or none when there is no way up from it.
QStringList upgradeStatements(int from);
// True when the database holds no table of its own (it may take a new schema).
bool isEmptyDatabase(Handle *db, QString *error);

} // namespace data::postgres
