#include "time_box.h"

namespace listwin {

TimeBox::TimeBox(QWidget *parent)
    : PartTyping<QTimeEdit>(parent, QStringLiteral(":："))
{
    setDisplayFormat(QStringLiteral("HH:mm:ss"));
}

} // namespace listwin
