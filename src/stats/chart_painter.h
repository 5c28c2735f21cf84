#pragma once
// Draws the chart of a statistics result with any painter: on screen, into an image, an
// SVG file or a printed page. Sizes follow the font's height on the painter's device, so a
// page printed at 1200 dpi looks like the screen.

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>

class QPainter;

namespace stats {

enum class ChartKind { Bars, Line };

struct ChartData {
    QString title;
    QString subtitle;          // e.g. that only the first rows are drawn
    QString xTitle;            // the category column's title
    QString yTitle;            // the count column's title
    QStringList labels;
    QVector<double> values;
    ChartKind kind = ChartKind::Bars;
};

// The fill of the bars (tests find the bars by it) and the colour of the line.
inline const QColor kBarColor{0x3b, 0x6e, 0xc8};
inline const QColor kLineColor{0xc8, 0x4b, 0x31};

// The top of the value axis and its step: 1, 2 or 5 times a power of ten, at least one step.
struct ValueAxis {
    double top = 1;
    double step = 1;
};
ValueAxis valueAxis(double largest);

// Paints the chart into area with font as its base font.
void paintChart(QPainter &painter, const QRectF &area, const ChartData &chart, const QFont &font);

} // namespace stats
