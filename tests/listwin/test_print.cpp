// Prints lists to PDF and reads them back with poppler's pdftotext, by text and by word boxes.

#include "test_main.h"

#include "memory_table.h"
#include "listwin/print/grid_printer.h"
#include "platform/desktop_services.h"

#include <QImage>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <algorithm>
#include <optional>

using namespace listwin;

namespace {

struct Word {
    int page;
    double x0, y0, x1, y1;
    QString text;
};

struct PdfDoc {
    QStringList pages;          // pdftotext -layout, one entry per page
    QVector<Word> words;        // pdftotext -bbox
    double pageWidth = 0;
    double pageHeight = 0;
};

QString run(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Prints on A4 with 10 mm margins, upright or turned as the printer chooses for the list.
PdfDoc printAndRead(const GridPrinter &gp, const TableSource &src, const QString &path, bool chooseOrientation = false)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    if (chooseOrientation)
        gp.choosePageOrientation(&printer, src);
    gp.print(&printer, src);

    PdfDoc doc;
    doc.pages = run({QStringLiteral("-layout"), path, QStringLiteral("-")}).split(QLatin1Char('\f'));
    if (!doc.pages.isEmpty() && doc.pages.last().trimmed().isEmpty())
        doc.pages.removeLast();
    QXmlStreamReader xml(run({QStringLiteral("-bbox"), path, QStringLiteral("-")}));
    int page = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const auto a = xml.attributes();
        if (xml.name() == QLatin1String("page")) {
            ++page;
            doc.pageWidth = a.value(QLatin1String("width")).toDouble();
            doc.pageHeight = a.value(QLatin1String("height")).toDouble();
        } else if (xml.name() == QLatin1String("word")) {
            Word w{page, a.value(QLatin1String("xMin")).toDouble(), a.value(QLatin1String("yMin")).toDouble(),
                   a.value(QLatin1String("xMax")).toDouble(), a.value(QLatin1String("yMax")).toDouble(),
                   xml.readElementText()};
            doc.words.push_back(w);
        }
    }
    return doc;
}

QVector<Word> wordsOnPage(const PdfDoc &doc, int page, const QString &text)
{
    QVector<Word> out;
    for (const Word &w : doc.words)
        if (w.page == page && w.text == text) out.push_back(w);
    return out;
}

const Word *firstWord(const PdfDoc &doc, const QString &text)
{
    for (const Word &w : doc.words)
        if (w.text == text) return &w;
    return nullptr;
}

GridPrinter makePrinter()
{
    GridPrinter gp;
    gp.setTitle(QStringLiteral("公司员工打印清单"));
    gp.setSubstitutions({{QStringLiteral("%[Today]"), QStringLiteral("打印时间:2024-01-02 03:04:05")},
                         {QStringLiteral("%[czy]"), QStringLiteral("制表:张三 .")}});
    return gp;
}

} // namespace

class TestPrint : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString pdfPath(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

private slots:
    void previewOpensLargeEnoughToReadAPage();
    void everyPageCarriesHeaderAndTitles();
    void columnRulesLeaveGroupTitlesClear();
    void memoTextWrapsInsideItsColumn_data();
    void memoTextWrapsInsideItsColumn();
    void wideGridIsScaledToThePage();
    void wideGridStaysLegible_data();
    void wideGridStaysLegible();
};

