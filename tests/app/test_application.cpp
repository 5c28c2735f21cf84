// Qt's standard dialogs, buttons, menus and calendar read Chinese whatever the machine's
// locale (the tests run with LC_ALL=C.UTF-8), with Qt's texts from the program's own files.
#include "test_main.h"

#include "app/application.h"
#include "platform/desktop_services.h"
#include "platform/places.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

// Every text the operator can read in a window: its title, labels, buttons and actions.
QStringList visibleTexts(QWidget *window)
{
    QStringList texts{window->windowTitle()};
    for (auto *action : window->actions())
        if (action->isVisible() && !action->isSeparator())
            texts << action->text();
    for (auto *label : window->findChildren<QLabel *>())
        if (label->isVisibleTo(window))
            texts << label->text();
    for (auto *button : window->findChildren<QAbstractButton *>())
        if (button->isVisibleTo(window))
            texts << button->text();
    for (auto *widget : window->findChildren<QWidget *>())
        for (auto *action : widget->actions())
            if (action->isVisible() && !action->isSeparator())
                texts << action->text();
    texts.removeAll(QString());
    for (QString &t : texts) {
        t.remove(QLatin1Char('&'));
        t = t.section(QLatin1Char('\t'), 0, 0);    // a menu item's shortcut stays as keys are named
    }
    return texts;
}

// Runs a desktop service; while its window is up, reads the window's texts and closes it.
QStringList textsOfModal(const std::function<void()> &open)
{
    QStringList texts;
    QTimer::singleShot(0, [&texts] {
        QTRY_VERIFY(QApplication::activeModalWidget());
        QWidget *w = QApplication::activeModalWidget();
        texts = visibleTexts(w);
        w->close();
    });
    open();
    return texts;
}

enum class Window { Message, Question, SaveFile, OpenFile, PrintPreview, TextBoxMenu, Calendar };

} // namespace

class TestApplication : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { app::setUpApplication(*qApp); }

    void qtTextsComeWithTheProgram()
    {
        const QString loaded = app::loadQtTranslations(*qApp);
        QCOMPARE(QFileInfo(loaded).absolutePath(), QFileInfo(platform::appFile(QStringLiteral("translations"))).absoluteFilePath());
    }

    void standardWindowsReadChinese_data()
    {
        QTest::addColumn<Window>("window");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("message box") << Window::Message << QStringList{QStringLiteral("提示"), QStringLiteral("确定")};
        QTest::newRow("question") << Window::Question << QStringList{QStringLiteral("请选择"), QStringLiteral("是(Y)"), QStringLiteral("否(N)")};
        QTest::newRow("save dialog") << Window::SaveFile
                                     << QStringList{QStringLiteral("文件名称(N)："), QStringLiteral("保存(S)"), QStringLiteral("取消")};
        QTest::newRow("open dialog") << Window::OpenFile
                                     << QStringList{QStringLiteral("查找范围："), QStringLiteral("打开(O)"), QStringLiteral("取消")};
        QTest::newRow("print preview") << Window::PrintPreview << QStringList{QStringLiteral("打印预览"), QStringLiteral("放大")};
        QTest::newRow("text box menu") << Window::TextBoxMenu << QStringList{QStringLiteral("复制(C)"), QStringLiteral("全选")};
        QTest::newRow("date pop-up") << Window::Calendar << QStringList{QStringLiteral("六月"), QStringLiteral("周一")};
    }
    void standardWindowsReadChinese()
    {
        QFETCH(Window, window);
        QFETCH(QStringList, expected);
        platform::DesktopServices desk;
        platform::FileDialogRequest request{QStringLiteral("导出"), QStringLiteral("会员资料"), {}, 1, {}};
        QStringList texts;
        switch (window) {
        case Window::Message:
            texts = textsOfModal([&] { desk.message(nullptr, QStringLiteral("提示"), QStringLiteral("存盘完毕！"), platform::Icon::Warning); });
            break;
        case Window::Question:
            texts = textsOfModal([&] { desk.question(nullptr, QStringLiteral("请选择"), QStringLiteral("要删除当前记录吗? "), platform::Icon::Question, false); });
            break;
        case Window::SaveFile:
            texts = textsOfModal([&] { desk.saveFileName(nullptr, request); });
            break;
        case Window::OpenFile:
            texts = textsOfModal([&] { desk.openFileName(nullptr, request); });
            break;
        case Window::PrintPreview:
            texts = textsOfModal([&] { desk.printPreview(nullptr, [](QPrinter *p) { QPainter(p).drawText(100, 100, QStringLiteral("会员")); }); });
            break;
        case Window::TextBoxMenu: {
            QLineEdit box(QStringLiteral("张三"));
            std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
            texts = visibleTexts(menu.get());
            break;
        }
        case Window::Calendar: {
            QDateEdit date(QDate(2011, 6, 30));
            date.setCalendarPopup(true);
            QCalendarWidget *calendar = date.calendarWidget();
            calendar->setCurrentPage(2011, 6);
            texts = visibleTexts(calendar);
            const QAbstractItemModel *days = calendar->findChild<QTableView *>()->model();
            for (int column = 0; column < days->columnCount(); ++column)
                texts << days->index(0, column).data().toString();
            break;
        }
        }
        for (const QString &text : expected)
            QVERIFY2(texts.contains(text), qPrintable(texts.join(QLatin1Char('|'))));
        // Nothing in English: a word of Latin letters outside a file pattern or a path.
        static const QRegularExpression english(QStringLiteral("(^|[^*./\\w])[A-Za-z]{3,}"));
        for (const QString &text : texts)
            QVERIFY2(!english.match(text).hasMatch(), qPrintable(text));
    }
};

ROTAF_TEST_MAIN(TestApplication)
#include "test_application.moc"
