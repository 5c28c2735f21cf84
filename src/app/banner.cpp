#include "banner.h"

namespace app {

Banner::Banner(QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("Panel_banner"));
    m_label->setObjectName(QStringLiteral("Label1"));
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(15);
    m_label->setFont(f);
    QPalette p = m_label->palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    m_label->setPalette(p);
    setText(QStringLiteral("好人一生平安"));
    m_label->move(0, 16);
    m_timer.setInterval(60);
    connect(&m_timer, &QTimer::timeout, this, &Banner::step);
    m_timer.start();
}

void Banner::setText(const QString &text)
{
    m_label->setText(text);
    m_label->adjustSize();
    // An empty text still has a width of zero; keep the geometry sane for the motion.
    if (text.isEmpty())
        m_label->resize(0, m_label->height());
}

void Banner::step()
{
    int x = m_label->x() - 1;
    if (x <= -m_label->width())
        x = width();
    m_label->move(x, m_label->y());
}

} // namespace app
