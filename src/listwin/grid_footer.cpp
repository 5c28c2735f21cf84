/*
 * Paints a strip under a grid's header with one cell per visible section, placed from the header's
 * section positions plus a horizontal offset, so it follows the columns as they are resized, moved
 * and scrolled. Cell texts and alignments come from callbacks keyed by logical section index. A
 * text too wide for its cell spills right over the following visible cells that have no text of
 * their own.
 */
#include "grid_footer.h"

#include <QHeaderView>
#include <QPainter>

namespace listwin {

GridFooter::GridFooter(QHeaderView *header, QWidget *parent)
    : QWidget(parent)
    , m_header(header)
{
    setObjectName(QStringLiteral("footer"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Any change of the header's sections only schedules a repaint; each paint reads the positions
    // from the header again.
    auto repaint = [this] { update(); };
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::sectionCountChanged, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
}

void GridFooter::setOffset(int x)
{
    // Repaints only when the offset actually changes.
    if (x != m_offset) {
        m_offset = x;
        update();
    }
}

QSize GridFooter::sizeHint() const { return {100, fontMetrics().height() + 8}; }

QRect GridFooter::cellRect(int logical) const
{
    return {m_offset + m_header->sectionViewportPosition(logical), 0, m_header->sectionSize(logical), height()};
}

QRect GridFooter::textRect(int logical) const
{
    constexpr int kPadding = 3;
    // There is 3 px of padding on each side. The loop walks the visible sections in visual order
    // and widens the area until the text fits, stopping before the first section with its own
    // text. Example: a 100 px text in a 60 px cell followed by an empty 80 px cell has 54 px,
    // which is too narrow, so the area grows to 134 px.
    QRect area = cellRect(logical).adjusted(kPadding, 0, -kPadding, 0);
    const QString text = m_text ? m_text(logical) : QString();
    const int needed = fontMetrics().horizontalAdvance(text);
    for (int v = m_header->visualIndex(logical) + 1; area.width() < needed && v < m_header->count(); ++v) {
        const int next = m_header->logicalIndex(v);
        if (m_header->isSectionHidden(next))
            continue;
        if (m_text && !m_text(next).isEmpty())
            break;
        area.setRight(cellRect(next).right() - kPadding);
    }
    return area;
}

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(rect().topLeft(), rect().topRight());
    const int left = m_offset;
    const int right = m_offset + m_header->viewport()->width();
    // Clipped to the span of the header viewport, so cells scrolled out of the header are not
    // drawn beside it.
    p.setClipRect(QRect(left, 0, right - left, height()));
    QVector<int> shown;
    for (int v = 0; v < m_header->count(); ++v) {
        const int logical = m_header->logicalIndex(v);
        if (m_header->isSectionHidden(logical))
            continue;
        const QRect cell = cellRect(logical);
        if (cell.right() < left || cell.left() > right)
            continue;
        // Dividers are drawn first, at each visible cell's right edge. Only cells that overlap the
        // visible span are kept for the text pass.
        p.drawLine(cell.topRight(), cell.bottomRight());
        shown << logical;
    }
    // Texts over the lines, so a text running over empty cells is not crossed by theirs.
    for (const int logical : shown) {
        const QString text = m_text ? m_text(logical) : QString();
        if (text.isEmpty())
            continue;
        const QRect cell = cellRect(logical);
        const QRect area = textRect(logical);
        Qt::Alignment a = m_align ? m_align(logical) : Qt::AlignLeft;
        // For spilled text, the dividers it covers are painted over, and the text starts at its
        // own cell's left whatever alignment the callback asks for.
        if (area.right() > cell.right()) {
            p.fillRect(QRect(cell.right(), 1, area.right() - cell.right() + 1, height() - 1),
                       palette().color(QPalette::Button));
            a = Qt::AlignLeft;
        }
        p.setPen(palette().color(QPalette::ButtonText));
        // Elided when even the widened area is too narrow.
        p.drawText(area, int(a | Qt::AlignVCenter | Qt::TextSingleLine),
                   fontMetrics().elidedText(text, Qt::ElideRight, area.width()));
    }
}

} // namespace listwin
