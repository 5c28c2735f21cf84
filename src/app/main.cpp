// Program entry: the command line, the application, the data folder, the main window, then the
// data module, then the loop.
#include "application.h"
#include "command_line.h"
#include "mainform.h"
#include "wiring.h"

#include "data/dm.h"
#include "data/server_choice.h"
#include "platform/places.h"
#include "platform/services.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QSettings>
#include <QTextStream>

namespace {

// Help, version and the data folder are answered on the terminal, without a display.
int answerOnTerminal(int argc, char **argv, const app::CommandLine &commandLine)
{
    QCoreApplication core(argc, argv);
    app::setUpNames();
    app::loadQtTranslations(core);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return commandLine.answer(out, err);
}

} // namespace

int main(int argc, char **argv)
{
    {
        const app::CommandLine early(app::argumentsOf(argc, argv));
        if (early.answersWithoutWindow())
            return answerOnTerminal(argc, argv, early);
    }
    QApplication application(argc, argv);
    const app::CommandLine commandLine(QApplication::arguments());
    if (!commandLine.ok()) {
        QTextStream out(stdout);
        QTextStream err(stderr);
        return commandLine.answer(out, err);
    }
    app::setUpApplication(application);

    const QString folder = platform::chooseDataDir(commandLine.dataDir());
    QString error;
    if (!platform::makeDataDir(folder, &error)) {
        platform::warn(nullptr, error);
        return 1;
    }
    platform::setDataDir(folder);
    // Relative paths (picture, photo folder) start from the data folder.
    QDir::setCurrent(platform::dataDir());

    // The club's database on a server, when one is named; the connections made from here on
    // use it.
    const data::ServerChoice server = data::chooseServer(commandLine.server(), *platform::programSettings());
    data::Connection::setDefaultServer(server.conninfo, server.allowUnencrypted);

    app::TForm_main mainWindow;
    data::TDm1 dm;
    app::wireCommands(mainWindow);
    // Without a window manager a maximize request is not honoured: fill the screen anyway.
    mainWindow.setGeometry(mainWindow.screen()->availableGeometry());
    mainWindow.showMaximized();
    return application.exec();
}
