#include "grid_printer.h"
#include "column_bands.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numeric>
#include <vector>

namespace listwin {

namespace {

constexpr double kScreenDpi = 96.0;
constexpr double kMmPerInch = 25.4;
// The screen grid draws in 12 px, the header title in 16 px: the same physical sizes on paper.
constexpr double kGridPointSize = 12.0 * 72.0 / kScreenDpi;
constexpr double kTitlePointSize = 16.0 * 72.0 / kScreenDpi;
constexpr double kClosingPointSize = 8.0;
// A wide grid shrinks with its columns, but never below what stays legible: a grid wider
// still is printed in bands of columns.
constexpr double kMinGridPointSize = 6.0;
// Room for the rounding of scaled glyph widths, so that a date that fits on screen never
// breaks in print.
constexpr double kTextSlack = 1.03;
constexpr double kCellPadXMm = 0.8;
constexpr double kCellPadYMm = 0.4;
constexpr double kRuleMm = 0.15;
constexpr double kHeaderGapMm = 2.0;
constexpr double kClosingGapMm = 1.5;

const QColor kTitleFill(232, 232, 232);
const QColor kFooterFill(244, 244, 244);

Qt::Alignment alignmentFor(CellKind kind)
{
    switch (kind) {
    case CellKind::Integer:
    case CellKind::Number:
    case CellKind::Currency:
        return Qt::AlignRight;
    case CellKind::Bool:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

// One title cell: a caption level spanning columns [col0, col1] and levels [level0, level1].
struct TitleCell {
    QString text;
    int col0, col1, level0, level1;
};

// Adjacent columns whose captions agree on every level down to L share one cell at level L;
// a column's last level reaches down to the bottom title row.
std::vector<TitleCell> titleCells(const QVector<QStringList> &levels, int depth)
{
    std::vector<TitleCell> cells;
    const int n = int(levels.size());
    for (int lv = 0; lv < depth; ++lv) {
        int c = 0;
        while (c < n) {
            const QStringList &cap = levels[c];
            if (lv >= cap.size()) { ++c; continue; }
            const bool leaf = lv == cap.size() - 1;
            int end = c;
            if (!leaf) {
                while (end + 1 < n) {
                    const QStringList &next = levels[end + 1];
                    if (next.size() - 1 <= lv) break;
                    bool same = true;
                    for (int k = 0; k <= lv && same; ++k)
                        same = next[k] == cap[k];
                    if (!same) break;
                    ++end;
                }
            }
            cells.push_back({cap[lv], c, end, lv, leaf ? depth - 1 : lv});
            c = end + 1;
        }
    }
    return cells;
}

QString printable(QString s)
{
    s.remove(QLatin1Char('\r'));
    s.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return s;
}

// Places text in a cell: one line when it fits (the common case, measured once), otherwise a
// wrapped layout whose lines stand on a fixed pitch so a tall row can break between lines.
class CellText {
public:
    void set(const QString &text, const QFont &font, const QFontMetricsF &fm, QPaintDevice *dev,
             double width, double pitch, Qt::Alignment align)
    {
        m_text = printable(text);
        m_align = align;
        m_layout.reset();
        m_pitch = pitch;
        m_lines = 1;
        if (m_text.isEmpty()) { m_advance = 0; return; }
        if (!m_text.contains(QChar::LineSeparator)) {
            m_advance = fm.horizontalAdvance(m_text);
            if (m_advance <= width) return;
        }
        m_layout = std::make_unique<QTextLayout>(m_text, font, dev);
        QTextOption opt(align);
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_layout->setTextOption(opt);
        m_layout->setCacheEnabled(true);
        m_layout->beginLayout();
        m_lines = 0;
        for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, m_lines * pitch));
            ++m_lines;
        }
        m_layout->endLayout();
        m_lines = std::max(m_lines, 1);
    }

    int lines() const { return m_lines; }