// A list of several pages: every page has the title, its page number and the column titles
// with the grouped caption once above its two columns; every row is printed exactly once;
// the footer row and the closing line come after the last row only.
void TestPrint::everyPageCarriesHeaderAndTitles()
{
    MemoryTable t;
    t.cols = {{QStringLiteral("编号"), CellKind::Text, 70},
              {QStringLiteral("员工姓名"), CellKind::Text, 90},
              {QStringLiteral("车辆|年审"), CellKind::Date, 90},
              {QStringLiteral("车辆|保险"), CellKind::Currency, 90},
              {QStringLiteral("备注"), CellKind::Memo, 160}};
    for (int i = 0; i < 250; ++i)
        t.rows.push_back({QStringLiteral("R%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("张三丰%1").arg(i),
                          QDate(2024, 3, 1).addDays(i), qint64(12345600 + i * 10000), QStringLiteral("驾驶证年审")});
    t.footers = {QStringLiteral("记录数"), QStringLiteral("250")};

    const PdfDoc doc = printAndRead(makePrinter(), t, pdfPath("pages.pdf"));
    QVERIFY2(doc.pages.size() >= 3, qPrintable(QString::number(doc.pages.size())));

    for (int p = 0; p < doc.pages.size(); ++p) {
        const QString &text = doc.pages[p];
        QVERIFY2(text.contains(QStringLiteral("公司员工打印清单")), qPrintable(QString::number(p)));
        QVERIFY(text.contains(QStringLiteral("第%1页").arg(p + 1)));
        QVERIFY(text.contains(QStringLiteral("员工姓名")));
        const auto group = wordsOnPage(doc, p, QStringLiteral("车辆"));
        const auto left = wordsOnPage(doc, p, QStringLiteral("年审"));
        const auto right = wordsOnPage(doc, p, QStringLiteral("保险"));
        QCOMPARE(group.size(), 1);
        QCOMPARE(left.size(), 1);
        QCOMPARE(right.size(), 1);
        const double mid = (group[0].x0 + group[0].x1) / 2;
        QVERIFY(left[0].x1 < mid && mid < right[0].x0);
        QVERIFY(group[0].y1 <= left[0].y0);
        const bool last = p == doc.pages.size() - 1;
        QCOMPARE(text.contains(QStringLiteral("记录数")), last);
        QCOMPARE(text.contains(QStringLiteral("打印时间")), last);
    }

    const QString all = doc.pages.join(QLatin1Char('\n'));
    for (int i = 0; i < t.rows.size(); ++i) {
        const QString id = t.rows[i][0].toString();
        QCOMPARE(all.count(id), 1);
        QVERIFY(all.contains(t.rows[i][1].toString()));
    }
    QVERIFY(all.contains(QStringLiteral("1234.56")));
    QVERIFY(all.contains(QStringLiteral("驾驶证年审")));
    static const QRegularExpression closing(
        QStringLiteral("打印时间:2024-01-02 03:04:05 {3,}制表:张三 ?\\."));
    QVERIFY2(closing.match(doc.pages.last()).hasMatch(), qPrintable(doc.pages.last().right(300)));
}

// The rule between two columns under one group title ran up through the group's title
// ("车辆" struck through between 车 and 辆): the rules of the rows stop under the titles.
void TestPrint::columnRulesLeaveGroupTitlesClear()
{
    MemoryTable t;
    t.cols = {{QStringLiteral("编号"), CellKind::Text, 70},
              {QStringLiteral("车辆年审|年审时间"), CellKind::Date, 90},
              {QStringLiteral("车辆年审|截止时间"), CellKind::Date, 90}};
    t.rows = {{QStringLiteral("R1"), QDate(2024, 3, 1), QDate(2025, 3, 1)}};
    const QString path = pdfPath("rules.pdf");
    const PdfDoc doc = printAndRead(makePrinter(), t, path);
    const Word *group = firstWord(doc, QStringLiteral("车辆年审"));
    const Word *left = firstWord(doc, QStringLiteral("年审时间"));
    const Word *right = firstWord(doc, QStringLiteral("截止时间"));
    QVERIFY(group && left && right);
    // The two titles stand centred in cells of one width: the rule lies halfway between them.
    const double rule = ((left->x0 + left->x1) / 2 + (right->x0 + right->x1) / 2) / 2;
    constexpr int dpi = 288;
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(dpi),
                                               QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                               QStringLiteral("1"), QStringLiteral("-singlefile"), path,
                                               m_dir.filePath(QStringLiteral("rules"))});
    QVERIFY(render.waitForFinished(60000) && render.exitCode() == 0);
    const QImage page(m_dir.filePath(QStringLiteral("rules.pgm")));
    QVERIFY(!page.isNull());
    const double px = dpi / 72.0;
    // No pixel column near the rule is dark all the way down the group title's text.
    for (int x = int((rule - 2) * px); x <= int((rule + 2) * px); ++x) {
        bool dark = true;
        for (int y = int(group->y0 * px) + 1; y < int(group->y1 * px) && dark; ++y)
            dark = qGray(page.pixel(x, y)) < 128;
        QVERIFY2(!dark, qPrintable(QString::number(x / px)));
    }
}

