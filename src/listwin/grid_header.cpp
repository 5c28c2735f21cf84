#include "grid_header.h"
#include "grid_model.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionHeader>

namespace listwin {

GridHeader::GridHeader(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setSectionsMovable(false);
    setStretchLastSection(false);
    setDefaultAlignment(Qt::AlignCenter);
    connect(this, &QHeaderView::sectionClicked, this, [this](int logical) {
        if (m_pressOnTitle)
            emit titleClicked(logical, m_modifiers);
    });
    // The group cells span several sections, so any change of a section repaints them all.
    connect(this, &QHeaderView::sectionResized, viewport(), qOverload<>(&QWidget::update));
    connect(this, &QHeaderView::sectionMoved, viewport(), qOverload<>(&QWidget::update));
}

QStringList GridHeader::levels(const QString &caption)
{
    return caption.split(QLatin1Char('|'));
}

QString GridHeader::captionOf(int logical) const
{
    return model() ? model()->headerData(logical, Qt::Horizontal, GridModel::CaptionRole).toString() : QString();
}

int GridHeader::levelCount() const
{
    int n = 1;
    for (int i = 0; i < count(); ++i)
        if (!isSectionHidden(i))
            n = qMax(n, int(levels(captionOf(i)).size()));
    return n;
}

int GridHeader::levelHeight() const { return fontMetrics().height() + 8; }

QSize GridHeader::sizeHint() const
{
    return {QHeaderView::sizeHint().width(), levelCount() * levelHeight()};
}

QSize GridHeader::minimumSizeHint() const
{
    return {QHeaderView::minimumSizeHint().width(), levelCount() * levelHeight()};
}

int GridHeader::leafTop(int logical) const
{
    const int lh = viewport()->height() / levelCount();
    return (int(levels(captionOf(logical)).size()) - 1) * lh;
}

void GridHeader::mousePressEvent(QMouseEvent *event)
{
    // Group cells are labels, not buttons: only the lowest cell of a column is its title.
    const int logical = logicalIndexAt(event->position().toPoint());
    m_pressOnTitle = logical >= 0 && event->position().y() >= leafTop(logical);
    QHeaderView::mousePressEvent(event);
}

void GridHeader::mouseReleaseEvent(QMouseEvent *event)
{
    m_modifiers = event->modifiers();
    QHeaderView::mouseReleaseEvent(event);
}

void GridHeader::drawCell(QPainter &p, const QRect &rect, int logical, const QString &text, bool leaf)
{
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = logical;
    opt.position = QStyleOptionHeader::Middle;
    opt.textAlignment = Qt::AlignCenter;
    opt.state |= QStyle::State_Raised;
    opt.sortIndicator = QStyleOptionHeader::None;
    style()->drawControl(QStyle::CE_HeaderSection, &opt, &p, this);

    QRect textRect = rect.adjusted(3, 1, -3, -1);
    const auto marker = leaf && model()
                            ? SortMarker(model()->headerData(logical, Qt::Horizontal, GridModel::SortMarkerRole).toInt())
                            : SortMarker::None;
    if (marker != SortMarker::None) {
        // A small triangle at the right of the title, pointing up for ascending, with the
        // column's place in the sort when several columns are marked.
        const int s = qMax(4, fontMetrics().height() / 3);
        const int cx = rect.right() - s - 3;
        const int cy = rect.center().y();
        QPainterPath tri;
        if (marker == SortMarker::Ascending) {
            tri.moveTo(cx - s, cy + s / 2);
            tri.lineTo(cx + s, cy + s / 2);
            tri.lineTo(cx, cy - s / 2 - 1);
        } else {
            tri.moveTo(cx - s, cy - s / 2);
            tri.lineTo(cx + s, cy - s / 2);
            tri.lineTo(cx, cy + s / 2 + 1);
        }
        tri.closeSubpath();
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(tri, palette().color(QPalette::ButtonText));
        p.restore();
        textRect.setRight(cx - s - 2);
        int priority = model()->headerData(logical, Qt::Horizontal, GridModel::SortPriorityRole).toInt();
        bool several = false;
        for (int i = 0; i < count() && !several; ++i)
            several = i != logical && model()->headerData(i, Qt::Horizontal, GridModel::SortPriorityRole).toInt() > 0;
        if (several && priority > 0) {
            QFont small = font();
            small.setPointSizeF(qMax(5.0, font().pointSizeF() * 0.7));
            p.save();
            p.setFont(small);
            const QRect num(cx - s - QFontMetrics(small).horizontalAdvance(QString::number(priority)) - 2,
                            rect.top() + 1, QFontMetrics(small).horizontalAdvance(QString::number(priority)) + 1,
                            QFontMetrics(small).height());
            p.drawText(num, Qt::AlignRight | Qt::AlignTop, QString::number(priority));
            p.restore();
            textRect.setRight(num.left() - 1);
        }
    }
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine,
               fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
}

void GridHeader::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    const int levelsShown = levelCount();
    const int total = viewport()->height();
    const int lh = total / levelsShown;

    struct Section {
        int logical;
        int x;
        int w;
        QStringList levels;
    };
    QVector<Section> sections;
    for (int v = 0; v < count(); ++v) {
        const int logical = logicalIndex(v);
        if (isSectionHidden(logical))
            continue;
        sections.append({logical, sectionViewportPosition(logical), sectionSize(logical), levels(captionOf(logical))});
    }
    const QRect dirty = event->rect();
    for (int level = 0; level < levelsShown; ++level) {
        const int y = level * lh;
        for (int i = 0; i < sections.size();) {
            const Section &s = sections.at(i);
            const int last = int(s.levels.size()) - 1;
            if (last == level) {
                // The lowest title fills the rest of the header's height.
                const QRect r(s.x, y, s.w, total - y);
                if (r.intersects(dirty))
                    drawCell(p, r, s.logical, s.levels.at(level), true);
                ++i;
                continue;
            }
            if (last < level) {
                ++i;
                continue;
            }
            // A group cell spans the following columns with the same upper levels.
            int j = i + 1;
            int right = s.x + s.w;
            while (j < sections.size() && sections.at(j).levels.size() - 1 > level
                   && sections.at(j).levels.mid(0, level + 1) == s.levels.mid(0, level + 1)) {
                right = sections.at(j).x + sections.at(j).w;
                ++j;
            }
            const QRect r(s.x, y, right - s.x, lh);
            if (r.intersects(dirty))
                drawCell(p, r, s.logical, s.levels.at(level), false);
            i = j;
        }
    }
}

} // namespace listwin