    // topLeft is the text origin; ascent places the single-line baseline. Only the lines lying
    // wholly within [from, to) of the text's height are drawn, so a row broken across pages
    // puts each line on exactly one page (a clip would hide a line yet keep it in the file).
    void draw(QPainter &p, QPointF topLeft, double width, double ascent, double from, double to) const
    {
        const double slack = 0.01 * m_pitch;
        if (m_layout) {
            for (int i = 0; i < m_lines; ++i) {
                const double y = i * m_pitch;
                if (y + slack >= from && y + m_pitch <= to + slack)
                    m_layout->lineAt(i).draw(&p, topLeft);
            }
        } else if (!m_text.isEmpty() && from <= slack && m_pitch <= to + slack) {
            double x = topLeft.x();
            if (m_align & Qt::AlignRight) x += width - m_advance;
            else if (m_align & Qt::AlignHCenter) x += (width - m_advance) / 2;
            p.drawText(QPointF(x, topLeft.y() + ascent), m_text);
        }
    }

private:
    QString m_text;
    Qt::Alignment m_align = Qt::AlignLeft;
    double m_advance = 0;
    double m_pitch = 0;
    int m_lines = 1;
    std::unique_ptr<QTextLayout> m_layout;
};

// The sizes a grid is laid out from, at the normal font on the printer.
struct NormalSizes {
    NormalSizes(const QString &family, QPrinter *printer)
        : font(family)
        , dpi(printer->resolution())
    {
        font.setPointSizeF(kGridPointSize);
        fm = std::make_unique<QFontMetricsF>(font, printer);
        padX = dpi * kCellPadXMm / kMmPerInch;
        padY = dpi * kCellPadYMm / kMmPerInch;
    }
    double rowHeight() const { return fm->height() + 2 * padY; }

    // Each column's width at the normal font: its screen width, but never less than its own
    // title, its footer, or a date of its kind take on one line.
    std::vector<double> naturalWidths(const QVector<TableColumn> &cols, const TableSource &src) const
    {
        std::vector<double> out;
        for (int c = 0; c < cols.size(); ++c) {
            double text = fm->horizontalAdvance(cols[c].caption.section(QLatin1Char('|'), -1));
            text = std::max(text, fm->horizontalAdvance(src.footer(c)));
            if (cols[c].kind == CellKind::Date)
                text = std::max(text, fm->horizontalAdvance(QStringLiteral("0000-00-00")));
            else if (cols[c].kind == CellKind::DateTime)
                text = std::max(text, fm->horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")));
            out.push_back(std::max(std::max(cols[c].width, 0) * dpi / kScreenDpi, text * kTextSlack + 2 * padX));
        }
        return out;
    }

    QFont font;
    double dpi;
    std::unique_ptr<QFontMetricsF> fm;
    double padX, padY;
};

// The title cells of one band and their text.
struct BandTitles {
    std::vector<TitleCell> cells;
    std::vector<CellText> texts;
};

class Renderer {
public:
    Renderer(QPrinter *printer, const TableSource &src, const GridPrinter &settings)
        : m_printer(printer), m_src(src), m_settings(settings)
    {
    }

    void run()
    {
        if (!m_painter.begin(m_printer))
            return;
        setUp();
        const int rows = m_src.rowCount();
        const bool footer = hasFooter();
        // Bands are printed one after the other, each over all rows (as spreadsheets print
        // "down, then over"). A row is as tall as its tallest cell in any band, so that the
        // pages of every band break between the same rows and lie side by side: the first
        // band lays out every cell of a row and keeps its height for the bands after it.
        std::vector<int> heights;
        auto place = [&](int line, const std::function<QString(int column)> &text, const QColor &fill) {
            const bool first = m_band == 0;
            for (int c = first ? 0 : m_c0, end = first ? m_cols : m_c1; c < end; ++c)
                setCell(c, text(c));
            if (first)
                heights.push_back(lineCount(0, m_cols));
            placeRow(heights[line], fill);
        };
        for (size_t b = 0; b < m_bands.size(); ++b) {
            closeGrid();
            selectBand(b);
            startPage(b == 0);
            for (int r = 0; r < rows; ++r)
                place(r, [&](int c) { return cellText(m_src.cell(r, c), m_kinds[c]); }, QColor());
            if (footer)
                place(rows, [&](int c) { return m_src.footer(c); }, kFooterFill);
        }
        drawClosingLine();
        m_painter.end();
    }

private:
    double mm(double v) const { return v * m_dpi / kMmPerInch; }

