#include "page_canvas.h"

#include "designer_document.h"
#include "field_text.h"
#include "item_painter.h"

#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace report {

namespace {

constexpr int kBorderPx = 16;       // grey desk around the page
constexpr double kHandlePx = 7;
constexpr double kLineGripMm = 1.5; // a thin line can be picked this far away
constexpr double kBandGapMm = 4;    // between the bands of a template with lists
const QSizeF kDroppedFieldMm(40, 7);

double snap(double mm, bool free)
{
    return free ? DesignerDocument::tidy(mm) : std::round(mm / PageCanvas::kGridMm) * PageCanvas::kGridMm;
}

double distanceToSegment(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const QPointF d = b - a;
    const double len2 = QPointF::dotProduct(d, d);
    const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / len2, 0.0, 1.0) : 0.0;
    const QPointF q = a + t * d - p;
    return std::sqrt(QPointF::dotProduct(q, q));
}

} // namespace

PageCanvas::PageCanvas(DesignerDocument *doc, const QStringList &pictureFolders, QWidget *parent)
    : QWidget(parent)
    , m_doc(doc)
    , m_pictureFolders(pictureFolders)
{
    setObjectName(QStringLiteral("pageCanvas"));
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setAutoFillBackground(false);
    connect(doc, &DesignerDocument::changed, this, [this] {
        updateSize();
        update();
    });
    connect(doc, &DesignerDocument::selectionChanged, this, qOverload<>(&QWidget::update));
    updateSize();
}

double PageCanvas::pxPerMm() const { return PaintScale::forDevice(this, m_zoom).pxPerMm; }

void PageCanvas::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, 0.25, 4.0);
    updateSize();
    update();
}

QSize PageCanvas::sizeHint() const
{
    const PageSetup &pg = m_doc->reportTemplate().page;
    return QSize(int(std::ceil(pg.width * pxPerMm())) + 2 * kBorderPx, int(std::ceil(pg.height * pxPerMm())) + 2 * kBorderPx);
}

void PageCanvas::updateSize()
{
    setMinimumSize(sizeHint());
    resize(sizeHint());
}

QPointF PageCanvas::toPixels(const QPointF &pageMm) const { return pageMm * pxPerMm() + QPointF(kBorderPx, kBorderPx); }
QPointF PageCanvas::toPageMm(const QPointF &px) const { return (px - QPointF(kBorderPx, kBorderPx)) / pxPerMm(); }

QPointF PageCanvas::bandOrigin(int band) const
{
    const ReportTemplate &tpl = m_doc->reportTemplate();
    QPointF origin = tpl.page.printable().topLeft();
    for (int b = 0; b < band && b < tpl.bandCount(); ++b)
        origin.ry() += tpl.heightOf(b) + kBandGapMm;
    return origin;
}

int PageCanvas::bandAt(const QPointF &pageMm) const
{
    int band = 0;
    for (int b = 1; b < m_doc->reportTemplate().bandCount(); ++b)
        if (pageMm.y() >= bandOrigin(b).y() - kBandGapMm / 2)
            band = b;
    return band;
}

QRectF PageCanvas::itemRect(int index) const
{
    if (index < 0 || index >= m_doc->items().size())
        return {};
    const Item &item = m_doc->items().at(index);
    const QRectF box = item.box.translated(bandOrigin(item.band));
    return QRectF(toPixels(box.topLeft()), toPixels(box.bottomRight()));
}

QImage PageCanvas::pictureFor(const Item &item) const
{
    if (item.kind != ItemKind::Picture || item.source != PictureSource::File || item.file.isEmpty())
        return {};
    const QString path = findPicture(m_pictureFolders, item.file);
    auto it = m_pictures.find(path);
    if (it == m_pictures.end())
        it = m_pictures.insert(path, loadPicture(path, item.box.size()));
    return *it;
}

void PageCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(160, 160, 160));
    const ReportTemplate &tpl = m_doc->reportTemplate();
    const QRectF page(toPixels({0, 0}), toPixels({tpl.page.width, tpl.page.height}));
    p.fillRect(page, Qt::white);

    // Margins and, for blocks, the block's lower edge.
    const QRectF printable = tpl.page.printable();
    p.setPen(QPen(QColor(120, 160, 220), 0, Qt::DotLine));
    p.drawRect(QRectF(toPixels(printable.topLeft()), toPixels(printable.bottomRight())));
    if (tpl.repeat == Repeat::Block) {
        p.setPen(QPen(QColor(220, 120, 60), 0, Qt::DashLine));
        const double y = printable.top() + tpl.bandHeight;
        p.drawLine(toPixels({0, y}), toPixels({tpl.page.width, y}));
    }

    p.save();
    p.translate(kBorderPx, kBorderPx);
    p.setRenderHint(QPainter::Antialiasing);
    const ItemPainter painter(PaintScale::forDevice(this, m_zoom), true);
    for (const Item &item : tpl.items)
        painter.paint(p, bandOrigin(item.band), item, item.text, pictureFor(item));
    p.restore();

    // Each list's bands under the main band, named at their left edge.
    p.setFont(font());
    for (int b = 1; b < tpl.bandCount(); ++b) {
        const ListBand &list = tpl.lists.at(listOfBand(b));
        const QPointF top = bandOrigin(b);
        const QRectF band(toPixels(top), toPixels(top + QPointF(printable.width(), tpl.heightOf(b))));
        p.setPen(QPen(QColor(220, 120, 60), 0, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(band);
        p.setPen(QColor(220, 120, 60));
        const QString name = list.caption.isEmpty() ? list.dataset : list.caption;
        p.drawText(QRectF(toPixels({0, top.y()}), toPixels({printable.left(), top.y() + tpl.heightOf(b)})),
                   Qt::AlignCenter | Qt::TextWordWrap, name + (isHeadingBand(b) ? tr("\n标题") : tr("\n每行")));
    }

    const int sel = m_doc->selected();
    if (sel >= 0) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(QColor(0, 120, 215), 0, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        if (m_doc->items().at(sel).kind != ItemKind::Line)
            p.drawRect(itemRect(sel).normalized());
        p.setPen(QColor(0, 90, 180));
        p.setBrush(QColor(0, 120, 215));
        for (const auto &handle : handlePoints(sel)) {
            const QPointF &h = handle.second;
            p.drawRect(QRectF(h.x() - kHandlePx / 2, h.y() - kHandlePx / 2, kHandlePx, kHandlePx));
        }
    }
}

QVector<QPair<PageCanvas::Handle, QPointF>> PageCanvas::handlePoints(int index) const
{
    const QRectF r = itemRect(index);
    if (m_doc->items().at(index).kind == ItemKind::Line)
        return {{TopLeft, r.topLeft()}, {BottomRight, r.bottomRight()}};
    const double cx = r.center().x(), cy = r.center().y();
    return {{TopLeft, r.topLeft()},       {Top, {cx, r.top()}},       {TopRight, r.topRight()},
            {Right, {r.right(), cy}},     {BottomRight, r.bottomRight()}, {Bottom, {cx, r.bottom()}},
            {BottomLeft, r.bottomLeft()}, {Left, {r.left(), cy}}};
}

PageCanvas::Handle PageCanvas::handleAt(const QPointF &px) const
{
    const int sel = m_doc->selected();
    if (sel < 0)
        return None;
    for (const auto &[handle, point] : handlePoints(sel))
        if (std::abs(point.x() - px.x()) <= kHandlePx && std::abs(point.y() - px.y()) <= kHandlePx)
            return handle;
    return None;
}

int PageCanvas::itemAt(const QPointF &px) const
{
    const double grip = kLineGripMm * pxPerMm();
    for (int i = int(m_doc->items().size()) - 1; i >= 0; --i) {
        const QRectF r = itemRect(i);
        if (m_doc->items().at(i).kind == ItemKind::Line) {
            if (distanceToSegment(px, r.topLeft(), r.bottomRight()) <= grip)
                return i;
        } else if (r.normalized().adjusted(-1, -1, 1, 1).contains(px)) {
            return i;
        }
    }
    return -1;
}

void PageCanvas::mousePressEvent(QMouseEvent *e)
{
    setFocus(Qt::MouseFocusReason);
    if (e->button() != Qt::LeftButton)
        return;
    const QPointF pos = e->position();
    m_drag = handleAt(pos);
    if (m_drag == None) {
        const int hit = itemAt(pos);
        m_doc->select(hit);
        m_drag = hit >= 0 ? Move : None;
    }
    m_doc->closeMerge();
    if (const Item *item = m_doc->selectedItem()) {
        m_pressMm = toPageMm(pos);
        m_pressBox = item->box;
    }
}

void PageCanvas::mouseMoveEvent(QMouseEvent *e)
{
    const Item *current = m_doc->selectedItem();
    if (m_drag == None || !current || !(e->buttons() & Qt::LeftButton))
        return;
    const bool free = e->modifiers() & Qt::AltModifier;
    const QPointF delta = toPageMm(e->position()) - m_pressMm;
    Item item = *current;
    QRectF b = m_pressBox;
    double left = b.left(), top = b.top(), right = b.right(), bottom = b.bottom();
    switch (m_drag) {
    case Move:
        item.box.moveTo(snap(left + delta.x(), free), snap(top + delta.y(), free));
        item.box.setSize(b.size());
        break;
    default: {
        const int h = m_drag;
        if (h == TopLeft || h == Left || h == BottomLeft) left = snap(left + delta.x(), free);
        if (h == TopRight || h == Right || h == BottomRight) right = snap(right + delta.x(), free);
        if (h == TopLeft || h == Top || h == TopRight) top = snap(top + delta.y(), free);
        if (h == BottomLeft || h == Bottom || h == BottomRight) bottom = snap(bottom + delta.y(), free);
        if (item.kind != ItemKind::Line) {
            // A box keeps a size that can still be picked; its edges do not cross.
            if (right - left < kGridMm) {
                if (h == TopLeft || h == Left || h == BottomLeft) left = right - kGridMm;
                else right = left + kGridMm;
            }
            if (bottom - top < kGridMm) {
                if (h == TopLeft || h == Top || h == TopRight) top = bottom - kGridMm;
                else bottom = top + kGridMm;
            }
        }
        item.box = QRectF(left, top, right - left, bottom - top);
        break;
    }
    }
    item.box = DesignerDocument::tidy(item.box);
    m_doc->setItem(m_doc->selected(), item, m_drag == Move ? tr("移动") : tr("改变大小"), 0x6d6f7665);
}

void PageCanvas::mouseReleaseEvent(QMouseEvent *)
{
    m_drag = None;
    m_doc->closeMerge();
}

void PageCanvas::keyPressEvent(QKeyEvent *e)
{
    const Item *current = m_doc->selectedItem();
    if (!current) {
        QWidget::keyPressEvent(e);
        return;
    }
    if (e->key() == Qt::Key_Delete) {
        m_doc->removeSelected();
        return;
    }
    double dx = 0, dy = 0;
    switch (e->key()) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    default:
        QWidget::keyPressEvent(e);
        return;
    }
    const double step = e->modifiers() & Qt::ControlModifier ? kFineStepMm : kArrowStepMm;
    Item item = *current;
    if (e->modifiers() & Qt::ShiftModifier) {
        item.box.setWidth(item.box.width() + dx * step);
        item.box.setHeight(item.box.height() + dy * step);
        if (item.kind != ItemKind::Line)
            item.box.setSize(item.box.size().expandedTo(QSizeF(kFineStepMm, kFineStepMm)));
        item.box = DesignerDocument::tidy(item.box);
        m_doc->setItem(m_doc->selected(), item, tr("改变大小"));
    } else {
        item.box.translate(dx * step, dy * step);
        item.box = DesignerDocument::tidy(item.box);
        m_doc->setItem(m_doc->selected(), item, tr("移动"));
    }
}

void PageCanvas::dragEnterEvent(QDragEnterEvent *e)
{
    if (e->mimeData()->hasFormat(QLatin1String(kFieldMimeType)))
        e->acceptProposedAction();
}

void PageCanvas::dragMoveEvent(QDragMoveEvent *e)
{
    if (e->mimeData()->hasFormat(QLatin1String(kFieldMimeType)))
        e->acceptProposedAction();
}

void PageCanvas::dropEvent(QDropEvent *e)
{
    const QString text = QString::fromUtf8(e->mimeData()->data(QLatin1String(kFieldMimeType)));
    if (text.isEmpty())
        return;
    const QPointF onPage = toPageMm(e->position());
    Item item;
    item.band = bandAt(onPage);
    const QPointF at = onPage - bandOrigin(item.band);
    item.text = text;
    item.box = QRectF(QPointF(snap(at.x(), false), snap(at.y(), false)), kDroppedFieldMm);
    m_doc->select(m_doc->addItem(item, tr("添加字段")));
    e->acceptProposedAction();
    setFocus(Qt::OtherFocusReason);
}

} // namespace report
