#include "item_painter.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace report {

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kPictureDpi = 200;

Qt::Alignment alignment(const Item &it)
{
    Qt::Alignment a;
    switch (it.align) {
    case HAlign::Left: a = Qt::AlignLeft; break;
    case HAlign::Center: a = Qt::AlignHCenter; break;
    case HAlign::Right: a = Qt::AlignRight; break;
    }
    switch (it.valign) {
    case VAlign::Top: a |= Qt::AlignTop; break;
    case VAlign::Middle: a |= Qt::AlignVCenter; break;
    case VAlign::Bottom: a |= Qt::AlignBottom; break;
    }
    return a;
}

} // namespace

PaintScale PaintScale::forDevice(const QPaintDevice *device, double zoom)
{
    PaintScale s;
    s.pxPerMm = device->logicalDpiX() / kMmPerInch * zoom;
    s.zoom = zoom;
    return s;
}

QRectF PaintScale::px(const QRectF &mm) const
{
    return {mm.x() * pxPerMm, mm.y() * pxPerMm, mm.width() * pxPerMm, mm.height() * pxPerMm};
}

QFont ItemPainter::font(const FontSpec &spec) const
{
    QFont f(spec.family);
    f.setPointSizeF(spec.size * m_scale.zoom);
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    return f;
}

void ItemPainter::paint(QPainter &p, const QPointF &origin, const Item &item, const QString &text,
                        const QImage &image) const
{
    const QRectF box = m_scale.px(item.box.translated(origin));
    switch (item.kind) {
    case ItemKind::Text:
        paintText(p, origin, item, layoutText(item, text, font(item.font), p.device()));
        break;
    case ItemKind::Line: {
        p.setPen(QPen(Qt::black, std::max(m_scale.px(item.lineWidth), 0.0), Qt::SolidLine, Qt::FlatCap));
        p.drawLine(box.topLeft(), box.bottomRight());
        break;
    }
    case ItemKind::Rect: {
        p.setPen(QPen(Qt::black, std::max(m_scale.px(item.lineWidth), 0.0), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        p.drawRect(box);
        break;
    }
    case ItemKind::Picture:
        paintPicture(p, box, item, image);
        paintFrame(p, box, item.frame);
        break;
    }
}

TextBlock ItemPainter::layoutText(const Item &item, const QString &text, const QFont &font, QPaintDevice *device) const
{
    TextBlock block;
    if (text.isEmpty())
        return block;
    const QRectF box = m_scale.px(QRectF(QPointF(), item.box.size()));
    const double pad = m_scale.px(kTextPadMm);
    const QRectF inner = box.adjusted(pad, 0, -pad, 0);
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\n'), item.wrap ? QChar(QChar::LineSeparator) : QChar(QLatin1Char(' ')));

    QTextLayout layout(shown, font, device);
    QTextOption option(alignment(item) & Qt::AlignHorizontal_Mask);
    option.setWrapMode(item.wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(inner.width(), 0.0));
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    double dy = 0;
    switch (item.valign) {
    case VAlign::Top: break;
    case VAlign::Middle: dy = (inner.height() - height) / 2; break;
    case VAlign::Bottom: dy = inner.height() - height; break;
    }
    block.offset = QPointF(inner.left(), inner.top() + dy);
    block.runs = layout.glyphRuns();
    return block;
}

void ItemPainter::paintText(QPainter &p, const QPointF &origin, const Item &item, const TextBlock &text) const
{
    const QRectF box = m_scale.px(item.box.translated(origin));
    if (!text.runs.isEmpty()) {
        // Text takes the pen's colour; any black pen will do, so a frame's pen is kept.
        if (p.pen().style() == Qt::NoPen || p.pen().color() != QColor(Qt::black))
            p.setPen(Qt::black);
        const QPointF at = box.topLeft() + text.offset;
        for (const QGlyphRun &run : text.runs)
            p.drawGlyphRun(at, run);
    }
    paintFrame(p, box, item.frame);
}

void ItemPainter::paintFrame(QPainter &p, const QRectF &box, const Frame &frame) const
{
    if (!frame.any())
        return;
    p.setPen(QPen(Qt::black, m_scale.px(frame.width), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    if (frame.left && frame.top && frame.right && frame.bottom) {
        p.setBrush(Qt::NoBrush);
        p.drawRect(box);
        return;
    }
    if (frame.left) p.drawLine(box.topLeft(), box.bottomLeft());
    if (frame.top) p.drawLine(box.topLeft(), box.topRight());
    if (frame.right) p.drawLine(box.topRight(), box.bottomRight());
    if (frame.bottom) p.drawLine(box.bottomLeft(), box.bottomRight());
}

void ItemPainter::paintPicture(QPainter &p, const QRectF &box, const Item &item, const QImage &image) const
{
    if (!image.isNull() && !box.isEmpty()) {
        QRectF target = box;
        if (item.keepAspect) {
            QSizeF size = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
            target = QRectF(QPointF(), size);
            target.moveCenter(box.center());
        }
        p.drawImage(target, image);
        return;
    }
    if (!m_design)
        return;
    // The designer shows where a picture goes even without one to show.
    p.save();
    p.setPen(QPen(Qt::gray, 0, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box);
    QFont f(kDefaultFontFamily);
    f.setPointSizeF(9 * m_scale.zoom);
    p.setFont(f);
    const QString label = item.source == PictureSource::Photo ? QStringLiteral("照片")
                                                              : QFileInfo(item.file).fileName();
    p.drawText(box, Qt::AlignCenter | Qt::TextWrapAnywhere, label);
    p.restore();
}

QImage loadPicture(const QString &path, const QSizeF &boxMm)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize full = reader.size();
    // The size read is before turning; a camera held on its side records the picture across.
    if (full.isValid() && reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
        full.transpose();
    const QSizeF limit(boxMm.width() / kMmPerInch * kPictureDpi, boxMm.height() / kMmPerInch * kPictureDpi);
    if (full.isValid() && limit.width() >= 1 && limit.height() >= 1
        && (full.width() > limit.width() || full.height() > limit.height())) {
        QSize scaled = QSizeF(full).scaled(limit, Qt::KeepAspectRatio).toSize().expandedTo(QSize(1, 1));
        if (reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
            scaled.transpose();
        reader.setScaledSize(scaled);
    }
    return reader.read();
}

QString findPicture(const QStringList &folders, const QString &file)
{
    if (file.isEmpty() || QFileInfo(file).isAbsolute())
        return file;
    for (const QString &folder : folders) {
        const QString path = QDir(folder).filePath(file);
        if (QFileInfo(path).isFile())
            return path;
    }
    return folders.isEmpty() ? file : QDir(folders.first()).filePath(file);
}

} // namespace report
