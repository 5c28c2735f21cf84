#pragma once
// The date box of every editor: a text box a clerk types a date into with the keyboard alone
// ("2020-01-02", "2020-1-2", "20200102", also with "/" or "."), over an old date or from
// empty, with a calendar behind its button. An empty box is an empty field; deleting the
// text clears it. The wheel and the arrow keys never change it, Tab always leaves it, and
// text that is not a date stays as typed until the save refuses it with the field's message.

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;

namespace listwin {

// A typed date; invalid for empty text and for text that is no date.
QDate parseDateText(const QString &text);

class DateBox : public QLineEdit {
    Q_OBJECT
public:
    explicit DateBox(QWidget *parent = nullptr);

    // The date shown; invalid when the box is empty or holds no readable date.
    QDate date() const { return parseDateText(text()); }
    // An invalid date empties the box.
    void setDate(const QDate &date);
    bool isBlank() const { return text().trimmed().isEmpty(); }
    // Empty, or a readable date.
    bool isAcceptable() const { return isBlank() || date().isValid(); }

    // Opens the calendar under the box (its button does the same); not while read-only.
    void showCalendar();
    QCalendarWidget *calendar() const { return m_calendar; }

private:
    QCalendarWidget *m_calendar = nullptr;
};

} // namespace listwin
