#include "photo_box.h"
#include "photo.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

namespace customers {

QRect photoPlace(const QSize &picture, const QRect &box, bool stretch)
{
    const QSize size = stretch ? picture.scaled(box.size(), Qt::KeepAspectRatio) : picture;
    QRect r(QPoint(0, 0), size);
    r.moveCenter(box.center());
    return r;
}

PhotoBox::PhotoBox(QWidget *parent)
    : QWidget(parent)
    , m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("Image1"));
    setAccessibleName(QStringLiteral("照片"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void PhotoBox::showFile(const QString &path, const QSize &fit)
{
    m_file = path;
    // Decoded for the largest the box is drawn at; a camera's 20 million pixels are never
    // held whole.
    const QSize box = fit.isValid() ? fit : (size().isEmpty() ? QSize(160, 200) : size());
    m_image = readPhoto(path, box * devicePixelRatioF());
    if (!m_image.isNull())
        m_image.setDevicePixelRatio(devicePixelRatioF());
    update();
}

void PhotoBox::clear()
{
    m_file.clear();
    m_image = QImage();
    update();
}

void PhotoBox::setStretched(bool on)
{
    m_stretch = on;
    update();
}

void PhotoBox::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(photoPlace(m_image.deviceIndependentSize().toSize(), rect(), m_stretch), m_image);
}

void PhotoBox::mouseDoubleClickEvent(QMouseEvent *) { setStretched(!m_stretch); }

void PhotoBox::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_menu->isEmpty())
        m_menu->exec(event->globalPos());
}

} // namespace customers
