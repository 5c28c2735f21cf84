// Program entry: the application, the main window, then the data module, then the loop.
#include "mainform.h"
#include "wiring.h"

#include "data/dm.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QScreen>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("rotaf"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velnor"));
    // Files beside the program (database, picture, layouts) are found from its folder.
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(12);
    QApplication::setFont(font);

    app::TForm_main mainWindow;
    data::TDm1 dm;
    app::wireCommands(mainWindow);
    // Without a window manager a maximize request is not honoured: fill the screen anyway.
    mainWindow.setGeometry(mainWindow.screen()->availableGeometry());
    mainWindow.showMaximized();
    return app.exec();
}
