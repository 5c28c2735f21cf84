#pragma once
// Every text a widget draws, as it draws it: the widget and its children are rendered onto a
// device whose paint engine keeps each text run with its place instead of painting pixels.
// A title cut to "车辆初次登记…" or a word left in English shows here as drawn.

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QTextItem>
#include <QVector>
#include <QWidget>

struct DrawnText {
    QString text;
    QRectF box;   // in the rendered widget's coordinates
};

class TextCaptureEngine final : public QPaintEngine {
public:
    TextCaptureEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    QVector<DrawnText> texts;

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & QPaintEngine::DirtyTransform)
            m_transform = state.transform();
    }
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        const QRectF box(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        texts.push_back({item.text(), m_transform.mapRect(box)});
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
    void drawRects(const QRectF *, int) override {}
    void drawRects(const QRect *, int) override {}
    void drawLines(const QLineF *, int) override {}
    void drawLines(const QLine *, int) override {}
    void drawEllipse(const QRectF &) override {}
    void drawPoints(const QPointF *, int) override {}
    Type type() const override { return QPaintEngine::User; }

private:
    QTransform m_transform;
};

class TextCaptureDevice final : public QPaintDevice {
public:
    explicit TextCaptureDevice(const QWidget *like) : m_like(like) {}
    QPaintEngine *paintEngine() const override { return &m_engine; }
    QVector<DrawnText> texts() const { return m_engine.texts; }

protected:
    // The widget's own size and resolution, so that text is laid out as on its screen.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return m_like->width();
        case PdmHeight: return m_like->height();
        case PdmWidthMM: return m_like->widthMM();
        case PdmHeightMM: return m_like->heightMM();
        case PdmDpiX: case PdmPhysicalDpiX: return m_like->logicalDpiX();
        case PdmDpiY: case PdmPhysicalDpiY: return m_like->logicalDpiY();
        case PdmDepth: return 32;
        case PdmNumColors: return 0x7fffffff;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    const QWidget *m_like;
    mutable TextCaptureEngine m_engine;
};

// The texts the widget and its visible children draw now.
inline QVector<DrawnText> drawnTexts(QWidget *widget)
{
    TextCaptureDevice device(widget);
    widget->render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
    return device.texts();
}
