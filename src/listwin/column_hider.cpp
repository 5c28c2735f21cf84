#include "column_hider.h"
#include "db_grid.h"

#include <QAction>
#include <QMenu>
#include <QStyle>
#include <QToolButton>

namespace listwin {

namespace {
constexpr const char *kColumnProperty = "gridColumn";
}

ColumnHider::ColumnHider(DbGrid *grid, QToolButton *showButton, QToolButton *hideButton, QObject *parent)
    : QObject(parent ? parent : grid)
    , m_grid(grid)
    , m_show(showButton)
    , m_hide(hideButton)
    , m_menu(new QMenu(showButton))
{
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    showButton->setToolTip(QStringLiteral("显示隐藏的列"));
    showButton->setMenu(m_menu);
    showButton->setPopupMode(QToolButton::MenuButtonPopup);
    showButton->setEnabled(false);
    hideButton->setToolTip(QStringLiteral("隐藏最右边的列"));
    // Small arrows: a hidden column comes back at the right, the rightmost one goes.
    for (QToolButton *b : {showButton, hideButton}) {
        b->setAccessibleName(b->toolTip());
        if (b->icon().isNull()) {
            b->setIcon(b->style()->standardIcon(b == showButton ? QStyle::SP_ArrowRight : QStyle::SP_ArrowLeft));
            b->setIconSize(QSize(12, 12));
        }
    }
    connect(showButton, &QToolButton::clicked, this, &ColumnHider::showLastHidden);
    connect(hideButton, &QToolButton::clicked, this, &ColumnHider::hideRightmost);
    connect(m_menu, &QMenu::triggered, this, &ColumnHider::showFromMenu);
}

QString ColumnHider::menuCaption(const QString &caption)
{
    QStringList levels = caption.split(QLatin1Char('|'));
    if (levels.size() > 2)
        levels = levels.mid(levels.size() - 2);
    return levels.join(QLatin1Char('\t'));
}

void ColumnHider::hideRightmost()
{
    const QVector<int> visible = m_grid->visibleColumns();
    if (visible.size() <= MinVisibleColumns)
        return;
    const int logical = visible.last();
    auto *item = new QAction(menuCaption(m_grid->column(logical).title()), m_menu);
    item->setProperty(kColumnProperty, logical);
    const QList<QAction *> items = m_menu->actions();
    m_menu->insertAction(items.isEmpty() ? nullptr : items.first(), item);
    m_grid->setColumnVisible(logical, false);
    if (m_show)
        m_show->setEnabled(true);
}

void ColumnHider::reveal(int logical)
{
    // The column comes back just after the visible ones.
    const QVector<int> visible = m_grid->visibleColumns();
    const QVector<int> order = m_grid->columnOrder();
    int place = visible.isEmpty() ? 0 : int(order.indexOf(visible.last())) + 1;
    if (order.indexOf(logical) < place)
        --place;
    m_grid->moveColumn(logical, place);
    m_grid->setColumnVisible(logical, true);
}

void ColumnHider::showFromMenu(QAction *item)
{
    if (!item || item->parent() != m_menu)
        return;
    const int logical = item->property(kColumnProperty).toInt();
    m_menu->removeAction(item);
    item->deleteLater();
    reveal(logical);
    updateShowButton();
}

int ColumnHider::columnAfterVisible() const
{
    // The first hidden column after the last visible one; a column hidden in the middle
    // (a layout file can leave one there) when none stands after them.
    int firstHidden = -1;
    int after = -1;
    for (int logical : m_grid->columnOrder()) {
        if (m_grid->isColumnVisible(logical)) {
            after = -1;
        } else {
            if (firstHidden < 0)
                firstHidden = logical;
            if (after < 0)
                after = logical;
        }
    }
    return after >= 0 ? after : firstHidden;
}

void ColumnHider::showLastHidden()
{
    // The top menu item is the column just after the visible ones; with the menu empty,
    // columns a layout file opened hidden come back this way too.
    const QList<QAction *> items = m_menu->actions();
    int logical = -1;
    if (!items.isEmpty()) {
        QAction *top = items.first();
        logical = top->property(kColumnProperty).toInt();
        m_menu->removeAction(top);
        top->deleteLater();
    } else {
        logical = columnAfterVisible();
    }
    if (logical >= 0)
        reveal(logical);
    updateShowButton();
    if (m_hide)
        m_hide->setEnabled(true);
}

void ColumnHider::updateShowButton()
{
    if (m_show)
        m_show->setEnabled(m_grid->visibleCount() < m_grid->columnCount());
}

} // namespace listwin
