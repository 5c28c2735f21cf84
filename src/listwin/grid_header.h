#pragma once
// Column titles in one to three levels. A caption "A|B" stands B under A; adjacent columns
// whose upper levels agree share one group cell across their width. Marked columns show
// their sort direction and, when several are marked, their place in the sort. A title wider
// than its cell is broken into evenly filled lines and the header grows to show it whole.

#include "grid_column.h"

#include <QHash>
#include <QHeaderView>
#include <QStringList>
#include <QVector>

namespace listwin {

class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GridHeader(QWidget *parent = nullptr);

    // Title levels of a caption; an empty caption is one empty level.
    static QStringList levels(const QString &caption);
    // Number of stacked levels the header shows (the deepest visible caption).
    int levelCount() const;
    // Height of a title row holding one line.
    int levelHeight() const;
    // The lines a title stands in within a width of text: one when it fits, otherwise as
    // few as its words allow, filled evenly (at most four; the last one then ends in "…").
    QStringList titleLines(const QString &text, int width) const;

    void setModel(QAbstractItemModel *model) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A click on the lowest title cell of a column, with the keys held at the click.
    void titleClicked(int logicalIndex, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // One title cell: a group cell spanning the columns below it, or a column's own title
    // reaching down to the header's bottom.
    struct TitleCell {
        int logical;
        int x, w;
        int level;
        QString text;
        bool leaf;
    };
    QVector<TitleCell> titleCells() const;
    // The title rows' heights, top to bottom, that show every cell's lines.
    QVector<int> rowHeights(const QVector<TitleCell> &cells) const;
    // Where a cell's text goes: its rect less the room of a sort marker.
    QRect textRect(const QRect &cell, int logical, bool leaf) const;
    SortMarker markerOf(int logical, bool leaf) const;
    int shownPriority(int logical) const;       // 0 when no place is shown
    QFont priorityFont() const;
    QString captionOf(int logical) const;
    void drawCell(QPainter &p, const QRect &rect, int logical, const QString &text, bool leaf);
    int leafTop(int logical) const;
    // The header's height follows its titles' lines: after a section is resized or a title
    // changes, the view lays itself out again when the height wanted differs.
    void followTitleHeight();

    mutable QHash<QString, QStringList> m_lines;   // by width and text

    bool m_pressOnTitle = false;
    Qt::KeyboardModifiers m_modifiers;
};

} // namespace listwin
