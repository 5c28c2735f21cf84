#pragma once
// The one "删除" of a list's current row, for the list-window frame and the edit modes: asks
// "要删除当前记录吗? ", then deletes. A list whose delete must change more rows in the same
// transaction (the cash journal rebalances its month) gives its own delete.

#include <functional>

class QWidget;

namespace data {
class Dataset;
}

namespace listwin {

// Deletes the current row; false when nothing was deleted, the operator already told.
using RowDelete = std::function<bool()>;

// False when the operator said no or the delete failed. Without a RowDelete the row alone
// goes; a delete the database refuses leaves the row, and the operator is told why. A row
// another seat changed since it was read is deleted only when the operator, told who changed
// it and when, says so again.
bool deleteCurrentRow(QWidget *window, data::Dataset &dataset, const RowDelete &remove = {});

} // namespace listwin