    void setUp()
    {
        m_dpi = m_printer->resolution();
        const QRectF paint = m_printer->pageLayout().paintRectPixels(m_printer->resolution());
        m_pageW = paint.width();
        m_pageH = paint.height();
        m_pen = QPen(Qt::black, mm(kRuleMm));
        // The outer rules lie wholly on the paper.
        m_inset = m_pen.widthF() / 2;

        const QVector<TableColumn> cols = m_src.columns();
        m_cols = int(cols.size());
        const QString family = m_settings.fontFamily();
        const NormalSizes normal(family, m_printer);
        // A column under the same group title as the one before it ("保险|购买时间",
        // "保险|截止时间") is kept in its band.
        std::vector<bool> grouped(m_cols, false);
        for (int c = 1; c < m_cols; ++c) {
            const QString group = cols[c].caption.section(QLatin1Char('|'), 0, -2);
            grouped[c] = !group.isEmpty() && group == cols[c - 1].caption.section(QLatin1Char('|'), 0, -2);
        }
        const ColumnBands fit = fitColumns(normal.naturalWidths(cols, m_src), m_pageW - 2 * m_inset,
                                           kMinGridPointSize / kGridPointSize, grouped);
        m_bands = fit.bands;
        const double shrink = std::min(1.0, fit.scale);

        m_gridFont = QFont(family);
        m_gridFont.setPointSizeF(kGridPointSize * shrink);
        m_labelFont = QFont(family);
        m_labelFont.setPointSizeF(kGridPointSize);
        m_titleFont = QFont(family);
        m_titleFont.setPointSizeF(kTitlePointSize);
        m_closingFont = QFont(family);
        m_closingFont.setPointSizeF(kClosingPointSize);

        m_fm = std::make_unique<QFontMetricsF>(m_gridFont, m_printer);
        const QFontMetricsF &fm = *m_fm;
        m_pitch = fm.height();
        m_ascent = fm.ascent();
        m_padX = normal.padX * shrink;
        m_padY = normal.padY * shrink;

        m_x.assign(m_cols + 1, 0);
        for (int c = 0; c < m_cols; ++c)
            m_x[c + 1] = m_x[c] + fit.widths[c];
        m_kinds.resize(m_cols);
        for (int c = 0; c < m_cols; ++c)
            m_kinds[c] = cols[c].kind;
        m_cells.resize(m_cols);

        setUpTitles(cols, fm);

        const QFontMetricsF tfm(m_titleFont, m_printer), lfm(m_labelFont, m_printer);
        m_headerH = std::max(tfm.height(), 2 * lfm.height()) + mm(kHeaderGapMm);
    }

    // Every band stacks its titles in the same rows of the same heights, so that all pages
    // hold their rows at the same places.
    void setUpTitles(const QVector<TableColumn> &cols, const QFontMetricsF &fm)
    {
        QVector<QStringList> levels;
        int depth = 0;
        for (const TableColumn &c : cols) {
            QStringList parts = c.caption.split(QLatin1Char('|'));
            levels.push_back(parts);
            depth = std::max(depth, int(parts.size()));
        }
        m_levelH.assign(depth, m_pitch + 2 * m_padY);
        m_bandTitles.clear();
        m_bandTitles.resize(m_bands.size());
        std::vector<std::pair<size_t, size_t>> order;       // band, cell
        for (size_t b = 0; b < m_bands.size(); ++b) {
            const auto [c0, c1] = m_bands[b];
            BandTitles &titles = m_bandTitles[b];
            titles.cells = titleCells(levels.mid(c0, c1 - c0), depth);
            for (TitleCell &t : titles.cells) {
                t.col0 += c0;
                t.col1 += c0;
            }
            titles.texts.resize(titles.cells.size());
            for (size_t i = 0; i < titles.cells.size(); ++i)
                order.emplace_back(b, i);
        }
        // Each title row is as tall as its tallest single-row cell; a cell spanning rows that
        // still lacks room makes the lowest row it covers taller.
        auto span = [this](const std::pair<size_t, size_t> &at) {
            const TitleCell &t = m_bandTitles[at.first].cells[at.second];
            return t.level1 - t.level0;
        };
        std::stable_sort(order.begin(), order.end(),
                         [&span](const auto &a, const auto &b) { return span(a) < span(b); });
        for (const auto &[b, i] : order) {
            const TitleCell &t = m_bandTitles[b].cells[i];
            CellText &text = m_bandTitles[b].texts[i];
            const double w = m_x[t.col1 + 1] - m_x[t.col0] - 2 * m_padX;
            text.set(t.text, m_gridFont, fm, m_printer, std::max(w, 1.0), m_pitch, Qt::AlignHCenter);
            const double need = text.lines() * m_pitch + 2 * m_padY;
            double have = 0;
            for (int lv = t.level0; lv <= t.level1; ++lv) have += m_levelH[lv];
            if (need > have) m_levelH[t.level1] += need - have;
        }
        m_titlesH = 0;
        for (double h : m_levelH) m_titlesH += h;
    }

