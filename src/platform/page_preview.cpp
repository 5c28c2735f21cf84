/*
 * Shows one page of a PagedDocument as an image in a scroll area. A toolbar offers page
 * navigation, zoom and printing. render paints the current page into a QImage at a resolution
 * derived from the zoom choice and the viewport. The page box, the zoom box and resizes in a fit
 * mode all lead back to render. Printing hands a QPrinter and a progress callback to the
 * document's own print function.
 */
#include "page_preview.h"
#include "wait_cursor.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

namespace platform {

namespace {

constexpr double kMmPerInch = 25.4;
constexpr int kPagePadPx = 12;              // desk around the page
// Combo indexes: 0 fits width, 1 fits the whole page, and from index 2 (Percent) on the entries
// follow kPercents.
enum Zoom { FitWidth, WholePage, Percent };
const QList<int> kPercents{50, 75, 100, 150, 200};

} // namespace

PagePreviewDialog::PagePreviewDialog(const PagedDocument &doc, const QString &title, QWidget *parent)
    : QDialog(parent)
    , m_doc(doc)
{
    setObjectName(QStringLiteral("PagePreviewDialog"));
    setWindowTitle(title);
    setSizeGripEnabled(true);
    resize(900, 1000);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("toolBar"));
    layout->addWidget(tools);
    auto add = [&](const char *name, const QString &text, void (PagePreviewDialog::*handler)()) {
        QAction *action = tools->addAction(text, this, handler);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    add("action_print", QStringLiteral("打印"), &PagePreviewDialog::actionPrintClick);
    tools->addSeparator();
    add("action_first", QStringLiteral("首页"), &PagePreviewDialog::actionFirstClick);
    add("action_prior", QStringLiteral("上一页"), &PagePreviewDialog::actionPriorClick);
    m_pageBox = new QSpinBox(tools);
    m_pageBox->setObjectName(QStringLiteral("pageBox"));
    m_pageBox->setAccessibleName(QStringLiteral("页码"));
    // The range starts at 1 even for a document without pages, so the box never gets an empty
    // range.
    m_pageBox->setRange(1, std::max(1, m_doc.pageCount));
    // valueChanged fires on Enter, arrows or leaving the box, not on each typed digit.
    m_pageBox->setKeyboardTracking(false);
    tools->addWidget(m_pageBox);
    m_ofPages = new QLabel(QStringLiteral(" / %1 ").arg(m_doc.pageCount), tools);
    tools->addWidget(m_ofPages);
    add("action_next", QStringLiteral("下一页"), &PagePreviewDialog::actionNextClick);
    add("action_last", QStringLiteral("尾页"), &PagePreviewDialog::actionLastClick);
    tools->addSeparator();
    m_zoom = new QComboBox(tools);
    m_zoom->setObjectName(QStringLiteral("combo_zoom"));
    m_zoom->setAccessibleName(QStringLiteral("显示比例"));
    m_zoom->addItems({QStringLiteral("适合页宽"), QStringLiteral("整页")});
    for (int percent : kPercents)
        m_zoom->addItem(QStringLiteral("%1%").arg(percent));
    tools->addWidget(m_zoom);
    tools->addSeparator();
    QAction *close = tools->addAction(QStringLiteral("关闭"), this, &QDialog::reject);
    close->setObjectName(QStringLiteral("action_close"));

    m_area = new QScrollArea(this);
    m_area->setObjectName(QStringLiteral("pageArea"));
    m_area->setAlignment(Qt::AlignCenter);
    m_area->setBackgroundRole(QPalette::Dark);
    m_view = new QLabel(m_area);
    m_view->setObjectName(QStringLiteral("pageView"));
    m_area->setWidget(m_view);
    layout->addWidget(m_area, 1);

    // The box is one-based and m_page is zero-based.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int shown) { setPage(shown - 1); });
    connect(m_zoom, &QComboBox::currentIndexChanged, this, [this] { render(); });
    render();
}

void PagePreviewDialog::setPage(int page)
{
    // Example: with 5 pages, 9 becomes 4; with no pages, any value becomes 0.
    page = std::clamp(page, 0, std::max(0, m_doc.pageCount - 1));
    // Re-rendering is skipped only when the page is unchanged and an image already exists.
    if (page == m_page && !m_image.isNull())
        return;
    m_page = page;
    render();
    m_area->verticalScrollBar()->setValue(0);
}

double PagePreviewDialog::pxPerMm() const
{
    const QSizeF mm = m_doc.pageSizeMm;
    if (mm.isEmpty())
        return 1;
    const QSize room = m_area->viewport()->size() - QSize(2 * kPagePadPx, 2 * kPagePadPx);
    const double screen = logicalDpiX() / kMmPerInch;
    switch (m_zoom->currentIndex()) {
    // Example: a viewport 800 px wide leaves 776 px, and an A4 width of 210 mm gives 3.695 px/mm.
    // The result is never below 0.5.
    case FitWidth: return std::max(0.5, room.width() / mm.width());
    case WholePage: return std::max(0.5, std::min(room.width() / mm.width(), room.height() / mm.height()));
    // Screen pixels per mm times the percent: at 96 dpi and 150%, 3.78 × 1.5 ≈ 5.67. An index past
    // the list falls back to 100%.
    default: return screen * kPercents.value(m_zoom->currentIndex() - Percent, 100) / 100.0;
    }
}

void PagePreviewDialog::render()
{
    // Nothing can be rendered until the constructor has created the page box.
    if (!m_pageBox)
        return;
    if (m_pageBox->value() != m_page + 1) {
        // Blocked so that syncing the box does not come back through setPage.
        const QSignalBlocker quiet(m_pageBox);
        m_pageBox->setValue(m_page + 1);
    }
    // An empty or unpaintable document shows a blank view and no image.
    if (m_doc.pageCount <= 0 || !m_doc.paintPage || m_doc.pageSizeMm.isEmpty()) {
        m_image = QImage();
        m_view->clear();
        return;
    }
    // The page is painted at whole dots per inch (what a device reports), at the screen's
    // pixels, so that its text stays sharp.
    const qreal ratio = devicePixelRatioF();
    // Example: 3.695 px/mm at ratio 1 gives round(93.85) = 94 dpi. An A4 page is then 777 × 1099
    // px, with 3701 dots per metre.
    const int dpi = std::max(1, int(std::lround(pxPerMm() * kMmPerInch * ratio)));
    const QSize size(int(std::lround(m_doc.pageSizeMm.width() / kMmPerInch * dpi)),
                     int(std::lround(m_doc.pageSizeMm.height() / kMmPerInch * dpi)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(int(std::lround(dpi / kMmPerInch * 1000)));
    image.setDotsPerMeterY(image.dotsPerMeterX());
    image.fill(Qt::white);
    {
        // The painter is scoped, so it ends before the image is copied and shown.
        QPainter p(&image);
        m_doc.paintPage(p, m_page);
    }
    // Set after painting, so the page lays out at logical size on high-density screens.
    image.setDevicePixelRatio(ratio);
    m_image = image;
    m_view->setPixmap(QPixmap::fromImage(image));
    m_view->resize(m_view->sizeHint());
}

bool PagePreviewDialog::printTo(QPrinter *printer)
{
    if (!m_doc.print)
        return false;
    // The range runs to pageCount; the callback sets page + 1, so the last page fills the bar.
    QProgressDialog progress(QStringLiteral("正在打印……"), QStringLiteral("取消"), 0, m_doc.pageCount, this);
    progress.setObjectName(QStringLiteral("printProgress"));
    progress.setWindowModality(Qt::WindowModal);
    // The progress window appears only when printing runs longer than half a second.
    progress.setMinimumDuration(500);
    WaitCursor wait;
    // The progress window keeps the windows painted and takes the cancel click.
    return m_doc.print(printer, [&progress](int page) {
        progress.setValue(page + 1);
        // Returning false tells the document's print function that the user cancelled.
        return !progress.wasCanceled();
    });
}

void PagePreviewDialog::actionPrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(windowTitle());
    QPrintDialog choose(&printer, this);
    // A range chosen here is the printer's from and to page, which the document honours.
    choose.setMinMax(1, std::max(1, m_doc.pageCount));
    // A cancelled print dialog prints nothing.
    if (choose.exec() != QDialog::Accepted)
        return;
    printTo(&printer);
}

void PagePreviewDialog::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_PageDown: actionNextClick(); return;
    case Qt::Key_PageUp: actionPriorClick(); return;
    // Home and End move pages only with Ctrl. Without it, and for all other keys, the dialog's own
    // handling applies.
    case Qt::Key_Home:
        if (e->modifiers() & Qt::ControlModifier) { actionFirstClick(); return; }
        break;
    case Qt::Key_End:
        if (e->modifiers() & Qt::ControlModifier) { actionLastClick(); return; }
        break;
    default: break;
    }
    QDialog::keyPressEvent(e);
}

void PagePreviewDialog::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    // Only the two fit modes depend on the viewport size; percent zooms keep their image. Nothing
    // happens until the zoom box exists.
    if (m_zoom && (m_zoom->currentIndex() == FitWidth || m_zoom->currentIndex() == WholePage))
        render();
}

} // namespace platform
