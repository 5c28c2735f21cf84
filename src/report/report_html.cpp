// A prepared report as one HTML page: every page a sheet of the paper's size with its items
// placed in millimetres as on paper, rules and frames in SVG, pictures inline, so a browser
// shows what the printer would and the file can be mailed on its own.
#include "prepared_report.h"

#include <QBuffer>

namespace report {

namespace {

QString mm(double v) { return QString::number(v, 'f', 2) + QStringLiteral("mm"); }
QString num(double v) { return QString::number(v, 'f', 2); }

QString dataUri(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const bool alpha = image.hasAlphaChannel();
    image.save(&buffer, alpha ? "PNG" : "JPEG", alpha ? -1 : 88);
    return (alpha ? QStringLiteral("data:image/png;base64,") : QStringLiteral("data:image/jpeg;base64,"))
           + QString::fromLatin1(bytes.toBase64());
}

QString frameStyle(const Frame &f)
{
    QString s;
    const QString rule = QStringLiteral(":%1 solid #000;").arg(mm(f.width));
    if (f.left)
        s += QStringLiteral("border-left") + rule;
    if (f.top)
        s += QStringLiteral("border-top") + rule;
    if (f.right)
        s += QStringLiteral("border-right") + rule;
    if (f.bottom)
        s += QStringLiteral("border-bottom") + rule;
    return s;
}

QString boxStyle(const QRectF &box)
{
    return QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
        .arg(mm(box.left()), mm(box.top()), mm(box.width()), mm(box.height()));
}

QString textStyle(const Item &item)
{
    static const char *const kJustify[] = {"flex-start", "center", "flex-end"};
    static const char *const kAlignText[] = {"left", "center", "right"};
    static const char *const kAlignItems[] = {"flex-start", "center", "flex-end"};
    QString s = QStringLiteral("font-family:'%1';font-size:%2pt;").arg(item.font.family, num(item.font.size));
    if (item.font.bold)
        s += QStringLiteral("font-weight:bold;");
    if (item.font.italic)
        s += QStringLiteral("font-style:italic;");
    s += QStringLiteral("justify-content:%1;text-align:%2;align-items:%3;padding:%4;")
             .arg(QLatin1String(kJustify[int(item.align)]), QLatin1String(kAlignText[int(item.align)]),
                  QLatin1String(kAlignItems[int(item.valign)]), mm(ItemPainter::kTextPadMm));
    s += item.wrap ? QStringLiteral("white-space:pre-wrap;") : QStringLiteral("white-space:pre;");
    return s + frameStyle(item.frame);
}

} // namespace

QByteArray PreparedReport::toHtml(const QString &title) const
{
    const PageSetup &pg = m_tpl.page;
    QString out;
    out.reserve(4096 + int(m_blocks.size()) * 600);
    out += QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>")
           + title.toHtmlEscaped() + QStringLiteral("</title>\n<style>\n"
                                                   "body{background:#e8e8e8;margin:0;padding:4mm 0}\n"
                                                   ".page{position:relative;background:#fff;margin:0 auto 6mm auto;"
                                                   "overflow:hidden;box-shadow:0 0 2mm #999}\n"
                                                   ".t,.p{position:absolute;box-sizing:border-box;overflow:hidden}\n"
                                                   ".t{display:flex}\n"
                                                   ".p img{width:100%;height:100%}\n"
                                                   "svg{position:absolute;left:0;top:0}\n"
                                                   "@media print{body{background:none;padding:0}"
                                                   ".page{margin:0;box-shadow:none;page-break-after:always}}\n"
                                                   "</style>\n</head>\n<body>\n");
    const QPointF topLeft = pg.printable().topLeft();
    for (int page = 0; page < m_pageCount; ++page) {
        out += QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2\">\n").arg(mm(pg.width), mm(pg.height));
        QString rules;
        for (int b = m_firstBlock[page]; b < m_firstBlock[page + 1]; ++b) {
            const Block &block = m_blocks.at(b);
            const QPointF origin = topLeft + QPointF(0, block.top);
            for (const int i : m_bandItems.at(block.band)) {
                const Item &item = m_tpl.items.at(i);
                const QRectF box = item.box.translated(origin);
                switch (item.kind) {
                case ItemKind::Text: {
                    const Compiled &c = m_compiled.at(i);
                    const QString text = c.constant ? c.constantText : resolve(c, block.row, page);
                    out += QStringLiteral("<div class=\"t\" style=\"") + boxStyle(box) + textStyle(item)
                           + QStringLiteral("\"><span>") + text.toHtmlEscaped() + QStringLiteral("</span></div>\n");
                    break;
                }
                case ItemKind::Picture: {
                    const QImage image = picture(item, block);
                    out += QStringLiteral("<div class=\"p\" style=\"") + boxStyle(box) + frameStyle(item.frame)
                           + QStringLiteral("\">");
                    if (!image.isNull())
                        out += QStringLiteral("<img alt=\"\" style=\"object-fit:%1\" src=\"")
                                   .arg(item.keepAspect ? QStringLiteral("contain") : QStringLiteral("fill"))
                               + dataUri(image) + QStringLiteral("\">");
                    out += QStringLiteral("</div>\n");
                    break;
                }
                case ItemKind::Line:
                    rules += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"#000\" stroke-width=\"%5\"/>")
                                 .arg(num(box.left()), num(box.top()), num(box.right()), num(box.bottom()),
                                      num(item.lineWidth));
                    break;
                case ItemKind::Rect:
                    rules += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"none\" "
                                            "stroke=\"#000\" stroke-width=\"%5\"/>")
                                 .arg(num(box.left()), num(box.top()), num(box.width()), num(box.height()),
                                      num(item.lineWidth));
                    break;
                }
            }
        }
        if (!rules.isEmpty())
            out += QStringLiteral("<svg width=\"%1\" height=\"%2\" viewBox=\"0 0 %3 %4\">")
                       .arg(mm(pg.width), mm(pg.height), num(pg.width), num(pg.height))
                   + rules + QStringLiteral("</svg>\n");
        out += QStringLiteral("</div>\n");
    }
    out += QStringLiteral("</body>\n</html>\n");
    return out.toUtf8();
}

} // namespace report
