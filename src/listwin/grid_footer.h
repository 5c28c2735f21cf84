#pragma once
// The footer row under a grid: one cell per visible column, lined up with the title
// sections and scrolled with them.

#include <QWidget>
#include <functional>

class QHeaderView;

namespace listwin {

class GridFooter : public QWidget {
    Q_OBJECT
public:
    using TextFn = std::function<QString(int logical)>;
    using AlignFn = std::function<Qt::Alignment(int logical)>;

    GridFooter(QHeaderView *header, QWidget *parent = nullptr);
    void setText(TextFn fn) { m_text = std::move(fn); }
    void setAlignment(AlignFn fn) { m_align = std::move(fn); }
    // Horizontal distance from this widget's left edge to the header's first pixel.
    void setOffset(int x);

    QSize sizeHint() const override;

    // Where a column's text is drawn, in this widget's coordinates: its cell, or when the
    // text does not fit, as far over the following visible cells without text as it needs
    // (a count under a narrow column stays readable instead of ending in "…").
    QRect textRect(int logical) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect cellRect(int logical) const;
    QHeaderView *m_header;
    TextFn m_text;
    AlignFn m_align;
    int m_offset = 0;
};

} // namespace listwin
