#include "csv_writer.h"

#include <QIODevice>

namespace listwin {

namespace {

void appendField(ChunkedOutput &out, QByteArrayView text)
{
    bool quote = false;
    for (const char ch : text) {
        if (ch == ',' || ch == '"' || ch == '\r' || ch == '\n') {
            quote = true;
            break;
        }
    }
    if (!quote) {
        out.append(text.data(), text.size());
        return;
    }
    out.append("\"");
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '"') {
            out.append(text.data() + from, i + 1 - from);
            out.append("\"");
            from = i + 1;
        }
    }
    out.append(text.data() + from, text.size() - from);
    out.append("\"");
}

template<typename Cell>
void appendRecord(ChunkedOutput &out, qsizetype count, const Cell &cell)
{
    // A lone empty field would be an empty line, which readers take for no record at all.
    if (count == 1 && cell(0).isEmpty()) {
        out.append("\"\"\r\n");
        return;
    }
    for (qsizetype c = 0; c < count; ++c) {
        if (c > 0)
            out.append(",");
        appendField(out, cell(c));
    }
    out.append("\r\n");
}

} // namespace

bool CsvWriter::write(const TableSource &source, QIODevice &device, QString *error) const
{
    ChunkedOutput out(device);
    out.append("\xEF\xBB\xBF");
    const TextRecords records(source);
    appendRecord(out, records.titles.size(), [&](qsizetype c) { return QByteArrayView(records.titles.at(c)); });
    const qsizetype columns = records.titles.size();
    if (!source.forEachRow([&](const CellValue *cells) { appendRecord(out, columns, [cells](qsizetype c) { return cells[c].text; }); },
                           error))
        return false;
    if (!records.footers.isEmpty())
        appendRecord(out, columns, [&](qsizetype c) { return QByteArrayView(records.footers.at(c)); });
    return out.finish(error);
}

} // namespace listwin
