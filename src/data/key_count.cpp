/*
 * Counts the rows of a table whose field matches a value, leaving out the row whose key equals
 * ownKey, so a save can tell whether another row already holds the value. It runs one count(*)
 * statement with the value and the key bound.
 */
#include "key_count.h"

#include "condition_builder.h"
#include "connection.h"
#include "schema.h"
#include "statement.h"

namespace data {

std::optional<int> countOthers(Connection &db, const QString &table, const QString &field, const QString &value,
                               KeyMatch match, qint64 ownKey, DbError *error)
{
    const QString name = ConditionBuilder::quoteName(field);
    // The backslash is the LIKE escape that escapeLike's output relies on.
    const QString test = match == KeyMatch::Exact ? name + QStringLiteral(" = ?") : name + QStringLiteral(" like ? escape '\\'");
    // The row key is id, or what the schema names (现金日记帐's 编号).
    const TableDef *def = findTable(table);
    // An unknown table falls back to id as its key column.
    const QString rowKey = ConditionBuilder::quoteName(def ? def->keyField : QStringLiteral("id"));
    Statement st(db.handle(), QStringLiteral("select count(*) from %1 where %2 and %3 <> ?")
                                  .arg(ConditionBuilder::quoteName(table), test, rowKey));
    // Contains wraps the escaped value in %, so A1 is bound as %A1%.
    st.bind(1, match == KeyMatch::Exact ? value : QLatin1Char('%') + ConditionBuilder::escapeLike(value) + QLatin1Char('%'));
    st.bind(2, ownKey);
    // A count always yields one row, so no row means the look-up failed.
    if (!st.step()) {
        if (error)
            *error = st.dbError();
        return std::nullopt;
    }
    return int(st.int64(0));
}

} // namespace data
