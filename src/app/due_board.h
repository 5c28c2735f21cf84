#pragma once
// The due board over the main window's picture: for each reminder item the number of dates
// coming due today, this week and this month, each a button that opens the reminder list
// scanned for that item. Shown when [MainWindow] DueBoard=true in the settings (off unless
// set: counting reads every active member, which a club with a large file may not want at
// each login); counted after each login and on "刷新".

#include "reminders/due_counts.h"

#include <QFrame>
#include <functional>

class QGridLayout;
class QToolButton;

namespace app {

class DueBoard : public QFrame {
    Q_OBJECT
public:
    explicit DueBoard(QWidget *parent = nullptr);

    // Whether the settings ask for the board.
    static bool wanted();

    // Opens the reminder list on an item (the main window gates it by the operator's flag).
    std::function<void(const QString &item)> openItem;

    // Counts again and shows the figures; false (the board emptied, the reason reported) on
    // a failure of the database.
    bool refresh();
    // The button of an item's figure: column 0 today, 1 this week, 2 this month.
    QToolButton *figure(const QString &item, int column) const;
    const QVector<reminders::DueCount> &counts() const { return m_counts; }

private:
    void clearRows();

    QGridLayout *m_grid;
    QVector<reminders::DueCount> m_counts;
    QList<QWidget *> m_rowWidgets;
};

} // namespace app
