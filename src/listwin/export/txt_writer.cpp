#include "txt_writer.h"

#include <QIODevice>

namespace listwin {

namespace {

// Tabs and line breaks become spaces so every row stays on one line.
void appendCell(ChunkedOutput &out, QByteArrayView text)
{
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\t' || ch == '\r' || ch == '\n') {
            out.append(text.data() + from, i - from);
            out.append(" ");
            from = i + 1;
        }
    }
    out.append(text.data() + from, text.size() - from);
}

template<typename Cell>
void appendLine(ChunkedOutput &out, qsizetype count, const Cell &cell)
{
    for (qsizetype c = 0; c < count; ++c) {
        if (c > 0)
            out.append("\t");
        appendCell(out, cell(c));
    }
    out.append("\r\n");
}

} // namespace

bool TxtWriter::write(const TableSource &source, QIODevice &device, QString *error) const
{
    ChunkedOutput out(device);
    out.append("\xEF\xBB\xBF");
    const TextRecords records(source);
    const qsizetype columns = records.titles.size();
    appendLine(out, columns, [&](qsizetype c) { return QByteArrayView(records.titles.at(c)); });
    if (!source.forEachRow([&](const CellValue *cells) { appendLine(out, columns, [cells](qsizetype c) { return cells[c].text; }); },
                           error))
        return false;
    if (!records.footers.isEmpty())
        appendLine(out, columns, [&](qsizetype c) { return QByteArrayView(records.footers.at(c)); });
    return out.finish(error);
}

} // namespace listwin
