#include "chart_pane.h"

#include "platform/services.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QPrinter>
#include <QSvgGenerator>
#include <QToolButton>
#include <QVBoxLayout>

namespace stats {

ChartView::ChartView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("chartView"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(240, 180);
}

void ChartView::setChart(const ChartData &chart)
{
    m_chart = chart;
    update();
}

void ChartView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintChart(p, rect(), m_chart, font());
}

ChartPane::ChartPane(QWidget *parent)
    : QWidget(parent)
    , m_view(new ChartView(this))
    , m_bars(new QToolButton(this))
    , m_line(new QToolButton(this))
{
    setObjectName(QStringLiteral("chartPane"));
    auto tool = [this](QToolButton *b, const QString &caption) {
        b->setText(caption);
        b->setObjectName(caption);
        b->setAccessibleName(caption);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setAutoRaise(true);
    };
    tool(m_bars, QStringLiteral("柱形图"));
    tool(m_line, QStringLiteral("折线图"));
    m_bars->setCheckable(true);
    m_line->setCheckable(true);
    m_bars->setChecked(true);
    auto *group = new QButtonGroup(this);
    group->addButton(m_bars);
    group->addButton(m_line);
    auto *print = new QToolButton(this);
    tool(print, QStringLiteral("打印图表"));
    auto *save = new QToolButton(this);
    tool(save, QStringLiteral("保存图表"));
    connect(m_bars, &QToolButton::clicked, this, [this] { setKind(ChartKind::Bars); });
    connect(m_line, &QToolButton::clicked, this, [this] { setKind(ChartKind::Line); });
    connect(print, &QToolButton::clicked, this, &ChartPane::printChart);
    connect(save, &QToolButton::clicked, this, &ChartPane::saveChart);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(m_bars);
    bar->addWidget(m_line);
    bar->addStretch();
    bar->addWidget(print);
    bar->addWidget(save);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(bar);
    layout->addWidget(m_view, 1);
    offerLine(false);
}

void ChartPane::offerLine(bool on)
{
    m_bars->setVisible(on);
    m_line->setVisible(on);
    if (!on)
        setKind(ChartKind::Bars);
}

void ChartPane::setChart(ChartData chart)
{
    chart.kind = m_kind;
    m_view->setChart(chart);
}

void ChartPane::setKind(ChartKind kind)
{
    m_kind = kind;
    (kind == ChartKind::Bars ? m_bars : m_line)->setChecked(true);
    setChart(m_view->chart());
}

QImage ChartPane::image(const QSize &size) const
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    paintChart(p, QRectF(QPointF(0, 0), QSizeF(size)), chart(), m_view->font());
    return img;
}

bool ChartPane::saveTo(const QString &path) const
{
    const QSize size = m_view->size().expandedTo(QSize(800, 500));
    if (QFileInfo(path).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0) {
        QSvgGenerator svg;
        svg.setFileName(path);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setResolution(96);
        svg.setTitle(chart().title);
        QPainter p;
        if (!p.begin(&svg))
            return false;
        paintChart(p, QRectF(QPointF(0, 0), QSizeF(size)), chart(), m_view->font());
        return p.end() && QFileInfo(path).size() > 0;
    }
    return image(size).save(path, "PNG");
}

void ChartPane::printChart()
{
    const ChartData data = chart();
    const QFont font = m_view->font();
    platform::ui().printPreview(this, [data, font](QPrinter *printer) {
        printer->setPageOrientation(QPageLayout::Landscape);
        QPainter p;
        if (!p.begin(printer))
            return;
        const QRect page(QPoint(0, 0), printer->pageLayout().paintRectPixels(printer->resolution()).size());
        paintChart(p, page, data, font);
        p.end();
    });
}

void ChartPane::saveChart()
{
    platform::FileDialogRequest request;
    request.title = QStringLiteral("保存图表");
    request.fileName = chart().title;
    request.filters = {QStringLiteral("PNG 图片 (*.png)"), QStringLiteral("SVG 图形 (*.svg)")};
    request.defaultSuffix = QStringLiteral("png");
    QString path = platform::ui().saveFileName(this, request);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += request.filterIndex == 2 ? QStringLiteral(".svg") : QStringLiteral(".png");
    if (!saveTo(path))
        platform::warn(this, QStringLiteral("图表保存失败：") + path);
}

} // namespace stats
