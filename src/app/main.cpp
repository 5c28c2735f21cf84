// Program entry: the application, the main window, then the data module, then the loop.
#include "application.h"
#include "mainform.h"
#include "wiring.h"

#include "data/dm.h"
#include "platform/places.h"

#include <QApplication>
#include <QDir>
#include <QScreen>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    app::setUpApplication(application);
    // Relative paths (picture, photo folder) start from the data folder.
    QDir::setCurrent(platform::dataDir());

    app::TForm_main mainWindow;
    data::TDm1 dm;
    app::wireCommands(mainWindow);
    // Without a window manager a maximize request is not honoured: fill the screen anyway.
    mainWindow.setGeometry(mainWindow.screen()->availableGeometry());
    mainWindow.showMaximized();
    return application.exec();
}
