#pragma once
// "选中" of a picker window: hand the current row's value to the opener's record. Some
// fields take one value (a new pick replaces the old), others collect picks separated by ";".

#include <QString>

namespace data {
class Dataset;
}

namespace listwin {

enum class PickMode { Replace, Append };

// "a" + "b" -> "a;b"; an empty existing text gives just the pick.
QString joinPick(const QString &existing, const QString &picked);

// Puts the record into edit and writes the pick into the field; the record is saved or
// discarded by the opener's own "存盘"/"取消". False when the record cannot be edited.
bool pickInto(data::Dataset &record, const QString &field, const QString &picked, PickMode mode);

} // namespace listwin
