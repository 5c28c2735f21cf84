#pragma once
// Column titles in one to three levels. A caption "A|B" stands B under A; adjacent columns
// whose upper levels agree share one group cell across their width. Marked columns show
// their sort direction and, when several are marked, their place in the sort.

#include <QHeaderView>
#include <QStringList>

namespace listwin {

class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GridHeader(QWidget *parent = nullptr);

    // Title levels of a caption; an empty caption is one empty level.
    static QStringList levels(const QString &caption);
    // Number of stacked levels the header shows (the deepest visible caption).
    int levelCount() const;
    int levelHeight() const;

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
    QString captionOf(int logical) const;
    void drawCell(QPainter &p, const QRect &rect, int logical, const QString &text, bool leaf);
    int leafTop(int logical) const;

    bool m_pressOnTitle = false;
    Qt::KeyboardModifiers m_modifiers;
};

} // namespace listwin
