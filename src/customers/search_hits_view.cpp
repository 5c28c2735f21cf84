/*
 * Paints each hit row once into a pixmap and reuses it. drawRow keys a row by its texts, style
 * state, selected columns, current column and focus. It paints a missing picture through the tree
 * view, caches it at a size-based cost, and blits it. A layout snapshot compared at every row, and
 * changeEvent, empty the cache when all pictures would be stale.
 */
#include "search_hits_view.h"
#include "search_hits_delegate.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>

namespace customers {

namespace {

// In kilobytes: the rows of a dozen keystrokes' lists at the usual width.
constexpr int kKeptKilobytes = 8 * 1024;

} // namespace

SearchHitsView::SearchHitsView(QWidget *parent)
    : QTreeView(parent)
{
    // Costs are counted in kilobytes, so about 8 MB of pictures are kept; QCache drops the least
    // recently used beyond that.
    m_painted.setMaxCost(kKeptKilobytes);
}

void SearchHitsView::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
        m_painted.clear();
        break;
    default:
        break;
    }
    QTreeView::changeEvent(event);
}

void SearchHitsView::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *hits = qobject_cast<const SearchHitsModel *>(model());
    const QBrush background = viewport()->palette().brush(viewport()->backgroundRole());
    if (!hits || !qobject_cast<const SearchHitsDelegate *>(itemDelegate()) || viewport()->underMouse()
        || background.style() != Qt::SolidPattern || !background.isOpaque() || option.rect.isEmpty()
        || index.row() >= hits->rowCount()) {
        QTreeView::drawRow(painter, option, index);
        return;
    }
    const qreal ratio = painter->device()->devicePixelRatio();
    // The ratio is kept times a thousand, so a ratio of 1.25 fits the int array as 1250.
    Layout layout{viewport()->width(), option.rect.height(), qRound(ratio * 1000)};
    for (int c = 0; c < SearchHitsModel::kColumns; ++c) {
        layout[3 + 2 * c] = header()->sectionViewportPosition(c);
        // A hidden column's width is -1, which no shown width can equal.
        layout[4 + 2 * c] = header()->isSectionHidden(c) ? -1 : header()->sectionSize(c);
    }
    if (layout != m_layout) {
        m_painted.clear();
        m_layout = layout;
    }
    const int row = index.row();
    // Bit c is set for each selected column; bit 16 marks an odd row under alternating colours,
    // whose background differs even when its texts are the same.
    int chosen = 0;
    for (int c = 0; c < SearchHitsModel::kColumns; ++c)
        if (selectionModel() && selectionModel()->isSelected(hits->index(row, c)))
            chosen |= 1 << c;
    const QModelIndex current = currentIndex();
    const RowKey key{hits->rowAt(row),
                     {int(option.state), chosen | (alternatingRowColors() && (row & 1) ? 1 << 16 : 0),
                      current.row() == row ? current.column() : -1, hasFocus() || viewport()->hasFocus()}};
    const QPixmap *kept = m_painted.object(key);
    if (!kept) {
        // The row as the tree view paints it, on the viewport's own background.
        auto *picture = new QPixmap(QSize(layout[0], option.rect.height()) * ratio);
        picture->setDevicePixelRatio(ratio);
        picture->fill(background.color());
        {
            QPainter on(picture);
            QStyleOptionViewItem at = option;
            at.rect.moveTop(0);
            QTreeView::drawRow(&on, at, index);
        }
        // An 800 by 20 picture at depth 32 costs 800*20*32/8/1024 = 62 KB; the cost is never below
        // 1.
        const qint64 kilobytes = qMax<qint64>(1, qint64(picture->width()) * picture->height() * picture->depth() / 8 / 1024);
        kept = picture;
        // A failed insert deletes the picture, so it must not be drawn here.
        if (!m_painted.insert(key, picture, kilobytes)) {
            // Too large to keep: painted straight, as it would have been.
            QTreeView::drawRow(painter, option, index);
            return;
        }
    }
    painter->drawPixmap(QPoint(0, option.rect.y()), *kept);
}

} // namespace customers
