#pragma once
// The keys that must stay unique when several seats save at once: a check before saving
// (key_count.h) cannot see what another seat is saving at the same moment, so on the server
// the database holds them unique itself, and a save it refuses for one of them is told to the
// clerk as the check tells a duplicate. The file has one program at a time, which the check
// before saving serves.

#include "db_error.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace data {

struct UniqueKey {
    QString table;
    QStringList columns;    // the key; the last one is the field the clerk typed
    QString where;          // the rows it holds for (a key left empty is no key)
    QString index;          // the unique index's name

    QString field() const { return columns.last(); }
};

// Card and archive numbers among members, plates among customers of one kind (the vehicle
// import keeps a non-member per plate), service and complaint numbers, and the codes of every
// code tree. Cash entries are numbered by their row key.
const QVector<UniqueKey> &uniqueKeys();
// CREATE UNIQUE INDEX statements for them (the text of a partial index is the same on
// both engines).
QStringList uniqueKeyStatements();
// The field of the table whose unique key a failed write was refused for, or empty text
// when the failure is another one.
QString duplicateField(const DbError &error, const QString &table);

} // namespace data
