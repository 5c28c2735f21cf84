#pragma once
// Paints one template item with QPainter, in millimetres converted to the device's pixels.
// The engine paints resolved text on the printer; the designer paints the same items on the
// screen at its zoom, with the placeholders shown as typed.

#include "report_template.h"

#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QStringList>

class QPaintDevice;
class QPainter;

namespace report {

struct PaintScale {
    double pxPerMm = 96 / 25.4;
    double zoom = 1;            // font point sizes are multiplied by this
    // Real size on the device, times zoom.
    static PaintScale forDevice(const QPaintDevice *device, double zoom = 1);
    double px(double mm) const { return mm * pxPerMm; }
    QRectF px(const QRectF &mm) const;
};

// A text item's text laid out in its box: glyphs placed relative to the box's top-left
// corner, ready to be drawn as often as needed.
struct TextBlock {
    QList<QGlyphRun> runs;
    QPointF offset;     // px from the box's top-left corner to the layout's origin
};

class ItemPainter {
public:
    explicit ItemPainter(const PaintScale &scale, bool design = false)
        : m_scale(scale)
        , m_design(design)
    {
    }

    QFont font(const FontSpec &spec) const;
    // origin: the band's top-left corner on the page, mm.
    void paint(QPainter &p, const QPointF &origin, const Item &item, const QString &text, const QImage &image) const;
    // A text item drawn from its laid-out text (the same text on every page is laid out once).
    void paintText(QPainter &p, const QPointF &origin, const Item &item, const TextBlock &text) const;
    TextBlock layoutText(const Item &item, const QString &text, const QFont &font, QPaintDevice *device) const;

    // The inner padding between a text item's box and its text, mm.
    static constexpr double kTextPadMm = 0.6;

private:
    void paintFrame(QPainter &p, const QRectF &box, const Frame &frame) const;
    void paintPicture(QPainter &p, const QRectF &box, const Item &item, const QImage &image) const;
    PaintScale m_scale;
    bool m_design;
};

// Reads a picture for a box of the given size, no finer than a photo print needs (200 dpi), so a
// large camera photo neither slows the report down nor bloats the PDF. Null when the file is
// missing or cannot be decoded.
QImage loadPicture(const QString &path, const QSizeF &boxMm);
// A picture file named in a template: an absolute name as it is, a relative one in the first
// folder that has it (the first folder when none has).
QString findPicture(const QStringList &folders, const QString &file);

} // namespace report
