#include "date_picker.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace listwin {

DatePicker::DatePicker(QWidget *parent)
    : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    lineEdit()->installEventFilter(this);
}

bool DatePicker::eventFilter(QObject *watched, QEvent *event)
{
    // The text box under the mouse has placed its cursor by the release, and with it the
    // picker's current part.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        const bool handled = QDateEdit::eventFilter(watched, event);
        m_movedOn = false;
        setSelectedSection(currentSection());
        return handled;
    }
    return QDateEdit::eventFilter(watched, event);
}

void DatePicker::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    const bool separator = text == QLatin1String("-") || text == QLatin1String("/") || text == QLatin1String(".");
    if (separator && m_movedOn) {
        m_movedOn = false;
        event->accept();
        return;
    }
    const Section before = currentSection();
    QDateEdit::keyPressEvent(event);
    m_movedOn = text.size() == 1 && text.at(0).isDigit() && currentSection() != before;
}

} // namespace listwin
