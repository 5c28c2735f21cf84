#pragma once
// The chart beside a statistics grid: the result's rows drawn as bars (or, for the monthly
// counts, as bars or a line), with its own small bar to switch the kind, print the chart and
// save it as a PNG or SVG picture.

#include "chart_painter.h"

#include <QImage>
#include <QWidget>

class QToolButton;

namespace stats {

class ChartView : public QWidget {
    Q_OBJECT
public:
    explicit ChartView(QWidget *parent = nullptr);
    void setChart(const ChartData &chart);
    const ChartData &chart() const { return m_chart; }
    QSize sizeHint() const override { return {520, 360}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ChartData m_chart;
};

class ChartPane : public QWidget {
    Q_OBJECT
public:
    explicit ChartPane(QWidget *parent = nullptr);

    // The line/bar switch is offered only where a line reads well (the twelve months).
    void offerLine(bool on);
    void setChart(ChartData chart);
    const ChartData &chart() const { return m_view->chart(); }
    ChartKind kind() const { return m_kind; }
    void setKind(ChartKind kind);

    // The chart as a picture of the given size.
    QImage image(const QSize &size) const;
    // Writes a PNG or, for a name ending in .svg, an SVG file; false when it cannot be written.
    bool saveTo(const QString &path) const;

    // The bar's commands; the names below are the buttons' object names.
    void printChart();   // "打印图表"
    void saveChart();    // "保存图表"

private:
    ChartView *m_view;
    QToolButton *m_bars;
    QToolButton *m_line;
    ChartKind m_kind = ChartKind::Bars;
};

} // namespace stats
