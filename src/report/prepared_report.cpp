#include "prepared_report.h"

#include "item_painter.h"
#include "photo_prefetch.h"

#include "platform/services.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QCoreApplication>
#include <QPdfWriter>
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
    for (const ListBand &list : tpl.lists) {
        const auto found = std::find_if(context.lists.begin(), context.lists.end(), [&](const ReportData *d) {
            return d && d->name().compare(list.dataset, Qt::CaseInsensitive) == 0;
        });
        if (found == context.lists.end()) {
            if (error)
                *error = QStringLiteral("the template lists the data set \"%1\", which is not given").arg(list.dataset);
            return std::nullopt;
        }
        r.m_listData.append(*found);
    }

    r.m_bandItems.resize(tpl.bandCount());
    for (int i = 0; i < tpl.items.size(); ++i) {
        const Item &item = tpl.items.at(i);
        if (item.band < 0 || item.band >= tpl.bandCount()) {
            if (error)
                *error = QStringLiteral("an item sits on band %1, which the template does not have").arg(item.band);
            return std::nullopt;
        }
        r.m_bandItems[item.band].append(i);
        Compiled c;
        c.data = item.band == 0 ? &data : r.m_listData.at(listOfBand(item.band));
        if (item.kind == ItemKind::Text) {
            for (const TextPart &tp : parseText(item.text)) {
                Part part{tp.kind, tp.text, tp.format};
                if (tp.kind == TextPart::Kind::Field) {
                    part.field = c.data->fieldIndex(tp.text);
                    if (part.field >= 0) {
                        part.type = c.data->fields().at(part.field).type;
                        c.constant = false;
                    }
                } else if (tp.kind == TextPart::Kind::Variable
                           && (tp.text == kVarPage || tp.text == kVarPages || tp.text == kVarRow)) {
                    c.constant = false;
                }
                c.parts.append(part);
            }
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
    r.layOutLists();
    r.m_pageCount = int(r.m_firstBlock.size());
    r.m_firstBlock.append(int(r.m_blocks.size()));
    // Constant texts last: the page count is known by now.
    for (Compiled &c : r.m_compiled)
        if (c.constant && !c.parts.isEmpty())
            c.constantText = r.resolve(c, -1, -1);
    return r;
}

void PreparedReport::layOutLists()
{
    const double room = m_tpl.page.printable().height() + 1e-9;
    int page = m_blocks.constLast().page;
    double y = m_blocks.constLast().top + m_tpl.bandHeight;
    const auto newPage = [&] {
        ++page;
        y = 0;
        m_firstBlock.append(int(m_blocks.size()));
    };
    for (int l = 0; l < m_tpl.lists.size(); ++l) {
        const ListBand &list = m_tpl.lists.at(l);
        const auto heading = [&] {
            m_blocks.append({-1, page, y, headingBand(l)});
            y += list.headingHeight;
        };
        // A heading never stands alone at the foot of a page.
        if (y + list.headingHeight + list.rowHeight > room)
            newPage();
        heading();
        const int count = m_listData.at(l)->rowCount();
        for (int row = 0; row < count; ++row) {
            if (y + list.rowHeight > room) {
                newPage();
                heading();
            }
            m_blocks.append({row, page, y, rowBand(l)});
            y += list.rowHeight;
        }
    }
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
                out += formatValue(c.data->value(row, part.field), part.type, part.format);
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

QImage PreparedReport::picture(const Item &item, const Block &block) const
{
    // The photo is the main row's customer; a list row has none of its own.
    if (item.source == PictureSource::Photo && block.band != 0)
        return {};
    if (item.source == PictureSource::Photo)
        return m_prefetch ? m_prefetch->take(m_prefetchNext++) : loadPicture(photoPath(block.row), item.box.size());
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
        for (const int i : m_bandItems.at(block.band)) {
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
                painter.paint(p, origin, item, QString(), picture(item, block));
            } else {
                painter.paint(p, origin, item, QString(), QImage());
            }
        }
    }
}

bool PreparedReport::print(QPrinter *printer, const std::function<bool(int page)> &pageDone) const
{
    printer->setFullPage(true);
    // The range chosen in the print dialog, pages counted from 1; none: every page.
    const int first = printer->fromPage() > 0 ? std::min(printer->fromPage() - 1, m_pageCount) : 0;
    const int end = printer->toPage() > 0 ? std::min(printer->toPage(), m_pageCount) : m_pageCount;
    return paintPages(printer, first, end, pageDone);
}

bool PreparedReport::writePdf(QIODevice *out, const QString &title, const std::function<bool(int page)> &pageDone) const
{
    QPdfWriter pdf(out);
    pdf.setTitle(title);
    pdf.setCreator(QCoreApplication::applicationName());
    pdf.setResolution(600);
    return paintPages(&pdf, 0, m_pageCount, pageDone);
}

bool PreparedReport::paintPages(QPagedPaintDevice *device, int first, int end,
                                const std::function<bool(int page)> &pageDone) const
{
    const PageSetup &pg = m_tpl.page;
    const bool landscape = pg.width > pg.height;
    const QPageSize size(QSizeF(std::min(pg.width, pg.height), std::max(pg.width, pg.height)), QPageSize::Millimeter);
    device->setPageLayout(QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter p;
    if (!p.begin(device))
        return false;
    p.setRenderHint(QPainter::Antialiasing);
    const PaintScale scale = PaintScale::forDevice(device);

    // The photos in the order the pages will ask for them. The data set is read here, on
    // this thread; the other thread only reads files.
    QVector<PhotoPrefetch::Request> photos;
    for (const Block &block : m_blocks)
        if (block.band == 0 && block.page >= first && block.page < end)
            for (const int i : m_bandItems.at(0)) {
                const Item &item = m_tpl.items.at(i);
                if (item.kind == ItemKind::Picture && item.source == PictureSource::Photo)
                    photos.append({photoPath(block.row), item.box.size()});
            }
    PhotoPrefetch prefetch(std::move(photos));
    m_prefetch = &prefetch;
    m_prefetchNext = 0;
    bool ok = true;
    for (int page = first; page < end && ok; ++page) {
        if (page > first && !device->newPage())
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
                                         const QStringList &variables, const QVector<const ReportData *> &lists)
{
    const QStringList known = builtInVariables() + variables;
    QStringList out;
    for (const Item &item : tpl.items) {
        if (item.kind != ItemKind::Text)
            continue;
        const ReportData *rows = data;
        if (item.band > 0 && listOfBand(item.band) < tpl.lists.size()) {
            const QString &name = tpl.lists.at(listOfBand(item.band)).dataset;
            const auto found = std::find_if(lists.begin(), lists.end(), [&](const ReportData *d) {
                return d && d->name().compare(name, Qt::CaseInsensitive) == 0;
            });
            rows = found == lists.end() ? nullptr : *found;
        }
        for (const TextPart &tp : parseText(item.text)) {
            QString name;
            if (tp.kind == TextPart::Kind::Field && (!rows || rows->fieldIndex(tp.text) < 0))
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
