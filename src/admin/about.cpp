/*
 * Builds the about dialog from its Designer form, draws the logo in code and makes the product
 * name larger and bold.
 */
#include "about.h"

#include "ui_about.h"

#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace admin {

namespace {

// A steering wheel, drawn rather than shipped as a file.
QPixmap wheelPicture()
{
    // A 96-pixel square: a rim of radius 38 with a 9-pixel pen, spokes of length 36, and a red hub
    // of radius 11.
    constexpr int size = 96;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(size / 2.0, size / 2.0);
    p.setPen(QPen(QColor(40, 70, 120), 9));
    p.drawEllipse(centre, 38, 38);
    p.setPen(QPen(QColor(40, 70, 120), 7, Qt::SolidLine, Qt::RoundCap));
    // With Qt's y axis pointing down, 90° is the spoke straight down, while 210° and 330° go
    // up-left and up-right.
    for (int angle : {90, 210, 330}) {
        const double r = angle * M_PI / 180.0;
        p.drawLine(centre, centre + QPointF(36 * std::cos(r), 36 * std::sin(r)));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 60, 50));
    // The hub is drawn last so it covers where the spokes meet.
    p.drawEllipse(centre, 11, 11);
    return pixmap;
}

} // namespace

TForm_about::TForm_about(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TForm_about>())
{
    ui->setupUi(this);
    // The public pointers alias widgets owned by the form. They are valid only after setupUi and
    // live as long as the dialog.
    Image1 = ui->Image1;
    bitbtn_return = ui->bitbtn_return;
    Image1->setPixmap(wheelPicture());

    // The product name stands out from the desktop's own font, whatever its size.
    QFont big = ui->Label_product->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    ui->Label_product->setFont(big);

    connect(bitbtn_return, &QPushButton::clicked, this, &TForm_about::bitbtn_returnClick);
}

TForm_about::~TForm_about() = default;

void TForm_about::bitbtn_returnClick() { close(); }

} // namespace admin