void TestPrint::memoTextWrapsInsideItsColumn_data()
{
    QTest::addColumn<QString>("memo");
    auto words = [](int n) {
        QStringList w;
        for (int i = 0; i < n; ++i) w << QStringLiteral("w%1").arg(i, 4, 10, QLatin1Char('0'));
        return w.join(QLatin1Char(' '));
    };
    QTest::newRow("words") << words(80);
    QTest::newRow("chinese") << QStringLiteral("客户反映车辆在高速行驶时方向盘抖动，经检查为前轮动平衡失准。").repeated(6);
    QTest::newRow("line breaks") << QStringLiteral("第一行\n第二行\r\n第三行");
    QTest::newRow("longer than a page") << words(2600);
}

// The memo row grows to hold all of its text inside its column, and the next row starts below
// it; a memo longer than a page continues on the next page under repeated titles.
void TestPrint::memoTextWrapsInsideItsColumn()
{
    QFETCH(QString, memo);
    MemoryTable t;
    t.cols = {{QStringLiteral("编号"), CellKind::Text, 80},
              {QStringLiteral("详细情况"), CellKind::Memo, 150},
              {QStringLiteral("经办人"), CellKind::Text, 80}};
    t.rows = {{QStringLiteral("FIRST"), memo, QStringLiteral("李四")},
              {QStringLiteral("NEXT"), QStringLiteral("短"), QStringLiteral("王五")}};

    const PdfDoc doc = printAndRead(makePrinter(), t, pdfPath("memo.pdf"));
    // Cell text is left-aligned: the short memo and the next column's value mark the edges.
    const Word *shortMemo = firstWord(doc, QStringLiteral("短"));
    const Word *nextCol = firstWord(doc, QStringLiteral("王五"));
    const Word *next = firstWord(doc, QStringLiteral("NEXT"));
    QVERIFY(shortMemo && nextCol && next);
    const double colLeft = shortMemo->x0 - 0.5;
    const double colRight = nextCol->x0 - 0.5;
    // The memo's words are those of its column between the titles and the next row: text
    // that overlapped the next row or spilled out of the column goes missing from them.
    QVector<Word> inMemo;
    for (const Word &w : doc.words) {
        const double titlesBottom = wordsOnPage(doc, w.page, QStringLiteral("详细情况")).value(0).y1;
        const bool aboveNext = w.page < next->page || (w.page == next->page && w.y1 <= next->y0 + 0.5);
        if (w.x0 > colLeft && w.x1 < colRight && w.y0 > titlesBottom && aboveNext)
            inMemo.push_back(w);
    }
    std::sort(inMemo.begin(), inMemo.end(), [](const Word &a, const Word &b) {
        if (a.page != b.page) return a.page < b.page;
        if (std::abs(a.y0 - b.y0) > 1) return a.y0 < b.y0;
        return a.x0 < b.x0;
    });
    QString joined;
    for (const Word &w : inMemo) joined += w.text;
    QString expected = memo;
    expected.remove(QRegularExpression(QStringLiteral("\\s")));
    QCOMPARE(joined, expected);

    const int lastPage = inMemo.last().page;
    if (memo.size() > 1000) {
        QVERIFY(lastPage >= 1);
        for (int p = 0; p <= lastPage; ++p)
            QCOMPARE(wordsOnPage(doc, p, QStringLiteral("详细情况")).size(), 1);
    } else {
        QVERIFY(inMemo.first().y1 < inMemo.last().y0);  // more than one line
    }
}

