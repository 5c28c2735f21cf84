// Window titles and the WM class as an X11 window manager reads them (runs under Xvfb): the
// titles stand exactly as given, the class names the application.
#include "test_main.h"

#include "app/application.h"
#include "operators/enter.h"
#include "platform/desktop_services.h"
#include "test_db.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>

namespace {

// One property of a window as the window manager reads it, e.g. `"系统登录"`.
QString windowProperty(const QWidget *w, const char *property)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-notype"), QStringLiteral("-id"),
                                          QString::number(w->winId()), QString::fromLatin1(property)});
    if (!xprop.waitForFinished(10000))
        return {};
    const QString out = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    const qsizetype eq = out.indexOf(QLatin1String(" = "));
    return eq < 0 ? out : out.mid(eq + 3);
}

} // namespace

class TestWindowTitles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        app::setUpApplication(*qApp);
    }

    void loginWindowTitleIsExact()
    {
        TestDb db;
        operators::TForm_Enter login(nullptr, [] {});
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        QCOMPARE(windowProperty(&login, "_NET_WM_NAME"), QStringLiteral("\"系统登录\""));
        QCOMPARE(windowProperty(&login, "WM_CLASS"), QStringLiteral("\"test_window_titles\", \"Velnor\""));
    }

    void messageBoxTitleIsExact()
    {
        QString title;
        QTimer::singleShot(0, this, [&title] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            QWidget *box = QApplication::activeModalWidget();
            QTRY_VERIFY(QTest::qWaitForWindowExposed(box));
            title = windowProperty(box, "_NET_WM_NAME");
            box->close();
        });
        platform::DesktopServices().message(nullptr, QStringLiteral("提示"), QStringLiteral("存盘完毕！"),
                                            platform::Icon::Warning);
        QCOMPARE(title, QStringLiteral("\"提示\""));
    }
};

ROTAF_TEST_MAIN(TestWindowTitles)
#include "test_window_titles.moc"
