#pragma once
// The member list's grid as data: its columns with their stacked titles and footers, and
// the rule that draws a customer whose level has run out in red.

#include "listwin/grid_column.h"

#include <QDate>
#include <QVariant>
#include <QVector>

namespace customers {

// The 65 columns of the member list, left to right.
QVector<listwin::GridColumn> memberListColumns();

// A level has run out when its end date is set and lies on or before today.
bool levelRunOut(const QVariant &levelEnd, const QDate &today);

} // namespace customers