    void selectBand(size_t b)
    {
        m_band = b;
        m_c0 = m_bands[b].first;
        m_c1 = m_bands[b].second;
    }

    // Page position of a column's left edge in the band being printed (c up to its end).
    double left(int c) const { return m_inset + m_x[c] - m_x[m_c0]; }
    double bandRight() const { return left(m_c1); }

    void setCell(int c, const QString &text)
    {
        const double w = m_x[c + 1] - m_x[c] - 2 * m_padX;
        m_cells[c].set(text, m_gridFont, *m_fm, m_printer, std::max(w, 1.0), m_pitch,
                       alignmentFor(m_kinds[c]));
    }

    int lineCount(int from, int to) const
    {
        int lines = 1;
        for (int c = from; c < to; ++c) lines = std::max(lines, m_cells[c].lines());
        return lines;
    }

    bool hasFooter() const
    {
        for (int c = 0; c < m_cols; ++c)
            if (!m_src.footer(c).isEmpty()) return true;
        return false;
    }

    double bodyBottom() const { return m_pageH; }

    void startPage(bool first, bool withTitles = true)
    {
        if (!first) {
            closeGrid();
            m_printer->newPage();
        }
        ++m_page;
        drawPageHeader();
        m_y = m_headerH;
        m_gridOpen = withTitles && m_c1 > m_c0;
        if (m_gridOpen) drawTitles();
        // The title cells have their own borders: a column rule through them would strike
        // out a group title spanning the columns.
        m_gridTop = m_y;
        m_rowsOnPage = 0;
    }

    void drawPageHeader()
    {
        m_painter.setPen(Qt::black);
        m_painter.setFont(m_titleFont);
        m_painter.drawText(QRectF(0, 0, m_pageW, m_headerH), Qt::AlignHCenter | Qt::AlignTop,
                           m_settings.title());
        m_painter.setFont(m_labelFont);
        m_painter.drawText(QRectF(0, 0, m_pageW, m_headerH), Qt::AlignLeft | Qt::AlignTop,
                           GridPrinter::pageLabel(m_page));
    }

    void drawTitles()
    {
        m_painter.setFont(m_gridFont);
        std::vector<double> levelY(m_levelH.size() + 1, m_y);
        for (size_t lv = 0; lv < m_levelH.size(); ++lv) levelY[lv + 1] = levelY[lv] + m_levelH[lv];
        const BandTitles &titles = m_bandTitles[m_band];
        for (size_t i = 0; i < titles.cells.size(); ++i) {
            const TitleCell &t = titles.cells[i];
            const QRectF r(left(t.col0), levelY[t.level0], left(t.col1 + 1) - left(t.col0),
                           levelY[t.level1 + 1] - levelY[t.level0]);
            m_painter.fillRect(r, kTitleFill);
            m_painter.setPen(m_pen);
            m_painter.drawRect(r);
            const double textH = titles.texts[i].lines() * m_pitch;
            m_painter.setPen(Qt::black);
            titles.texts[i].draw(m_painter, QPointF(r.left() + m_padX, r.top() + (r.height() - textH) / 2),
                                 r.width() - 2 * m_padX, m_ascent, 0, textH);
        }
        m_y += m_titlesH;
    }

    // The column rules of this page's part of the grid, drawn once per page.
    void closeGrid()
    {
        if (!m_gridOpen) return;
        m_painter.setPen(m_pen);
        for (int c = m_c0; c <= m_c1; ++c)
            m_painter.drawLine(QPointF(left(c), m_gridTop), QPointF(left(c), m_y));
        m_painter.drawLine(QPointF(left(m_c0), m_y), QPointF(bandRight(), m_y));
        m_gridOpen = false;
    }

    void placeRow(int lines, const QColor &fill)
    {
        if (m_y + lines * m_pitch + 2 * m_padY > bodyBottom() && m_rowsOnPage > 0)
            startPage(false);
        // A row taller than a whole page breaks between text lines and continues under
        // repeated titles.
        for (int first = 0;;) {
            const double room = (bodyBottom() - m_y - 2 * m_padY) / m_pitch;
            const int end = std::min(lines, first + std::max(1, int(std::floor(room + 1e-6))));
            drawRowPart(m_y, first, end, fill);
            m_y += (end - first) * m_pitch + 2 * m_padY;
            ++m_rowsOnPage;
            if (end == lines) break;
            first = end;
            startPage(false);
        }
    }

