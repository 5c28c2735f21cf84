#pragma once
// Puts a count's rows into 通用 through the scratch protocol (one transaction: a failure
// leaves the previous result) and reopens q_tongyong in the window's order.

#include "counting.h"

namespace data {
class TDm1;
}

namespace stats {

// numbered: texta = 1, 2, … in row order; otherwise texta stays empty.
bool writeResult(data::TDm1 &dm, const QVector<ResultRow> &rows, bool numbered, const QString &orderLine,
                 QString *error);

} // namespace stats
