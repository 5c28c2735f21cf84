#include "rtf_writer.h"

#include <QIODevice>

#include <algorithm>

namespace listwin {

namespace {

// Screen pixels at 96 dpi to twips.
constexpr int TwipsPerPixel = 15;
constexpr int MinCellTwips = 300;

QByteArray rowDefinition(const QVector<TableColumn> &columns, bool header)
{
    QByteArray def = "\\trowd\\trgaph60\\trleft0";
    if (header)
        def += "\\trhdr";
    int right = 0;
    for (const TableColumn &column : columns) {
        right += std::max(MinCellTwips, column.width * TwipsPerPixel);
        def += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
               "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10\\cellx";
        def += QByteArray::number(right);
    }
    def += "\n\\pard\\intbl\\plain\\f0\\fs20";
    if (header)
        def += "\\b";
    def += ' ';
    return def;
}

void appendRow(ChunkedOutput &out, const QVector<TableColumn> &columns, const QStringList &cells,
               bool header)
{
    QByteArray row = rowDefinition(columns, header);
    for (int c = 0; c < cells.size(); ++c) {
        row += header ? "\\qc " : isNumericKind(columns.at(c).kind) ? "\\qr " : "\\ql ";
        row += RtfWriter::escape(cells.at(c));
        row += "\\cell ";
    }
    row += "\\row\n";
    out.append(row);
}

} // namespace

QByteArray RtfWriter::escape(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        if (unit >= 0x80) {
            // Each UTF-16 unit on its own, so a surrogate pair becomes two \u words.
            out += "\\u";
            out += QByteArray::number(int(qint16(unit)));
            out += '?';
            continue;
        }
        switch (unit) {
        case '\\': out += "\\\\"; break;
        case '{': out += "\\{"; break;
        case '}': out += "\\}"; break;
        case '\t': out += "\\tab "; break;
        case '\n': out += "\\line "; break;
        case '\r':
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                break;
            out += "\\line ";
            break;
        default:
            if (unit >= 0x20)
                out += char(unit);
        }
    }
    return out;
}

bool RtfWriter::write(const TableSource &source, QIODevice &device, QString *error) const
{
    const QVector<TableColumn> columns = source.columns();
    const int columnCount = int(columns.size());
    ChunkedOutput out(device);
    // The font name 宋体 in the document's code page 936.
    out.append(QByteArrayLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1\n"
                                 "{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\n"));
    if (columnCount > 0) {
        const bool read = forEachTextRecord(
            source,
            [&](RecordKind kind, const QStringList &cells) { appendRow(out, columns, cells, kind == RecordKind::Title); },
            error);
        if (!read)
            return false;
    }
    out.append(QByteArrayLiteral("\\pard\\plain\\par\n}\n"));
    return out.finish(error);
}

} // namespace listwin