// A grid wider than the paper that stays legible when shrunk keeps every column on the page,
// in screen proportions.
void TestPrint::wideGridIsScaledToThePage()
{
    MemoryTable t;
    QVector<QVariant> row;
    for (int c = 0; c < 18; ++c) {
        t.cols.push_back({QStringLiteral("列%1").arg(c + 1), CellKind::Text, c == 0 ? 100 : 50});
        row.push_back(QStringLiteral("值%1").arg(c + 1));
    }
    t.rows = {row};
    const PdfDoc doc = printAndRead(makePrinter(), t, pdfPath("wide.pdf"));
    QCOMPARE(doc.pages.size(), 1);
    const double margin = 10 / 25.4 * 72;
    QVector<double> left;
    for (int c = 0; c < 18; ++c) {
        const auto w = wordsOnPage(doc, 0, QStringLiteral("值%1").arg(c + 1));
        QCOMPARE(w.size(), 1);
        QVERIFY(w[0].x1 <= doc.pageWidth - margin + 0.5);
        left.push_back(w[0].x0);
    }
    QVERIFY(left[0] >= margin - 0.5);
    // The first column is twice as wide as the others.
    const double step = left[2] - left[1];
    QVERIFY(std::abs((left[1] - left[0]) - 2 * step) < 1.0);
    QVERIFY(std::abs((left[17] - left[16]) - step) < 1.0);
}

namespace {

// Columns of the kinds a customer list has, each title and value its own word: names, dates,
// amounts, date-times and a long title over a narrow column.
MemoryTable customerLikeTable(int columns, int rows)
{
    MemoryTable t;
    for (int c = 0; c < columns; ++c) {
        switch (c % 5) {
        case 0: t.cols.push_back({QStringLiteral("姓名%1").arg(c), CellKind::Text, 80}); break;
        case 1: t.cols.push_back({QStringLiteral("组%1|截止时间").arg(c), CellKind::Date, 84}); break;
        case 2: t.cols.push_back({QStringLiteral("会费%1").arg(c), CellKind::Currency, 80}); break;
        case 3: t.cols.push_back({QStringLiteral("操作日期%1").arg(c), CellKind::DateTime, 130}); break;
        default: t.cols.push_back({QStringLiteral("车辆初次登记日期%1").arg(c), CellKind::Date, 100}); break;
        }
    }
    for (int r = 0; r < rows; ++r) {
        QVector<QVariant> row;
        for (int c = 0; c < columns; ++c) {
            const int n = r * 97 + c;
            switch (t.cols[c].kind) {
            case CellKind::Text: row.push_back(QStringLiteral("R%1C%2").arg(r).arg(c)); break;
            case CellKind::Currency: row.push_back(qint64(1234567 + n) * 100); break;
            case CellKind::DateTime:
                row.push_back(QDateTime(QDate(2020, 1, 1).addDays(n), QTime(0, 0).addSecs(n))); break;
            default: row.push_back(QDate(2020, 1, 1).addDays(n)); break;
            }
        }
        t.rows.push_back(row);
    }
    return t;
}

} // namespace

void TestPrint::wideGridStaysLegible_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<bool>("bands");
    QTest::addColumn<double>("minPoints");
    QTest::newRow("narrow: upright at full size") << 5 << 3 << false << false << 9.0;
    QTest::newRow("a little wide and long: upright, shrunk") << 9 << 200 << false << false << 7.0;
    QTest::newRow("a little wide and short: turned, at full size") << 9 << 3 << true << false << 9.0;
    QTest::newRow("as wide as the member list: turned, in bands") << 65 << 60 << true << true << 6.0;
}

