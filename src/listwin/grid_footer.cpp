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
    auto repaint = [this] { update(); };
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::sectionCountChanged, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
}

void GridFooter::setOffset(int x)
{
    if (x != m_offset) {
        m_offset = x;
        update();
    }
}

QSize GridFooter::sizeHint() const { return {100, fontMetrics().height() + 8}; }

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(rect().topLeft(), rect().topRight());
    const int left = m_offset;
    const int right = m_offset + m_header->viewport()->width();
    p.setClipRect(QRect(left, 0, right - left, height()));
    for (int v = 0; v < m_header->count(); ++v) {
        const int logical = m_header->logicalIndex(v);
        if (m_header->isSectionHidden(logical))
            continue;
        const int x = m_offset + m_header->sectionViewportPosition(logical);
        const int w = m_header->sectionSize(logical);
        if (x + w < left || x > right)
            continue;
        const QRect cell(x, 0, w, height());
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(cell.topRight(), cell.bottomRight());
        const QString text = m_text ? m_text(logical) : QString();
        if (text.isEmpty())
            continue;
        p.setPen(palette().color(QPalette::ButtonText));
        const Qt::Alignment a = m_align ? m_align(logical) : Qt::AlignLeft;
        const QRect textRect = cell.adjusted(3, 0, -3, 0);
        p.drawText(textRect, int(a | Qt::AlignVCenter | Qt::TextSingleLine),
                   fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
    }
}

} // namespace listwin
