#include "date_box.h"

#include <QAction>
#include <QCalendarWidget>
#include <QStyle>

#include "data/sql_values.h"
#include "platform/services.h"

namespace listwin {

QDate parseDateText(const QString &text) { return data::typedDate(text); }

DateBox::DateBox(QWidget *parent)
    : QLineEdit(parent)
{
    setPlaceholderText(QStringLiteral("yyyy-mm-dd"));
    QAction *pick = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    pick->setObjectName(QStringLiteral("calendarButton"));
    pick->setToolTip(QStringLiteral("日历"));
    connect(pick, &QAction::triggered, this, &DateBox::showCalendar);
}

void DateBox::setDate(const QDate &date)
{
    setText(date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString());
    setCursorPosition(0);
}

void DateBox::showCalendar()
{
    if (isReadOnly() || !isEnabled())
        return;
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setObjectName(QStringLiteral("calendar"));
        connect(m_calendar, &QCalendarWidget::clicked, this, [this](QDate day) {
            // A pick from the calendar is typing: the save takes it like keys.
            setText(day.toString(QStringLiteral("yyyy-MM-dd")));
            m_calendar->hide();
            setFocus(Qt::PopupFocusReason);
        });
    }
    const QDate shown = date();
    m_calendar->setSelectedDate(shown.isValid() ? shown : platform::ui().today());
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

} // namespace listwin
