// The page preview paints only the page in view, however long the document, moves through
// the pages by its commands, keys and page box, and prints with a cancel that stops the print.

#include "test_main.h"

#include "platform/page_preview.h"

#include <QAction>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using platform::PagedDocument;
using platform::PagePreviewDialog;

namespace {

// A document that says which pages it was asked to paint, each page black on its left half
// and white on the right.
struct CountingDocument {
    QList<int> painted;
    PagedDocument doc(int pages)
    {
        PagedDocument d;
        d.pageCount = pages;
        d.pageSizeMm = QSizeF(210, 297);
        // Captures this, so the CountingDocument must outlive every PagedDocument it hands out;
        // each test keeps it on the stack for the whole test.
        d.paintPage = [this](QPainter &p, int page) {
            painted << page;
            // Only the left half is filled black; the test expects the right half to come out
            // white.
            p.fillRect(QRect(0, 0, p.device()->width() / 2, p.device()->height()), Qt::black);
        };
        // Captures pages by value, so every copy of the document prints the same count. Returns
        // false as soon as pageDone refuses a page, and true after all pages.
        d.print = [pages](QPrinter *printer, const std::function<bool(int)> &pageDone) {
            QPainter p(printer);
            for (int page = 0; page < pages; ++page) {
                // A new page starts before each page after the first, so ten pages make nine
                // newPage calls.
                if (page > 0)
                    printer->newPage();
                if (pageDone && !pageDone(page))
                    return false;
            }
            return true;
        };
        return d;
    }
};

// Looks an action up by object name and returns null if the dialog has no action of that name.
QAction *action(PagePreviewDialog &w, const char *name) { return w.findChild<QAction *>(QLatin1String(name)); }

} // namespace

class TestPagePreview : public QObject {
    Q_OBJECT
private slots:
    void paintsOnlyThePagesShown();
    void printStopsWhenCancelled();
};

void TestPagePreview::paintsOnlyThePagesShown()
{
    CountingDocument counting;
    // With 100000 pages, the preview should paint only the page in view.
    PagePreviewDialog w(counting.doc(100000), QStringLiteral("借款单"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowTitle(), QStringLiteral("借款单"));
    QVERIFY(!counting.painted.isEmpty());
    QVERIFY(std::all_of(counting.painted.begin(), counting.painted.end(), [](int p) { return p == 0; }));
    const QImage shown = w.pageImage();
    QVERIFY(!shown.isNull());
    // Samples a quarter and three quarters across at mid-height to check that the black/white
    // split survived rendering.
    QCOMPARE(QColor(shown.pixel(shown.width() / 4, shown.height() / 2)), QColor(Qt::black));
    QCOMPARE(QColor(shown.pixel(shown.width() * 3 / 4, shown.height() / 2)), QColor(Qt::white));

    counting.painted.clear();
    action(w, "action_last")->trigger();
    // Pages are zero-based, so the last of 100000 is 99999.
    QCOMPARE(w.page(), 99999);
    QTest::keyClick(&w, Qt::Key_PageUp);
    QCOMPARE(w.page(), 99998);
    auto *pageBox = w.findChild<QSpinBox *>(QStringLiteral("pageBox"));
    // The page box shows one-based numbers, so internal page 99998 appears as 99999.
    QCOMPARE(pageBox->value(), 99999);
    pageBox->setFocus();
    pageBox->selectAll();
    // Typing 5 over the selection and pressing Enter moves to page 4, zero-based.
    QTest::keyClicks(pageBox, QStringLiteral("5"));
    QTest::keyClick(pageBox, Qt::Key_Enter);
    QCOMPARE(w.page(), 4);
    action(w, "action_next")->trigger();
    action(w, "action_first")->trigger();
    action(w, "action_prior")->trigger();           // stays on the first page
    QCOMPARE(w.page(), 0);
    // Each move paints its page once: last, PageUp, the page box, next (5) and first (0). The
    // prior action on page 0 adds nothing.
    QCOMPARE(counting.painted, (QList<int>{99999, 99998, 4, 5, 0}));
}

void TestPagePreview::printStopsWhenCancelled()
{
    CountingDocument counting;
    PagedDocument doc = counting.doc(10);
    QList<int> printed;
    bool cancel = true;
    // Keeps the document's own print function so the wrapper can record pages and cancel, then
    // delegate to it.
    auto print = doc.print;
    PagePreviewDialog *preview = nullptr;
    // Captures by reference; preview is set before printTo runs, so the cancel line can find the
    // dialog's progress box.
    doc.print = [&](QPrinter *printer, const std::function<bool(int)> &pageDone) {
        return print(printer, [&](int page) {
            printed << page;
            if (cancel && page == 2)   // the operator presses 取消 while the third page prints
                preview->findChild<QProgressDialog *>(QStringLiteral("printProgress"))->cancel();
            // pageDone comes from the dialog; after the cancel it refuses page 2, so printing
            // stops there.
            return pageDone(page);
        });
    };
    PagePreviewDialog w(doc, QStringLiteral("借款单"));
    preview = &w;
    w.show();
    QTemporaryDir dir;
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(dir.filePath(QStringLiteral("out.pdf")));
    QVERIFY(!w.printTo(&pdf));
    QCOMPARE(printed, (QList<int>{0, 1, 2}));
    // The override cursor shown while printing must be gone even after a cancel.
    QVERIFY(!QApplication::overrideCursor());

    printed.clear();
    cancel = false;
    // With cancel off, the same printer prints all ten pages.
    QVERIFY(w.printTo(&pdf));
    QCOMPARE(printed.size(), 10);
}

ROTAF_TEST_MAIN(TestPagePreview)
#include "test_page_preview.moc"
