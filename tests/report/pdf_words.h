/*
 * Runs poppler's pdftotext and pdfimages on a PDF and parses their output into per-page text,
 * positioned words, page sizes and an image count, so a test can check both what a rendered report
 * holds and where it sits. read fills a PdfDoc in one pass and calls each tool separately. find
 * and rightOf then search the word list without opening the file again. A word's page number is
 * the zero-based index of its page element in the -bbox output, and it also indexes pageSizes.
 */
#pragma once
// Reads a PDF back with poppler's tools: the words with their boxes (pdftotext -bbox), the
// text of each page, and the number of images (pdfimages -list).

#include <QProcess>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QXmlStreamReader>

// Coordinates are taken as pdftotext -bbox reports them, in points from the page's top-left
// corner, so y1 is the word's bottom edge.
struct PdfWord {
    int page;
    double x0, y0, x1, y1;
    QString text;
    double midY() const { return (y0 + y1) / 2; }
};

struct PdfDoc {
    QStringList pages;
    QVector<PdfWord> words;
    QVector<QSizeF> pageSizes;      // in points
    int images = 0;

    // Returns an empty string if the tool cannot start, runs longer than 60 seconds or exits
    // non-zero. A missing tool therefore yields a document with no pages, words or images rather
    // than an error.
    static QString run(const QString &tool, const QStringList &args)
    {
        QProcess p;
        p.start(tool, args);
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            return {};
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    static PdfDoc read(const QString &path)
    {
        PdfDoc doc;
        // pdftotext ends every page with a form feed, so splitting leaves a blank trailing piece
        // that is dropped next. For example, two pages split into three pieces and are trimmed
        // back to two.
        doc.pages = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
                        .split(QLatin1Char('\f'));
        if (!doc.pages.isEmpty() && doc.pages.last().trimmed().isEmpty())
            doc.pages.removeLast();
        QXmlStreamReader xml(run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")}));
        // Starts at -1 so that the first page element makes it 0.
        int page = -1;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            // Copied before readElementText moves the reader past this element.
            const auto a = xml.attributes();
            if (xml.name() == QLatin1String("page")) {
                ++page;
                doc.pageSizes.push_back({a.value(QLatin1String("width")).toDouble(), a.value(QLatin1String("height")).toDouble()});
            } else if (xml.name() == QLatin1String("word")) {
                doc.words.push_back({page, a.value(QLatin1String("xMin")).toDouble(), a.value(QLatin1String("yMin")).toDouble(),
                                     a.value(QLatin1String("xMax")).toDouble(), a.value(QLatin1String("yMax")).toDouble(),
                                     xml.readElementText()});
            }
        }
        // The list has two title lines, then one line per image.
        const QStringList list = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path})
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        doc.images = qMax(0, int(list.size()) - 2);
        return doc;
    }

    // Matches whole words exactly, so a phrase containing a space never matches. A page of -1
    // searches every page.
    QVector<PdfWord> find(const QString &text, int page = -1) const
    {
        QVector<PdfWord> out;
        for (const PdfWord &w : words)
            if (w.text == text && (page < 0 || w.page == page))
                out.push_back(w);
        return out;
    }

    // The word to the right of a label on the same line (the nearest one).
    const PdfWord *rightOf(const PdfWord &label) const
    {
        // A candidate must start at or after the label's right edge, on the same page, with its
        // vertical centre within 2 points of the label's. The smallest x0 wins. Returns null if
        // nothing qualifies; otherwise the pointer points into words.
        const PdfWord *best = nullptr;
        for (const PdfWord &w : words) {
            if (w.page != label.page || w.x0 < label.x1 || std::abs(w.midY() - label.midY()) > 2)
                continue;
            if (!best || w.x0 < best->x0)
                best = &w;
        }
        return best;
    }
};
