#pragma once
// The member and non-member lists' grids as data: its columns with their stacked titles and footers, and
// the rule that draws a customer whose level has run out in red.

#include "listwin/grid_column.h"

#include <QDate>
#include <QVariant>
#include <QVector>

namespace customers {

// The 65 columns of the member list, left to right.
QVector<listwin::GridColumn> memberListColumns();
// The 59 columns of the non-member list, left to right; the first 33 are also the columns of
// the vehicle file it imports.
QVector<listwin::GridColumn> nonMemberListColumns();

// A level has run out when its end date is set and lies on or before today.
bool levelRunOut(const QVariant &levelEnd, const QDate &today);

} // namespace customers
