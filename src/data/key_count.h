#pragma once
// "Is this key taken": how many rows other than the one being saved hold a value. One
// statement for every save check (the frame's key field, the customer's card, archive
// number and plate); the value is bound, so any character typed is just text.

#include "db_error.h"

#include <QString>
#include <optional>

namespace data {

class Connection;

// Exact compares with the field's own collation (text is case-blind); Contains finds the
// value inside the field (a plate inside another plate), a typed % or _ being itself.
enum class KeyMatch { Exact, Contains };

// Rows of the table whose field holds the value, leaving out the row whose id is ownKey
// (-1 while adding: every row counts). Nothing, with the failure in error, when the
// look-up fails.
std::optional<int> countOthers(Connection &db, const QString &table, const QString &field, const QString &value,
                               KeyMatch match, qint64 ownKey, DbError *error);

} // namespace data