// A wide grid came out upright at 5 pt with every date broken one character a line and the
// last column cut at the paper's edge. Now every title and every value stands whole on one
// line inside the margins, no smaller than 6 pt; a grid too wide for that is printed in bands
// of columns, each over all rows, band after band, with the same rows at the same places on
// the pages of each band.
void TestPrint::wideGridStaysLegible()
{
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(bool, landscape);
    QFETCH(bool, bands);
    QFETCH(double, minPoints);
    const MemoryTable t = customerLikeTable(columns, rows);
    const PdfDoc doc = printAndRead(makePrinter(), t, pdfPath("legible.pdf"), true);
    QVERIFY(!doc.pages.isEmpty());
    QCOMPARE(doc.pageWidth > doc.pageHeight, landscape);

    // The page label is always 9 pt: the height of a word per point of its size.
    const Word *label = firstWord(doc, QStringLiteral("第1页"));
    QVERIFY(label);
    const double perPoint = (label->y1 - label->y0) / 9.0;

    const double margin = 10 / 25.4 * 72;
    for (const Word &w : doc.words)
        QVERIFY2(w.x0 >= margin - 0.5 && w.x1 <= doc.pageWidth - margin + 0.5 && w.y1 <= doc.pageHeight - margin + 0.5,
                 qPrintable(w.text));

    // Each title on every page of its band, whole.
    for (const TableColumn &c : t.cols)
        for (const QString &level : c.caption.split(QLatin1Char('|')))
            QVERIFY2(firstWord(doc, level), qPrintable(level));

    int firstBandPages = 0;
    for (int r = 0; r < rows; ++r) {
        std::optional<Word> first;
        for (int c = 0; c < columns; ++c) {
            const QString text = cellText(t.rows[r][c], t.cols[c].kind);
            const QStringList parts = text.split(QLatin1Char(' '));
            // The last part is the cell's own word (a date-time's time); the parts before it
            // stand just left of it on the same line.
            QVector<Word> found;
            for (const Word &w : doc.words)
                if (w.text == parts.last()) found.push_back(w);
            QVERIFY2(found.size() == 1, qPrintable(text));
            const Word &word = found.first();
            QVERIFY2(word.y1 - word.y0 >= minPoints * perPoint * 0.97, qPrintable(text));
            if (parts.size() > 1) {
                const auto before = wordsOnPage(doc, word.page, parts.first());
                QVERIFY2(std::any_of(before.begin(), before.end(), [&](const Word &b) {
                             return std::abs(b.y0 - word.y0) < 0.5 && b.x1 < word.x0 && word.x0 - b.x1 < 10;
                         }),
                         qPrintable(text));
            }
            if (!first) {
                first = word;
                continue;
            }
            // The row's cells in every band at the same height of a page.
            QVERIFY2(std::abs(word.y0 - first->y0) < 0.5, qPrintable(text));
        }
        firstBandPages = first->page + 1;
    }
    // Band after band: the first band's pages hold every row, then the next band's.
    const int bandPages = firstBandPages;
    const Word *lastCell = firstWord(doc, cellText(t.rows.last().last(), t.cols.last().kind).section(QLatin1Char(' '), -1));
    QVERIFY(lastCell);
    QCOMPARE(lastCell->page >= bandPages, bands);
    if (bands) {
        QCOMPARE((lastCell->page + 1) % bandPages, 0);
        for (int r = 0; r < rows; ++r) {
            const Word *a = firstWord(doc, t.rows[r][0].toString());
            const Word *b = firstWord(doc, cellText(t.rows[r].last(), t.cols.last().kind).section(QLatin1Char(' '), -1));
            QCOMPARE(b->page % bandPages, a->page);
        }
    }
}

// Before, the preview opened 749x109 pixels at 5% zoom where maximize was not honoured.
void TestPrint::previewOpensLargeEnoughToReadAPage()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer);
    platform::preparePrintPreview(preview, nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(preview.width() >= screen.width() * 9 / 10 && preview.height() >= screen.height() * 9 / 10,
             qPrintable(QStringLiteral("%1x%2").arg(preview.width()).arg(preview.height())));
    auto *pages = preview.findChild<QPrintPreviewWidget *>();
    QVERIFY(pages);
    QCOMPARE(pages->zoomMode(), QPrintPreviewWidget::FitToWidth);
}

ROTAF_TEST_MAIN(TestPrint)
#include "test_print.moc"
