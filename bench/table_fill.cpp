/*
 * Helpers that grow benchmark tables to target sizes and read single counts.
 */
#include "table_fill.h"
#include "must_work.h"

#include <QTextStream>

namespace bench {

qint64 scalar(data::Handle *db, const QString &sql, const QVariantList &values)
{
    data::Statement st(db, sql, values);
    // A statement that yields no row, or fails, gives -1, so a count of 0 stays distinct from an
    // error.
    return st.step() ? st.int64(0) : -1;
}

void addRows(data::Connection &connection, const QString &what, qint64 have, qint64 want, const QString &insertSql,
             const std::function<void(data::Statement &insert, qint64 i)> &bindRow)
{
    // Already at or above the target, nothing is written or printed.
    if (have >= want)
        return;
    QTextStream(stderr) << "adding " << (want - have) << ' ' << what << '\n';
    mustWork(connection.transaction(), connection);
    data::Statement insert(connection.handle(), insertSql);
    mustWork(insert.ok(), insert);
    // Row indices continue from have, so bindRow can derive unique keys from i. Every row goes
    // through the one prepared insert inside a single transaction.
    for (qint64 i = have; i < want; ++i) {
        insert.reset();
        bindRow(insert, i);
        mustWork(insert.run(), insert);
    }
    mustWork(connection.commit(), connection);
}

} // namespace bench
