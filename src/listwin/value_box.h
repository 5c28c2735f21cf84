#pragma once
// The editable drop-downs of entry panels and search windows: what the operator types is the
// value; the list offers what is already known, up to 30 rows at a time. A long list (every
// customer's plate) comes from a data::ValueList, which reads from the database only as the
// list is scrolled or the typing is completed, so the box is ready at once.

#include <QStringList>

class QComboBox;

namespace data {
class ValueList;
}

namespace listwin {

// Makes the box an editable drop-down showing the values, with its text left empty.
void offerValues(QComboBox *box, const QStringList &values);
// The same over a list read as needed; the box takes the list (it becomes its model). The
// first screen of rows is read now, so the list opens without waiting.
void offerValues(QComboBox *box, data::ValueList *values);

} // namespace listwin
