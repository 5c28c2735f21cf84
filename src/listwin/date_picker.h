#pragma once
// The date picker of the statistics ranges: always a date, changed with the calendar, the
// arrow keys or by typing ("2015-01-01", "2015/1/1", "20150101" from the year; a click
// selects the part typed over).

#include "part_typing.h"

#include <QDateEdit>

namespace listwin {

class DatePicker : public PartTyping<QDateEdit> {
    Q_OBJECT
public:
    explicit DatePicker(QWidget *parent = nullptr);
};

} // namespace listwin
