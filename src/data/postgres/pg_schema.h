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

// The scratch runs' table (通用) is one per seat on the server: a seat is a program's
// connections, named by the setting kSeatSetting of each; the rows of every seat are kept in
// kSeatScratchTable, and the scratch table's name is a view of the seat's own.
inline constexpr char kSeatSetting[] = "rotaf.seat";
inline constexpr char kSeatScratchTable[] = "rotaf_scratch";
bool isSeatScratch(const QString &table);

// Texts that differ only in case compare equal as citext; the file's collation tells them
// apart, lower case first. This expression of a text column orders them so: the text itself,
// case and all, in the pinyin collation. A list's ordering term (PgHandle::orderTerm) and the
// index that serves it write it alike, so that the index gives the order.
QString caseOrder(const QString &column);

// Every statement that makes the schema in an empty database, in order: the tables (and
// what their columns need), their indexes, the triggers, the version.
QStringList schemaStatements();
QStringList tableStatements();
QStringList indexStatements();
// The server's own indexes beside the file's (among indexStatements()): those the counts read.
QStringList countIndexStatements();
// The triggers, made once the rows are in (a move copies its rows before them).
QStringList triggerStatements();
QString versionStatement();
// After rows were written with their keys (delivered content, a migration): each table's
// key sequence continues after its largest key.
QStringList keySequenceStatements();
// The steps that take a server database of version `from` to the current one; empty when
// there are none (the server's schema began at the history's version).
QVector<UpgradeStatement> serverUpgradeSteps(int from);
// The tables of this system and their version in an open server database.
FileCheck checkSchema(Handle *db);
// True when the database holds no table of its own (it may take a new schema).
bool isEmptyDatabase(Handle *db, QString *error);

} // namespace data::postgres
