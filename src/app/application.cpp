#include "application.h"

#include "platform/places.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace app {

namespace {
QLocale chineseChina() { return QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China); }
} // namespace

QString loadQtTranslations(QApplication &application)
{
    const QStringList folders{platform::appFile(QStringLiteral("translations")),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    for (const QString &folder : folders) {
        auto *translator = new QTranslator(&application);
        if (translator->load(chineseChina(), QStringLiteral("qtbase"), QStringLiteral("_"), folder)
            && QCoreApplication::installTranslator(translator))
            return translator->filePath();
        delete translator;
    }
    return {};
}

void setUpApplication(QApplication &application)
{
    // No display name: Qt would append it to every window title (" — Velnor").
    QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationName));
    QGuiApplication::setDesktopFileName(QStringLiteral(ROTAF_APP_ID));
    // Dates, month and day names, and Qt's own texts read Chinese whatever the machine's locale.
    QLocale::setDefault(chineseChina());
    loadQtTranslations(application);
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(12);
    QApplication::setFont(font);
}

} // namespace app
