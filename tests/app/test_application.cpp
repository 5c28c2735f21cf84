// Qt's standard dialogs, buttons, menus and calendar read Chinese whatever the machine's
// locale (the tests run with LC_ALL=C.UTF-8), with Qt's texts from the program's own files.
#include "test_main.h"

#include "app/application.h"
#include "platform/desktop_services.h"
#include "platform/places.h"

#include "drawn_texts.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTest>
#include <QTimer>

namespace {

// Every text the operator can read in a window: its title, labels, buttons and actions.
QStringList visibleTexts(QWidget *window)
{
    // The title comes first. Empty strings from any source are removed at the end, so untitled
    // widgets add nothing to the list.
    QStringList texts{window->windowTitle()};
    // The window's own actions are read here because findChildren below returns only descendants,
    // never the window itself.
    for (auto *action : window->actions())
        if (action->isVisible() && !action->isSeparator())
            texts << action->text();
    // isVisibleTo(window) is used instead of isVisible. Texts still count for a window that is
    // never shown on screen, as with the context menu and the calendar below.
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
        // Mnemonic ampersands are removed, so a button labelled "保存(&S)" reads "保存(S)" and matches
        // the expected strings.
        t.remove(QLatin1Char('&'));
        t = t.section(QLatin1Char('\t'), 0, 0);    // a menu item's shortcut stays as keys are named
    }
    return texts;
}

// Runs a desktop service; while its window is up, reads the window's texts and closes it.
QStringList textsOfModal(const std::function<void()> &open)
{
    QStringList texts;
    // A zero-delay timer fires only once an event loop runs, and that loop is inside the modal
    // call made by open(). The lambda then finds the dialog, reads it and closes it, which lets
    // open() return.
    QTimer::singleShot(0, [&texts] {
        // QTRY_VERIFY waits until a modal widget exists, since the dialog may not be up yet when
        // the first event is handled.
        QTRY_VERIFY(QApplication::activeModalWidget());
        QWidget *w = QApplication::activeModalWidget();
        texts = visibleTexts(w);
        w->close();
    });
    open();
    return texts;
}

// Each value selects one standard window for standardWindowsReadChinese to open and read.
enum class Window { Message, Question, SaveFile, OpenFile, PrintPreview, TextBoxMenu, Calendar };

} // namespace

class TestApplication : public QObject {
    Q_OBJECT
private slots:
    // Application setup runs once, before every slot in this class.
    void initTestCase() { app::setUpApplication(*qApp); }

