#include "chart_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace stats {

namespace {

QString numberText(double v) { return QString::number(v, 'f', std::floor(v) == v ? 0 : 1); }

} // namespace

ValueAxis valueAxis(double largest)
{
    if (!(largest > 0))
        return {};
    // About five steps up to the largest value.
    const double raw = largest / 5.0;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = power;
    for (double f : {1.0, 2.0, 5.0, 10.0}) {
        step = f * power;
        if (step >= raw)
            break;
    }
    step = std::max(step, 1.0);
    return {std::ceil(largest / step) * step, step};
}

void paintChart(QPainter &painter, const QRectF &area, const ChartData &chart, const QFont &font)
{
    painter.save();
    painter.fillRect(area, Qt::white);
    QFont base = font;
    QFont titleFont = font;
    titleFont.setBold(true);
    titleFont.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() * 1.4 : 14);
    const QFontMetricsF fm(base, painter.device());
    const QFontMetricsF tm(titleFont, painter.device());
    const double u = fm.height();   // the unit every length is measured in
    const QPen axisPen(Qt::black, std::max(1.0, u / 14.0));

    // Titles.
    double top = area.top() + u * 0.5;
    painter.setPen(Qt::black);
    painter.setFont(titleFont);
    painter.drawText(QRectF(area.left(), top, area.width(), tm.height()), Qt::AlignCenter, chart.title);
    top += tm.height();
    painter.setFont(base);
    if (!chart.subtitle.isEmpty()) {
        painter.drawText(QRectF(area.left(), top, area.width(), u), Qt::AlignCenter, chart.subtitle);
        top += u;
    }
    top += u * 0.8;

    const int n = int(chart.values.size());
    double largest = 0;
    for (double v : chart.values)
        largest = std::max(largest, v);
    const ValueAxis axis = valueAxis(largest);

    // Left: the y title (turned) and the tick texts; bottom: the labels and the x title.
    double tickWidth = fm.horizontalAdvance(numberText(axis.top));
    const double left = area.left() + u * 1.6 + tickWidth + u * 0.6;
    const double right = area.right() - u;
    const double plotWidth = std::max(u, right - left);
    const double slot = n > 0 ? plotWidth / n : plotWidth;
    double labelWidth = 0;
    for (const QString &l : chart.labels)
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(l));
    const bool turned = labelWidth > slot * 0.95;
    // Turned labels run at 45 degrees; their height is bounded so the plot keeps its room.
    const double labelHeight = turned ? std::min(labelWidth * 0.72 + u * 0.5, area.height() * 0.3) : u * 1.2;
    const double bottom = area.bottom() - u * 1.6 - labelHeight;
    const double plotHeight = std::max(u, bottom - top);

    // Grid lines and ticks.
    painter.setFont(base);
    for (double v = 0; v <= axis.top + axis.step / 2; v += axis.step) {
        const double y = bottom - v / axis.top * plotHeight;
        painter.setPen(QPen(QColor(0xdd, 0xdd, 0xdd), std::max(1.0, u / 20.0)));
        painter.drawLine(QPointF(left, y), QPointF(right, y));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(left - u * 0.4 - tickWidth - u, y - u / 2, tickWidth + u, u),
                         Qt::AlignRight | Qt::AlignVCenter, numberText(v));
    }
    painter.save();
    painter.translate(area.left() + u * 0.9, top + plotHeight / 2);
    painter.rotate(-90);
    painter.drawText(QRectF(-plotHeight / 2, -u / 2, plotHeight, u), Qt::AlignCenter, chart.yTitle);
    painter.restore();

    // The data.
    QVector<QPointF> points;
    for (int i = 0; i < n; ++i) {
        const double v = chart.values.at(i);
        const double h = v / axis.top * plotHeight;
        const double cx = left + slot * (i + 0.5);
        if (chart.kind == ChartKind::Bars) {
            const double w = std::max(1.0, slot * 0.6);
            if (h > 0) {
                painter.setRenderHint(QPainter::Antialiasing, false);
                painter.fillRect(QRectF(cx - w / 2, bottom - h, w, h), kBarColor);
            }
        } else {
            points.append(QPointF(cx, bottom - h));
        }
        if (slot >= fm.horizontalAdvance(numberText(v)) + u * 0.2 || n <= 12) {
            painter.setPen(Qt::black);
            painter.drawText(QRectF(cx - slot / 2, bottom - h - u * 1.1, slot, u), Qt::AlignHCenter | Qt::AlignBottom,
                             numberText(v));
        }
    }
    if (!points.isEmpty()) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(kLineColor, std::max(1.5, u / 8.0)));
        painter.drawPolyline(points.constData(), int(points.size()));
        painter.setBrush(kLineColor);
        for (const QPointF &p : points)
            painter.drawEllipse(p, u / 5, u / 5);
        painter.setBrush(Qt::NoBrush);
    }

    // Axes over everything.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(axisPen);
    painter.drawLine(QPointF(left, top), QPointF(left, bottom));
    painter.drawLine(QPointF(left, bottom), QPointF(right, bottom));

    // Category labels.
    painter.setPen(Qt::black);
    for (int i = 0; i < n && i < chart.labels.size(); ++i) {
        const double cx = left + slot * (i + 0.5);
        const QString &label = chart.labels.at(i);
        if (turned) {
            painter.save();
            painter.translate(cx, bottom + u * 0.3);
            painter.rotate(-45);
            const double w = std::min(fm.horizontalAdvance(label), labelHeight / 0.72);
            painter.drawText(QRectF(-w, 0, w, u), Qt::AlignRight | Qt::AlignVCenter,
                             fm.elidedText(label, Qt::ElideRight, w));
            painter.restore();
        } else {
            painter.drawText(QRectF(cx - slot / 2, bottom + u * 0.2, slot, u), Qt::AlignHCenter | Qt::AlignTop, label);
        }
    }
    painter.drawText(QRectF(left, area.bottom() - u * 1.4, plotWidth, u), Qt::AlignCenter, chart.xTitle);
    painter.restore();
}

} // namespace stats
