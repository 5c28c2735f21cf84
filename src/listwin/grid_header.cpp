/*
 * Draws a horizontal header whose column captions have levels separated by "|": columns that share
 * upper levels sit under one group cell, and each column's last level is its own title cell,
 * reaching down to the header's bottom. Captions, sort markers and sort priorities are read from
 * the model's header data roles. titleCells() lays out the cells of each level, rowHeights() sizes
 * each row from the wrapped title lines, and both paintEvent() and sizeHint() build on them, so
 * the header's height follows its titles. A press records whether it hit a title cell and a
 * release records the keyboard modifiers; a section click becomes titleClicked only after a title
 * press.
 */
#include "grid_header.h"
#include "grid_model.h"

#include <QMouseEvent>
#include <QTextLayout>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionHeader>

#include <numeric>

namespace listwin {

GridHeader::GridHeader(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setSectionsMovable(false);
    setStretchLastSection(false);
    setDefaultAlignment(Qt::AlignCenter);
    // sectionClicked fires wherever in the section the press landed; m_pressOnTitle, set by
    // mousePressEvent, drops clicks that began on a group cell.
    connect(this, &QHeaderView::sectionClicked, this, [this](int logical) {
        if (m_pressOnTitle)
            emit titleClicked(logical, m_modifiers);
    });
    // The group cells span several sections, so any change of a section repaints them all;
    // a narrower or wider section may take its title into more or fewer lines.
    connect(this, &QHeaderView::sectionResized, viewport(), qOverload<>(&QWidget::update));
    connect(this, &QHeaderView::sectionMoved, viewport(), qOverload<>(&QWidget::update));
    // A resize can change how many lines a title wraps into, and with it the header's height.
    connect(this, &QHeaderView::sectionResized, this, &GridHeader::followTitleHeight);
}

void GridHeader::setModel(QAbstractItemModel *model)
{
    // The old model is disconnected before the base call replaces it, since model() returns the
    // new one afterwards.
    if (this->model())
        disconnect(this->model(), &QAbstractItemModel::headerDataChanged, this, &GridHeader::followTitleHeight);
    QHeaderView::setModel(model);
    // A new caption or sort marker may take a title into more or fewer lines.
    if (model)
        connect(model, &QAbstractItemModel::headerDataChanged, this, &GridHeader::followTitleHeight);
}

QStringList GridHeader::levels(const QString &caption)
{
    // A caption without "|" is one level, and "A|x" is group A above title x. An empty caption
    // still yields one empty level.
    return caption.split(QLatin1Char('|'));
}

QString GridHeader::captionOf(int logical) const
{
    return model() ? model()->headerData(logical, Qt::Horizontal, GridModel::CaptionRole).toString() : QString();
}

int GridHeader::levelCount() const
{
    // Gives at least one row even with no visible sections; hidden sections add no rows.
    int n = 1;
    for (int i = 0; i < count(); ++i)
        if (!isSectionHidden(i))
            n = qMax(n, int(levels(captionOf(i)).size()));
    return n;
}

int GridHeader::levelHeight() const { return fontMetrics().height() + 8; }

QStringList GridHeader::titleLines(const QString &text, int width) const
{
    // The width is kept at least 1 for the wrapping and the search below.
    width = qMax(1, width);
    // The cache key holds both width and text, so a resized column looks its lines up anew.
    const QString key = QString::number(width) + QLatin1Char('\n') + text;
    if (const auto found = m_lines.constFind(key); found != m_lines.cend())
        return *found;
    const QFontMetrics fm = fontMetrics();
    auto wrapped = [&](int w) {
        QStringList lines;
        QTextLayout layout(text, font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(w);
            lines << text.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        return lines;
    };
    QStringList lines;
    if (fm.horizontalAdvance(text) <= width) {
        lines << text;
    } else {
        // The narrowest width that still needs no more lines fills them evenly:
        // "车辆初次" over "登记日期" rather than "车辆初次登记日" over "期".
        lines = wrapped(width);
        const qsizetype count = lines.size();
        // Binary search for the narrowest width whose wrap needs no more lines than the full width
        // does; hi starts at a width known to qualify. Example: if a title needs 2 lines at 70 px
        // but 3 at 69 px, the search ends at 70 and the title is laid out there.
        int lo = 1, hi = width;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (wrapped(mid).size() <= count)
                hi = mid;
            else
                lo = mid + 1;
        }
        lines = wrapped(hi);
        constexpr qsizetype kMaxLines = 4;
        // With more than four lines, the first three stay and the rest are joined and elided into
        // the fourth.
        if (lines.size() > kMaxLines) {
            const QString rest = QStringList(lines.mid(kMaxLines - 1)).join(QString());
            lines = lines.mid(0, kMaxLines - 1);
            lines << fm.elidedText(rest, Qt::ElideRight, width);
        }
    }
    // The whole cache is dropped once it passes 4096 entries, which bounds its size.
    if (m_lines.size() > 4096)
        m_lines.clear();
    m_lines.insert(key, lines);
    return lines;
}

QVector<GridHeader::TitleCell> GridHeader::titleCells() const
{
    struct Section {
        int logical;
        int x;
        int w;
        QStringList levels;
    };
    QVector<Section> sections;
    // Collects the visible sections in visual order, with positions in viewport coordinates.
    for (int v = 0; v < count(); ++v) {
        const int logical = logicalIndex(v);
        if (isSectionHidden(logical))
            continue;
        sections.append({logical, sectionViewportPosition(logical), sectionSize(logical), levels(captionOf(logical))});
    }
    QVector<TitleCell> cells;
    const int levelsShown = levelCount();
    for (int level = 0; level < levelsShown; ++level) {
        for (int i = 0; i < sections.size();) {
            const Section &s = sections.at(i);
            const int last = int(s.levels.size()) - 1;
            // The column's last level is its title cell, placed at this row.
            if (last == level) {
                cells.append({s.logical, s.x, s.w, level, s.levels.at(level), true});
                ++i;
                continue;
            }
            // A column with fewer levels already has its title in an upper row, and that title
            // reaches down over this one.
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
            cells.append({s.logical, s.x, right - s.x, level, s.levels.at(level), false});
            i = j;
        }
    }
    return cells;
}

QVector<int> GridHeader::rowHeights(const QVector<TitleCell> &cells) const
{
    const int rows = levelCount();
    QVector<int> heights(rows, levelHeight());
    const QFontMetrics fm = fontMetrics();
    auto need = [&](const TitleCell &c) {
        // The width left after the padding and any sort marker, which textRect() takes off the
        // right.
        const int width = textRect(QRect(0, 0, c.w, levelHeight()), c.logical, c.leaf).width();
        return levelHeight() + (int(titleLines(c.text, width).size()) - 1) * fm.lineSpacing();
    };
    for (const TitleCell &c : cells)
        if (!c.leaf)
            heights[c.level] = qMax(heights[c.level], need(c));
    // A column's own title reaches down to the bottom: what it lacks, the bottom row gives.
    for (const TitleCell &c : cells) {
        if (!c.leaf)
            continue;
        int have = 0;
        for (int r = c.level; r < rows; ++r)
            have += heights[r];
        // Cells are processed in order, so the bottom row ends up covering the largest shortfall.
        // Example: with levelHeight 22 and line spacing 16, a title at row 0 of two rows that
        // wraps into 3 lines needs 54; the rows give 44, so the bottom row grows by 10.
        heights[rows - 1] += qMax(0, need(c) - have);
    }
    return heights;
}

QSize GridHeader::sizeHint() const
{
    const QVector<int> rows = rowHeights(titleCells());
    return {QHeaderView::sizeHint().width(), std::accumulate(rows.cbegin(), rows.cend(), 0)};
}

QSize GridHeader::minimumSizeHint() const
{
    // The minimum height equals the preferred height, so a layout cannot cut off title rows.
    return {QHeaderView::minimumSizeHint().width(), sizeHint().height()};
}

void GridHeader::followTitleHeight()
{
    // Nothing to do while the height already fits the titles.
    if (sizeHint().height() == height())
        return;
    updateGeometry();
    if (parentWidget())
        QMetaObject::invokeMethod(parentWidget(), "updateGeometries", Qt::QueuedConnection);
}

int GridHeader::leafTop(int logical) const
{
    const QVector<int> rows = rowHeights(titleCells());
    const int above = int(levels(captionOf(logical)).size()) - 1;
    // The sum of the heights of the rows above the column's title row, capped at all rows.
    return std::accumulate(rows.cbegin(), rows.cbegin() + qMin(above, int(rows.size())), 0);
}

void GridHeader::mousePressEvent(QMouseEvent *event)
{
    // Group cells are labels, not buttons: only the lowest cell of a column is its title.
    const int logical = logicalIndexAt(event->position().toPoint());
    // No section under the press gives -1, which counts as no title press.
    m_pressOnTitle = logical >= 0 && event->position().y() >= leafTop(logical);
    QHeaderView::mousePressEvent(event);
}

void GridHeader::mouseReleaseEvent(QMouseEvent *event)
{
    // Stored before the base class handles the release, where the section click is signalled, so
    // titleClicked carries this release's modifiers.
    m_modifiers = event->modifiers();
    QHeaderView::mouseReleaseEvent(event);
}

SortMarker GridHeader::markerOf(int logical, bool leaf) const
{
    // Group cells never show a marker; the role's int is read as a SortMarker.
    return leaf && model() ? SortMarker(model()->headerData(logical, Qt::Horizontal, GridModel::SortMarkerRole).toInt())
                           : SortMarker::None;
}

int GridHeader::shownPriority(int logical) const
{
    // Only when several columns are marked does a title say its place in the sort.
    const int priority = model() ? model()->headerData(logical, Qt::Horizontal, GridModel::SortPriorityRole).toInt() : 0;
    // Checks every section, hidden ones included, for another positive priority. With none, 0 is
    // returned and no number is drawn.
    for (int i = 0; i < count() && priority > 0; ++i)
        if (i != logical && model()->headerData(i, Qt::Horizontal, GridModel::SortPriorityRole).toInt() > 0)
            return priority;
    return 0;
}

QRect GridHeader::textRect(const QRect &cell, int logical, bool leaf) const
{
    // Inner padding is 3 px at the sides and 1 px at the top and bottom.
    QRect text = cell.adjusted(3, 1, -3, -1);
    if (markerOf(logical, leaf) == SortMarker::None)
        return text;
    const int s = qMax(4, fontMetrics().height() / 3);
    const int cx = cell.right() - s - 3;
    // The text stops left of the triangle drawn by drawCell(), which uses the same s and cx; a
    // priority number takes more room still. Example: a font height of 15 gives s = 5; with the
    // cell's right edge at 99, cx is 91 and the text ends at 84.
    text.setRight(cx - s - 2);
    if (const int priority = shownPriority(logical))
        text.setRight(cx - s - QFontMetrics(priorityFont()).horizontalAdvance(QString::number(priority)) - 3);
    return text;
}

QFont GridHeader::priorityFont() const
{
    QFont small = font();
    // 70% of the header font, at least 5 points.
    small.setPointSizeF(qMax(5.0, font().pointSizeF() * 0.7));
    return small;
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
    // The style's own sort indicator is turned off; the marker is painted by hand below.
    opt.sortIndicator = QStyleOptionHeader::None;
    style()->drawControl(QStyle::CE_HeaderSection, &opt, &p, this);

    const SortMarker marker = markerOf(logical, leaf);
    const QRect textArea = textRect(rect, logical, leaf);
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
        if (const int priority = shownPriority(logical)) {
            const QFont small = priorityFont();
            const int w = QFontMetrics(small).horizontalAdvance(QString::number(priority));
            p.save();
            p.setFont(small);
            // The priority number sits at the cell's top, just left of the triangle.
            p.drawText(QRect(cx - s - w - 2, rect.top() + 1, w + 1, QFontMetrics(small).height()),
                       Qt::AlignRight | Qt::AlignTop, QString::number(priority));
            p.restore();
        }
    }
    p.setPen(palette().color(QPalette::ButtonText));
    const QFontMetrics fm = fontMetrics();
    const QStringList lines = titleLines(text, textArea.width());
    const int height = fm.height() + (int(lines.size()) - 1) * fm.lineSpacing();
    // The lines are centred vertically as one block within the text area.
    int y = textArea.top() + (textArea.height() - height) / 2;
    for (const QString &line : lines) {
        p.drawText(QRect(textArea.left(), y, textArea.width(), fm.height()), Qt::AlignCenter | Qt::TextSingleLine,
                   line);
        y += fm.lineSpacing();
    }
}

void GridHeader::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    const QVector<TitleCell> cells = titleCells();
    const QVector<int> rows = rowHeights(cells);
    // rowTop holds the running sums of the row heights.
    QVector<int> rowTop(rows.size(), 0);
    for (int r = 1; r < rows.size(); ++r)
        rowTop[r] = rowTop[r - 1] + rows[r - 1];
    const int total = viewport()->height();
    const QRect dirty = event->rect();
    for (const TitleCell &c : cells) {
        // A column's own title fills the rest of the header's height.
        const int top = rowTop.value(c.level);
        // A group cell is one row high.
        const QRect r(c.x, top, c.w, c.leaf ? total - top : rows.value(c.level));
        // Only cells touching the dirty region are drawn; the base class painting is not used.
        if (r.intersects(dirty))
            drawCell(p, r, c.logical, c.text, c.leaf);
    }
}

} // namespace listwin
