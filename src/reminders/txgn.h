#pragma once
// The reminder list: the rows of the last reminder scan in 通用 (through q_tongyong), the
// scan itself ("提醒") over all items or one, for every person in charge or one, and the
// member's record on a double-click. Dates already past show red, dates more than ten days
// ahead blue.

#include "listwin/list_window.h"

#include <QColor>
#include <QDate>

class QComboBox;

namespace reminders {

// The text colour of a row by its date; invalid: the grid's own colour.
QColor reminderRowColour(const QDate &date, const QDate &today);

class TForm_txgn : public listwin::ListWindow {
    Q_OBJECT
public:
    explicit TForm_txgn(QWidget *owner = nullptr);

    QComboBox *ComboBox1;       // 提醒项目
    QComboBox *ComboBox2;       // 责任人

    // The item labels in stored order / the staff names, as the openers fill them, each
    // list headed by 全部 (no restriction, as no choice is).
    bool fillItems();
    bool fillPersons();

    void bitbtn_txClick();
    // "短信提醒": the listed reminders into the SMS outbox, the chosen rows or all of them.
    void bitbtn_smsClick();
    // "导出日历": the listed due dates and birthdays as an iCalendar file.
    void bitbtn_icsClick();
    // The reminder result's rows chosen in the grid (通用 ids).
    QVector<qint64> chosenRows() const;
    // Where the send window finds sms.ini and the gateway library; empty: the program's
    // library folder.
    void setSmsFolder(const QString &folder) { m_smsFolder = folder; }

private:
    QString m_smsFolder;
};

// The command "提醒功能": the window with both lists filled and an empty list of rows.
void runReminderList(QWidget *owner);
// The window scanned for one item (the due board's figures), every person in charge; the
// item chosen in its list, so that the clerk can scan again for others.
void runReminderListOn(QWidget *owner, const QString &item);
// The reminder after login: a scan of every item for every person in charge; the window
// is shown only when something is due, and afterwards the clerk is offered to queue the
// reminders not yet in the SMS outbox.
void runAutomaticReminder(QWidget *owner);

} // namespace reminders
