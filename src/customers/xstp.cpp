/*
 * Shows a photo in a maximized dialog. A PhotoBox fills the dialog with no margins, and its pop-up
 * menu gains the stretch toggle. The dialog filters the box's events, so a double-click accepts
 * the dialog instead of reaching the box.
 */
#include "xstp.h"
#include "photo_box.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QVBoxLayout>

namespace customers {

TForm_xstp::TForm_xstp(QWidget *owner)
    : QDialog(owner)
    , Image1(new customers::PhotoBox(this))
{
    setObjectName(QStringLiteral("Form_xstp"));
    setWindowTitle(QStringLiteral("显示图片"));
    setWindowState(windowState() | Qt::WindowMaximized);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Image1);
    N1 = Image1->menu()->addAction(QStringLiteral("拉伸/原图"));
    N1->setObjectName(QStringLiteral("N1"));
    connect(N1, &QAction::triggered, this, &TForm_xstp::N1Click);
    // The double-click that toggles in the editor's box closes this window.
    Image1->installEventFilter(this);
}

void TForm_xstp::loadFile(const QString &path)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // With no primary screen, decoding is capped at 1920×1080.
    Image1->showFile(path, screen ? screen->availableSize() : QSize(1920, 1080));
}

void TForm_xstp::N1Click() { Image1->setStretched(!Image1->stretched()); }

bool TForm_xstp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonDblClick) {
        accept();
        // Returning true stops the event here, so the box never handles the double-click itself.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace customers
