#pragma once
// The two small tool buttons above a grid: ToolButton2 "隐藏最右边的列" hides the rightmost
// visible column (at least five always stay visible) and lists it at the top of PopupMenu1,
// the drop-down menu of ToolButton1 "显示隐藏的列". A menu item shows its column again;
// ToolButton1 itself shows the most recently hidden one, and once the menu is empty the
// columns a layout file opened hidden.

#include <QObject>
#include <QPointer>

class QAction;
class QMenu;
class QToolButton;

namespace listwin {

class DbGrid;

class ColumnHider : public QObject {
    Q_OBJECT
public:
    static constexpr int MinVisibleColumns = 5;

    // Sets up the buttons (hints, menu, ToolButton1 disabled) and connects their clicks.
    ColumnHider(DbGrid *grid, QToolButton *showButton, QToolButton *hideButton, QObject *parent = nullptr);

    QMenu *menu() const { return m_menu; }

    // The menu caption of a column: its last two title levels, the "|" between them a tab.
    static QString menuCaption(const QString &caption);

    // ToolButton2Click
    void hideRightmost();
    // ToolButton1Click
    void showLastHidden();
    // A click on a drop-down menu item.
    void showFromMenu(QAction *item);

private:
    void reveal(int logical);
    int columnAfterVisible() const;
    // ToolButton1 stays enabled while any column is hidden.
    void updateShowButton();

    DbGrid *m_grid;
    QPointer<QToolButton> m_show;
    QPointer<QToolButton> m_hide;
    QMenu *m_menu;
};

} // namespace listwin
