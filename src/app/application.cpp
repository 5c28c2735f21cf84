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

QString loadQtTranslations(QCoreApplication &application)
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

void setUpNames()
{
    // No display name: Qt would append it to every window title (" — Velnor").
    QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationName));
    QCoreApplication::setOrganizationName(QString::fromLatin1(platform::kOrganizationName));
    QCoreApplication::setApplicationVersion(QStringLiteral(ROTAF_VERSION));
    // Dates, month and day names, and Qt's own texts read Chinese whatever the machine's locale.
    QLocale::setDefault(chineseChina());
}

void setUpApplication(QApplication &application)
{
    setUpNames();
    QGuiApplication::setDesktopFileName(QStringLiteral(ROTAF_APP_ID));
    loadQtTranslations(application);
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(12);
    QApplication::setFont(font);
}

} // namespace app
