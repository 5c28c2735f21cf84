#include "prepared_report.h"

#include "item_painter.h"
#include "photo_prefetch.h"

#include "platform/services.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace report {

QStringList PreparedReport::builtInVariables()
{
    return {kVarPage, kVarPages, kVarRow, kVarPrintDate, kVarPrintTime};
}

std::optional<PreparedReport> PreparedReport::prepare(const ReportTemplate &tpl, const ReportData &data,
                                                      const ReportContext &context, QString *error)
{
    if (tpl.dataset.compare(data.name(), Qt::CaseInsensitive) != 0) {
        if (error)
            *error = QStringLiteral("the template reads the data set \"%1\", not \"%2\"").arg(tpl.dataset, data.name());
        return std::nullopt;
    }
    PreparedReport r;
    r.m_tpl = tpl;
    r.m_data = &data;
    r.m_context = context;
    const QDateTime now = platform::ui().now();
    if (!r.m_context.variables.contains(kVarPrintDate))
        r.m_context.variables.insert(kVarPrintDate, now.toString(QStringLiteral("yyyy-MM-dd")));
    if (!r.m_context.variables.contains(kVarPrintTime))
        r.m_context.variables.insert(kVarPrintTime, now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    r.m_photoField = data.fieldIndex(kPhotoField);
    r.m_cardField = data.fieldIndex(kCardField);

    for (const Item &item : tpl.items) {
        Compiled c;
        if (item.kind == ItemKind::Text) {
            for (const TextPart &tp : parseText(item.text)) {
                Part part{tp.kind, tp.text, tp.format};
                if (tp.kind == TextPart::Kind::Field) {
                    part.field = data.fieldIndex(tp.text);
                    if (part.field >= 0) {
                        part.type = data.fields().at(part.field).type;
                        c.constant = false;
                    }
                } else if (tp.kind == TextPart::Kind::Variable
                           && (tp.text == kVarPage || tp.text == kVarPages || tp.text == kVarRow)) {
                    c.constant = false;
                }
                c.parts.append(part);
            }
            if (c.constant)
                c.constantText = r.resolve(c, -1, -1);
        }
        r.m_compiled.append(c);
    }

    // One block per row; an empty data set still gives one page with its fields empty.
    const int rows = std::max(1, data.rowCount());
    const double room = tpl.page.printable().height();
    const int perPage = tpl.repeat == Repeat::Page ? 1 : std::max(1, int(std::floor(room / tpl.bandHeight + 1e-9)));
    for (int row = 0; row < rows; ++row) {
        const int page = row / perPage;
        if (page >= r.m_firstBlock.size())
            r.m_firstBlock.append(int(r.m_blocks.size()));
        r.m_blocks.append({row < data.rowCount() ? row : -1, page, (row % perPage) * tpl.bandHeight});
    }
    r.m_pageCount = int(r.m_firstBlock.size());
    r.m_firstBlock.append(int(r.m_blocks.size()));
    return r;
}

QString PreparedReport::resolve(const Compiled &c, int row, int page) const
{
    QString out;
    for (const Part &part : c.parts) {
        switch (part.kind) {
        case TextPart::Kind::Literal:
            out += part.text;
            break;
        case TextPart::Kind::Field:
            if (part.field >= 0 && row >= 0)
                out += formatValue(m_data->value(row, part.field), part.type, part.format);
            break;
        case TextPart::Kind::Variable:
            if (part.text == kVarPage)
                out += page >= 0 ? QString::number(page + 1) : QString();
            else if (part.text == kVarPages)
                out += QString::number(m_pageCount);
            else if (part.text == kVarRow)
                out += row >= 0 ? QString::number(row + 1) : QString();
            else
                out += m_context.variables.value(part.text);
            break;
        }
    }
    return out;
}

QString PreparedReport::itemText(int item, int row, int page) const
{
    if (item < 0 || item >= m_compiled.size())
        return {};
    const Compiled &c = m_compiled.at(item);
    return c.constant ? c.constantText : resolve(c, row, page);
}

QString PreparedReport::photoPath(int row) const
{
    if (row < 0)
        return {};
    QString name = m_photoField >= 0 ? m_data->value(row, m_photoField).toString().trimmed() : QString();
    if (name.isEmpty() && m_cardField >= 0) {
        const QString card = m_data->value(row, m_cardField).toString().trimmed();
        if (!card.isEmpty())
            name = card + QStringLiteral(".jpg");
    }
    // Only a file of the photo folder itself, whatever the stored name says.
    name = QFileInfo(name).fileName();
    if (name.isEmpty())
        return {};
    return QDir(m_context.photoFolder).filePath(name);
}

QImage PreparedReport::picture(const Item &item, int row) const
{
    if (item.source == PictureSource::Photo)
        return m_prefetch ? m_prefetch->take(m_prefetchNext++) : loadPicture(photoPath(row), item.box.size());
    if (item.file.isEmpty())
        return {};
    const QString path = findPicture(m_context.pictureFolders, item.file);
    auto it = m_fileImages.find(path);
    if (it == m_fileImages.end())
        it = m_fileImages.insert(path, loadPicture(path, item.box.size()));
    return *it;
}

void PreparedReport::paintPage(QPainter &p, const PaintScale &scale, int page) const
{
    if (page < 0 || page >= m_pageCount)
        return;
    if (m_textFor != scale.pxPerMm) {
        m_text.clear();
        m_textFor = scale.pxPerMm;
    }
    const ItemPainter painter(scale);
    const QPointF topLeft = m_tpl.page.printable().topLeft();
    for (int b = m_firstBlock[page]; b < m_firstBlock[page + 1]; ++b) {
        const Block &block = m_blocks.at(b);
        const QPointF origin = topLeft + QPointF(0, block.top);
        for (int i = 0; i < m_tpl.items.size(); ++i) {
            const Item &item = m_tpl.items.at(i);
            if (item.kind == ItemKind::Text) {
                const Compiled &c = m_compiled.at(i);
                auto cache = m_text.find(i);
                if (cache == m_text.end())
                    cache = m_text.insert(i, {painter.font(item.font), std::nullopt});
                if (c.constant) {
                    if (!cache->constant)
                        cache->constant = painter.layoutText(item, c.constantText, cache->font, p.device());
                    painter.paintText(p, origin, item, *cache->constant);
                } else {
                    painter.paintText(p, origin, item,
                                      painter.layoutText(item, resolve(c, block.row, page), cache->font, p.device()));
                }
            } else if (item.kind == ItemKind::Picture) {
                painter.paint(p, origin, item, QString(), picture(item, block.row));
            } else {
                painter.paint(p, origin, item, QString(), QImage());
            }
        }
    }
}

bool PreparedReport::print(QPrinter *printer, const std::function<bool(int page)> &pageDone) const
{
    const PageSetup &pg = m_tpl.page;
    const bool landscape = pg.width > pg.height;
    const QPageSize size(QSizeF(std::min(pg.width, pg.height), std::max(pg.width, pg.height)), QPageSize::Millimeter);
    printer->setFullPage(true);
    printer->setPageLayout(QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter p;
    if (!p.begin(printer))
        return false;
    p.setRenderHint(QPainter::Antialiasing);
    const PaintScale scale = PaintScale::forDevice(printer);

    // The range chosen in the print dialog, pages counted from 1; none: every page.
    const int first = printer->fromPage() > 0 ? std::min(printer->fromPage() - 1, m_pageCount) : 0;
    const int end = printer->toPage() > 0 ? std::min(printer->toPage(), m_pageCount) : m_pageCount;

    // The photos in the order the pages will ask for them. The data set is read here, on
    // this thread; the other thread only reads files.
    QVector<PhotoPrefetch::Request> photos;
    for (const Block &block : m_blocks)
        if (block.page >= first && block.page < end)
            for (const Item &item : m_tpl.items)
                if (item.kind == ItemKind::Picture && item.source == PictureSource::Photo)
                    photos.append({photoPath(block.row), item.box.size()});
    PhotoPrefetch prefetch(std::move(photos));
    m_prefetch = &prefetch;
    m_prefetchNext = 0;
    bool ok = true;
    for (int page = first; page < end && ok; ++page) {
        if (page > first && !printer->newPage())
            ok = false;
        else
            paintPage(p, scale, page);
        if (ok && pageDone && !pageDone(page))
            ok = false;
    }
    m_prefetch = nullptr;
    return p.end() && ok;
}

QStringList PreparedReport::unknownNames(const ReportTemplate &tpl, const ReportData *data,
                                         const QStringList &variables)
{
    const QStringList known = builtInVariables() + variables;
    QStringList out;
    for (const Item &item : tpl.items) {
        if (item.kind != ItemKind::Text)
            continue;
        for (const TextPart &tp : parseText(item.text)) {
            QString name;
            if (tp.kind == TextPart::Kind::Field && (!data || data->fieldIndex(tp.text) < 0))
                name = tp.text;
            else if (tp.kind == TextPart::Kind::Variable && !known.contains(tp.text))
                name = QLatin1Char('@') + tp.text;
            if (!name.isEmpty() && !out.contains(name))
                out << name;
        }
    }
    return out;
}

} // namespace report
