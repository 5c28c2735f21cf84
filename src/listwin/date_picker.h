#pragma once
// The date picker of the statistics ranges: always a date, changed with the calendar, the
// arrow keys or by typing. A click selects the part of the date under it (year, month or day)
// so that digits typed replace it, and a separator typed right after a part filled itself
// and moved on is taken as that move, so "2015-01-01" typed from the year gives that date.
// (A plain date edit put the cursor inside the part, refused every digit typed there, and
// skipped the month when the separator came after a full year.)

#include <QDateEdit>

namespace listwin {

class DatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit DatePicker(QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_movedOn = false;   // the last digit filled its part and moved to the next
};

} // namespace listwin
