#include "htm_writer.h"

#include <QFileDevice>
#include <QFileInfo>

#include <algorithm>

namespace listwin {

namespace {

QString cellTag(const char *tag, const QString &text, bool numeric, int colspan = 1, int rowspan = 1)
{
    QString html = QLatin1Char('<') + QLatin1String(tag);
    if (colspan > 1)
        html += QStringLiteral(" colspan=\"%1\"").arg(colspan);
    if (rowspan > 1)
        html += QStringLiteral(" rowspan=\"%1\"").arg(rowspan);
    if (numeric)
        html += QLatin1String(" class=\"n\"");
    html += QLatin1Char('>') + HtmWriter::escape(text) + QLatin1String("</") + QLatin1String(tag)
        + QLatin1Char('>');
    return html;
}

bool samePrefix(const QStringList &a, const QStringList &b, int level)
{
    for (int i = 0; i <= level; ++i) {
        if (a.at(i) != b.at(i))
            return false;
    }
    return true;
}

// Title rows: a level above a column's last one is a group title spanning the neighbours that
// share it; a column's last level reaches down to the bottom title row.
QString headerRows(const QVector<TableColumn> &columns)
{
    QVector<QStringList> levels;
    int depth = 1;
    for (const TableColumn &column : columns) {
        levels << captionLevels(column.caption);
        depth = std::max(depth, int(levels.last().size()));
    }
    const int n = int(columns.size());
    QString html;
    for (int row = 0; row < depth; ++row) {
        html += QLatin1String("<tr>");
        for (int c = 0; c < n;) {
            const QStringList &own = levels.at(c);
            const int last = int(own.size()) - 1;
            if (row < last) {
                int span = 1;
                while (c + span < n && int(levels.at(c + span).size()) - 1 > row
                       && samePrefix(levels.at(c + span), own, row))
                    ++span;
                html += cellTag("th", own.at(row), false, span);
                c += span;
            } else {
                if (row == last)
                    html += cellTag("th", own.at(row), false, 1, depth - row);
                ++c;
            }
        }
        html += QLatin1String("</tr>\n");
    }
    return html;
}

// escape() on UTF-8 text: the characters it replaces are all ASCII.
void appendEscaped(ChunkedOutput &out, QByteArrayView text)
{
    qsizetype from = 0;
    auto put = [&](qsizetype i, QByteArrayView with) {
        out.append(text.data() + from, i - from);
        out.append(with);
        from = i + 1;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        switch (text[i]) {
        case '&': put(i, "&amp;"); break;
        case '<': put(i, "&lt;"); break;
        case '>': put(i, "&gt;"); break;
        case '"': put(i, "&quot;"); break;
        case '\'': put(i, "&#39;"); break;
        case '\r': put(i, i + 1 < text.size() && text[i + 1] == '\n' ? "" : "<br>"); break;   // CR LF is one break
        case '\n': put(i, "<br>"); break;
        default: break;
        }
    }
    out.append(text.data() + from, text.size() - from);
}

} // namespace

QString HtmWriter::escape(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        switch (ch.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&#39;"); break;
        case '\r':
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                break;
            out += QLatin1String("<br>");
            break;
        case '\n': out += QLatin1String("<br>"); break;
        default: out += ch;
        }
    }
    return out;
}

bool HtmWriter::write(const TableSource &source, QIODevice &device, QString *error) const
{
    const QVector<TableColumn> columns = source.columns();
    const int columnCount = int(columns.size());
    QString title = m_title;
    if (title.isEmpty()) {
        if (const auto *file = qobject_cast<const QFileDevice *>(&device))
            title = QFileInfo(file->fileName()).completeBaseName();
    }

    ChunkedOutput out(device);
    out.append(QStringLiteral(
                   "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
                   "<style>table{border-collapse:collapse}th,td{border:1px solid #808080;"
                   "padding:2px 4px}td.n{text-align:right}</style>\n</head>\n<body>\n<table>\n"
                   "<thead>\n")
                   .arg(escape(title))
                   .toUtf8());
    out.append(headerRows(columns).toUtf8());
    out.append(QByteArrayLiteral("</thead>\n<tbody>\n"));

    const bool read = source.forEachRow(
        [&](const CellValue *cells) {
            out.append("<tr>");
            for (int c = 0; c < columnCount; ++c) {
                if (isNumericKind(columns.at(c).kind))
                    out.append("<td class=\"n\">");
                else
                    out.append("<td>");
                appendEscaped(out, cells[c].text);
                out.append("</td>");
            }
            out.append("</tr>\n");
        },
        error);
    if (!read)
        return false;
    out.append(QByteArrayLiteral("</tbody>\n"));
    if (hasFooter(source, columnCount)) {
        QString line = QStringLiteral("<tfoot>\n<tr>");
        for (int c = 0; c < columnCount; ++c)
            line += cellTag("td", source.footer(c), isNumericKind(columns.at(c).kind));
        line += QLatin1String("</tr>\n</tfoot>\n");
        out.append(line.toUtf8());
    }
    out.append(QByteArrayLiteral("</table>\n</body>\n</html>\n"));
    return out.finish(error);
}

} // namespace listwin