    void qtTextsComeWithTheProgram()
    {
        // loadQtTranslations returns the file it loaded. Its folder must be the program's own
        // translations folder, which is where Qt's texts must come from.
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
        // One request serves both file dialogs, the save dialog and the open dialog.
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
            // A word is drawn on the printer so that the preview has a page to show.
            texts = textsOfModal([&] { desk.printPreview(nullptr, [](QPrinter *p) { QPainter(p).drawText(100, 100, QStringLiteral("会员")); }); });
            break;
        case Window::TextBoxMenu: {
            QLineEdit box(QStringLiteral("张三"));
            // The context menu is built but never shown, so only visibility relative to the menu
            // can count.
            std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
            texts = visibleTexts(menu.get());
            break;
        }
        case Window::Calendar: {
            // The date and the shown page are fixed, so the month name shown is predictable: page
            // 6 must read 六月.
            QDateEdit date(QDate(2011, 6, 30));
            date.setCalendarPopup(true);
            QCalendarWidget *calendar = date.calendarWidget();
            calendar->setCurrentPage(2011, 6);
            texts = visibleTexts(calendar);
            // The weekday headers are cells in row 0 of the calendar's table model, not labels.
            // They are read from the model one column at a time.
            const QAbstractItemModel *days = calendar->findChild<QTableView *>()->model();
            for (int column = 0; column < days->columnCount(); ++column)
                texts << days->index(0, column).data().toString();
            break;
        }
        }
        // Every expected text must be present. Other texts may appear as well.
        for (const QString &text : expected)
            QVERIFY2(texts.contains(text), qPrintable(texts.join(QLatin1Char('|'))));
        // No text may contain an English word as english() defines one.
        for (const QString &text : texts)
            QVERIFY2(!english().match(text).hasMatch(), qPrintable(text));
    }

    void fileListReadsChineseAndWhole_data()
    {
        QTest::addColumn<QFileDialog::AcceptMode>("mode");
        QTest::newRow("save") << QFileDialog::AcceptSave;
        QTest::newRow("open") << QFileDialog::AcceptOpen;
    }
    // The file list read "Folder", sizes in bytes and dates such as "5 Mar 2024 14:07:00"
    // (the machine's locale), and cut its type and date columns to fit English samples.
    // Every text the dialog draws is now Chinese, or a name or path, and whole.
    void fileListReadsChineseAndWhole()
    {
        QFETCH(QFileDialog::AcceptMode, mode);
        QTemporaryDir dir;
        // One folder and one file give the list exactly two rows to wait for. They also give both
        // a folder type and a file date to draw.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("子文件夹")));
        QFile file(dir.filePath(QStringLiteral("会员资料.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("1") == 1 && file.flush());
        // The modification time is set to a fixed value, so its short localised form can be
        // searched for among the drawn texts.
        const QDateTime modified(QDate(2024, 3, 5), QTime(14, 7));
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
        file.close();

        platform::DesktopServices desk;
        platform::FileDialogRequest request{QStringLiteral("导出"), dir.filePath(QStringLiteral("会员资料")),
                                            {QStringLiteral("文本文件 (*.txt)")}, 1, {}};
        QVector<DrawnText> drawn;
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(qobject_cast<QFileDialog *>(QApplication::activeModalWidget()));
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            // The detail view is chosen so that the type, size and date columns are drawn.
            dialog->setViewMode(QFileDialog::Detail);
            auto *list = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
            // The file system model fills in the background, so the test waits for the two rows.
            // The short wait after that lets the view paint them.
            QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), 2);
            QTest::qWait(50);
            drawn = drawnTexts(dialog);
            dialog->close();
        });
        if (mode == QFileDialog::AcceptSave)
            desk.saveFileName(nullptr, request);
        else
            desk.openFileName(nullptr, request);

        // Runs of one script are drawn apart ("会员资料." and "txt"): pieces touching on a line
        // are one text.
        std::sort(drawn.begin(), drawn.end(), [](const DrawnText &a, const DrawnText &b) {
            // Pieces whose tops differ by at most one pixel count as one line and are ordered left
            // to right. For example, tops 40 and 41 are one line, while 40 and 42 are two lines,
            // ordered by top.
            return std::abs(a.box.top() - b.box.top()) > 1 ? a.box.top() < b.box.top() : a.box.left() < b.box.left();
        });
        QStringList texts;
        for (int i = 0; i < drawn.size(); ++i) {
            // A piece continues the one before it when it is on the same line and its left edge is
            // within one pixel of that piece's right edge. A piece "会员资料." ending at x 120 and
            // "txt" starting at 120 become one text.
            const bool continues = i > 0 && std::abs(drawn[i].box.top() - drawn[i - 1].box.top()) <= 1
                                   && std::abs(drawn[i].box.left() - drawn[i - 1].box.right()) < 1;
            if (continues)
                texts.last() += drawn[i].text;
            else
                texts << drawn[i].text;
        }
        const QString all = texts.join(QLatin1Char('|'));
        QVERIFY2(all.contains(QStringLiteral("文件夹")), qPrintable(all));
        // The modification date must be drawn whole, in the locale's short format.
        QVERIFY2(all.contains(QLocale().toString(modified, QLocale::ShortFormat)), qPrintable(all));
        // U+2026 is the ellipsis that a view draws when a column cuts its text short. It must
        // appear nowhere.
        QVERIFY2(!all.contains(QChar(0x2026)), qPrintable(all));
        for (const QString &text : texts) {
            if (text.contains(QLatin1Char('/')) || text == QDir::home().dirName())
                continue;   // a path, the home folder's name in the side bar
            QVERIFY2(!english().match(text).hasMatch(), qPrintable(text));
        }
    }

private:
    // A word of Latin letters outside a file pattern or a path: English left in a window.
    static const QRegularExpression &english()
    {
        // Matches three or more Latin letters not preceded by '*', '.', '/' or a word character.
        // So "*.txt" and "会员资料.txt" pass, because the letters follow a dot, while "Folder" at the
        // start of a text fails.
        static const QRegularExpression word(QStringLiteral("(^|[^*./\\w])[A-Za-z]{3,}"));
        return word;
    }
};

ROTAF_TEST_MAIN(TestApplication)
#include "test_application.moc"
