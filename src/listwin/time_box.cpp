#include "time_box.h"

#include <QKeyEvent>

namespace listwin {

TimeBox::TimeBox(QWidget *parent)
    : QTimeEdit(parent)
{
    setDisplayFormat(QStringLiteral("HH:mm:ss"));
}

void TimeBox::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    const bool separator = text == QStringLiteral(":") || text == QStringLiteral("：");
    if (separator && m_moved) {
        m_moved = false;
        event->accept();
        return;
    }
    const int before = currentSectionIndex();
    QTimeEdit::keyPressEvent(event);
    m_moved = !text.isEmpty() && text.at(0).isDigit() && currentSectionIndex() != before;
}

void TimeBox::focusInEvent(QFocusEvent *event)
{
    m_moved = false;
    QTimeEdit::focusInEvent(event);
}

} // namespace listwin
