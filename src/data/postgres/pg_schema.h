#pragma once
// The schema of data/schema.h in the server's words: the same tables, columns and indexes,
// with the server's own types (timestamp for dates, bigint for the row keys and for currency
// in ten-thousandths as in the file, yes/no as 0 and 1 as on the file), text compared without regard to
// case (citext) and ordered in pinyin by the ICU collation "PINYIN", and the schema version
// in a table of its own.

#include "data/connection.h"
#include "data/upgrade.h"

#include <QStringList>

namespace data::postgres {

// Every statement that makes the schema in an empty database, in order; without the history's
// triggers for rows copied in that had their history already (they come after the copy).
QStringList schemaStatements(bool withHistory = true);
// After rows were written with their keys (delivered content, a migration): each table's
// key sequence continues after its largest key.
QStringList keySequenceStatements();
// The steps that take a server database of version `from` to the current one; empty when
// there are none (every server database so far was made at the current version).
QVector<UpgradeStatement> serverUpgradeSteps(int from);
// The tables of this system and their version in an open server database.
FileCheck checkSchema(Handle *db);
// True when the database holds no table of its own (it may take a new schema).
bool isEmptyDatabase(Handle *db, QString *error);

} // namespace data::postgres