    // Draws text lines [first, end) of the current row as one strip at page position y.
    void drawRowPart(double y, int first, int end, const QColor &fill)
    {
        const double h = (end - first) * m_pitch + 2 * m_padY;
        if (fill.isValid()) m_painter.fillRect(QRectF(left(m_c0), y, bandRight() - left(m_c0), h), fill);
        m_painter.setFont(m_gridFont);
        m_painter.setPen(Qt::black);
        const double top = y + m_padY - first * m_pitch;
        for (int c = m_c0; c < m_c1; ++c)
            m_cells[c].draw(m_painter, QPointF(left(c) + m_padX, top), left(c + 1) - left(c) - 2 * m_padX,
                            m_ascent, first * m_pitch, end * m_pitch);
        m_painter.setPen(m_pen);
        m_painter.drawLine(QPointF(left(m_c0), y + h), QPointF(bandRight(), y + h));
    }

    void drawClosingLine()
    {
        const QFontMetricsF fm(m_closingFont, m_printer);
        const double h = fm.height() + mm(kClosingGapMm);
        closeGrid();
        if (m_y + h > bodyBottom())
            startPage(false, false);
        m_painter.setFont(m_closingFont);
        m_painter.setPen(Qt::black);
        m_painter.drawText(QPointF(0, m_y + mm(kClosingGapMm) + fm.ascent()), m_settings.closingLine());
        m_y += h;
    }

    QPrinter *m_printer;
    const TableSource &m_src;
    const GridPrinter &m_settings;
    QPainter m_painter;

    double m_dpi = 72, m_pageW = 0, m_pageH = 0, m_inset = 0;
    QFont m_gridFont, m_labelFont, m_titleFont, m_closingFont;
    std::unique_ptr<QFontMetricsF> m_fm;
    double m_pitch = 0, m_ascent = 0, m_padX = 0, m_padY = 0;
    int m_cols = 0;
    std::vector<double> m_x;            // left edges as if every band stood in one row
    std::vector<CellKind> m_kinds;
    std::vector<CellText> m_cells;

    std::vector<std::pair<int, int>> m_bands;
    std::vector<BandTitles> m_bandTitles;
    size_t m_band = 0;
    int m_c0 = 0, m_c1 = 0;             // the columns of the band being printed

    std::vector<double> m_levelH;
    double m_titlesH = 0, m_headerH = 0;
    QPen m_pen;

    int m_page = 0, m_rowsOnPage = 0;
    double m_y = 0, m_gridTop = 0;
    bool m_gridOpen = false;
};

} // namespace

QString GridPrinter::pageLabel(int page)
{
    return QStringLiteral("\n第&[Page]页").replace(QStringLiteral("&[Page]"), QString::number(page));
}

QString GridPrinter::closingLine() const
{
    const QString pattern =
        QStringLiteral("%[Today]") + QString(21, QLatin1Char(' ')) + QStringLiteral("%[czy]");
    // One pass over the pattern, so a substituted value is never substituted again.
    QString line;
    for (qsizetype i = 0; i < pattern.size();) {
        auto it = m_substitutions.cbegin();
        for (; it != m_substitutions.cend(); ++it)
            if (!it.key().isEmpty() && QStringView(pattern).mid(i).startsWith(it.key())) break;
        if (it != m_substitutions.cend()) {
            line += it.value();
            i += it.key().size();
        } else {
            line += pattern[i++];
        }
    }
    return line;
}

void GridPrinter::choosePageOrientation(QPrinter *printer, const TableSource &src) const
{
    if (!printer) return;
    QPageLayout upright = printer->pageLayout();
    upright.setOrientation(QPageLayout::Portrait);
    const QRectF page = upright.paintRectPixels(printer->resolution());
    const NormalSizes normal(m_fontFamily, printer);
    const QVector<TableColumn> cols = src.columns();
    const std::vector<double> widths = normal.naturalWidths(cols, src);
    const double width = std::accumulate(widths.begin(), widths.end(), 0.0);
    int levels = 1;
    for (const TableColumn &c : cols)
        levels = std::max(levels, int(c.caption.count(QLatin1Char('|'))) + 1);
    // The grid as it stands on its first page: the titles and as many one-line rows as fit.
    const double height = std::min(page.height(), (levels + src.rowCount() + 1) * normal.rowHeight());
    printer->setPageOrientation(width > page.width() && width > height ? QPageLayout::Landscape
                                                                       : QPageLayout::Portrait);
}

void GridPrinter::print(QPrinter *printer, const TableSource &src) const
{
    if (!printer) return;
    Renderer(printer, src, *this).run();
}

} // namespace listwin
