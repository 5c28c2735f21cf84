#pragma once
// The footer sums of a list: every row of the dataset's query added up per column, by the
// database itself for a keyset list (no page is fetched for it), by walking the rows for a
// result held whole. Money comes back as exact integers of ten-thousandths.

#include "db_error.h"

#include <QStringList>
#include <QVariant>
#include <QVector>

namespace data {

class Dataset;

struct ColumnSums {
    QVector<QVariant> values;   // per field: qint64, or double where a value was a real number
    DbError error;              // set when the sums could not be had; values are then empty
    bool ok() const { return !error.isError(); }
};

ColumnSums sumColumns(const Dataset &dataset, const QStringList &fields);

} // namespace data
