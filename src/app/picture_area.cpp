/*
 * Draws one picture stretched over the whole widget. At construction it is a picture painted in
 * code; a successful loadFile replaces it and marks it as no longer built in. The painted picture
 * is always 800 by 500 pixels, while a loaded one keeps its file's size until paintEvent scales
 * it.
 */
#include "picture_area.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace app {

PictureArea::PictureArea(QWidget *parent)
    : QWidget(parent)
    , m_picture(builtInPicture())
{
    setObjectName(QStringLiteral("Image1"));
}

QPixmap PictureArea::builtInPicture()
{
    // The pixmap starts with undefined contents; the gradient fill below covers every pixel before
    // anything else is drawn.
    QPixmap pm(800, 500);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 500);
    sky.setColorAt(0, QColor(40, 90, 160));
    sky.setColorAt(0.65, QColor(170, 205, 235));
    // Stops 0.65 and 0.66 make a near-hard edge at about y 325 (0.65 × 500), with sky above and
    // grey ground below.
    sky.setColorAt(0.66, QColor(90, 90, 95));
    sky.setColorAt(1, QColor(60, 60, 65));
    p.fillRect(pm.rect(), sky);
    // A road and a car silhouette.
    p.setPen(QPen(QColor(240, 220, 120), 6, Qt::DashLine));
    p.drawLine(0, 430, 800, 430);
    QPainterPath car;
    car.moveTo(250, 330);
    car.lineTo(310, 270);
    car.lineTo(480, 270);
    car.lineTo(550, 330);
    car.lineTo(600, 340);
    car.lineTo(600, 380);
    car.lineTo(200, 380);
    car.lineTo(200, 340);
    car.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 40, 40));
    p.drawPath(car);
    p.setBrush(QColor(30, 30, 30));
    p.drawEllipse(QPointF(280, 385), 28, 28);
    p.drawEllipse(QPointF(520, 385), 28, 28);
    p.setBrush(QColor(190, 220, 240));
    p.drawPolygon(QPolygonF({QPointF(320, 280), QPointF(390, 280), QPointF(390, 325), QPointF(280, 325)}));
    p.drawPolygon(QPolygonF({QPointF(400, 280), QPointF(470, 280), QPointF(520, 325), QPointF(400, 325)}));
    return pm;
}

bool PictureArea::loadFile(const QString &path)
{
    QPixmap pm;
    if (!pm.load(path))
        return false;
    m_picture = pm;
    m_builtIn = false;
    update();
    return true;
}

void PictureArea::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture is scaled to the widget's rectangle without keeping its aspect ratio, and the
    // smooth transform softens the resize.
    p.drawPixmap(rect(), m_picture);
}

} // namespace app
