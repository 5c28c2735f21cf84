#include "about.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A steering wheel, drawn rather than shipped as a file.
QPixmap wheelPicture()
{
    constexpr int size = 96;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(size / 2.0, size / 2.0);
    p.setPen(QPen(QColor(40, 70, 120), 9));
    p.drawEllipse(centre, 38, 38);
    p.setPen(QPen(QColor(40, 70, 120), 7, Qt::SolidLine, Qt::RoundCap));
    for (int angle : {90, 210, 330}) {
        const double r = angle * M_PI / 180.0;
        p.drawLine(centre, centre + QPointF(36 * std::cos(r), 36 * std::sin(r)));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 60, 50));
    p.drawEllipse(centre, 11, 11);
    return pixmap;
}

} // namespace

TForm_about::TForm_about(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_about"));
    setWindowTitle(QStringLiteral("关于本系统"));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(wheelPicture());
    Image1->setAlignment(Qt::AlignTop);

    auto *text = new QVBoxLayout;
    auto *product = new QLabel(QStringLiteral("汽车俱乐部客户管理"), this);
    QFont big = product->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    product->setFont(big);
    text->addWidget(product);
    for (const char *line : {"版本 0.1", "", "开发：俱乐部信息系统开发组", "电话：000-0000-0000",
                             "电子邮件：support@example.com"})
        text->addWidget(new QLabel(QString::fromUtf8(line), this));
    text->addStretch();

    bitbtn_return = new QPushButton(QStringLiteral("返回"), this);
    bitbtn_return->setObjectName(QStringLiteral("bitbtn_return"));
    connect(bitbtn_return, &QPushButton::clicked, this, &TForm_about::bitbtn_returnClick);

    auto *top = new QHBoxLayout;
    top->addWidget(Image1);
    top->addSpacing(12);
    top->addLayout(text);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bitbtn_return);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TForm_about::bitbtn_returnClick() { close(); }
