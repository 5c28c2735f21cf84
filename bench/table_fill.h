#pragma once
// Filling the benchmark's tables to the sizes its operations are timed at.

#include <QString>
#include <QVariantList>

#include <functional>

namespace data {
class Handle;
}

namespace data {
class Connection;
class Statement;
}

namespace bench {

// The first column of the first row (a count), -1 when there is none.
qint64 scalar(data::Handle *db, const QString &sql, const QVariantList &values = {});

// Adds rows until a table holds `want`, `have` being there already: the insert prepared once,
// bindRow binding the values of row i (have <= i < want), all in one transaction. Says how
// many rows of what it adds.
void addRows(data::Connection &connection, const QString &what, qint64 have, qint64 want, const QString &insertSql,
             const std::function<void(data::Statement &insert, qint64 i)> &bindRow);

} // namespace bench
