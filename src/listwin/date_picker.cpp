#include "date_picker.h"

namespace listwin {

DatePicker::DatePicker(QWidget *parent)
    : PartTyping<QDateEdit>(parent, QStringLiteral("-/."))
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
}

} // namespace listwin
