#include "export_writer.h"

#include "platform/whole_file.h"

namespace listwin {

bool ExportWriter::writeFile(const TableSource &source, const QString &fileName, QString *error) const
{
    // A new export holds customers' data: private unless the club set otherwise. A file
    // written over keeps the permissions it had.
    return platform::writeWholeFile(
        fileName, [&](QIODevice &file, QString *why) { return write(source, file, why); }, error);
}

QStringList captionLevels(const QString &caption)
{
    return caption.split(QLatin1Char('|'));
}

QString flatCaption(const QString &caption)
{
    return captionLevels(caption).join(QLatin1Char(' '));
}

bool forEachTextRecord(const TableSource &source,
                       const std::function<void(RecordKind kind, const QStringList &cells)> &emitRecord,
                       QString *error)
{
    const QVector<TableColumn> columns = source.columns();
    const int columnCount = int(columns.size());
    QStringList cells;
    cells.reserve(columnCount);
    for (const TableColumn &column : columns)
        cells << flatCaption(column.caption);
    emitRecord(RecordKind::Title, cells);
    const bool read = source.forEachRow(
        [&](const CellValue *row) {
            cells.clear();
            for (int c = 0; c < columnCount; ++c)
                cells << QString::fromUtf8(row[c].text);
            emitRecord(RecordKind::Row, cells);
        },
        error);
    if (!read)
        return false;
    if (hasFooter(source, columnCount)) {
        cells.clear();
        for (int c = 0; c < columnCount; ++c)
            cells << source.footer(c);
        emitRecord(RecordKind::Footer, cells);
    }
    return true;
}

TextRecords::TextRecords(const TableSource &source)
{
    const QVector<TableColumn> columns = source.columns();
    for (const TableColumn &column : columns)
        titles << flatCaption(column.caption).toUtf8();
    if (hasFooter(source, int(columns.size())))
        for (int c = 0; c < columns.size(); ++c)
            footers << source.footer(c).toUtf8();
}

bool hasFooter(const TableSource &source, int columnCount)
{
    for (int c = 0; c < columnCount; ++c) {
        if (!source.footer(c).isEmpty())
            return true;
    }
    return false;
}

bool isNumericKind(CellKind kind)
{
    return kind == CellKind::Integer || kind == CellKind::Number || kind == CellKind::Currency;
}

ChunkedOutput::ChunkedOutput(QIODevice &out)
    : m_out(out)
    , m_buffer(std::make_unique<char[]>(ChunkSize))
{
}

void ChunkedOutput::append(const QByteArray &bytes)
{
    append(bytes.constData(), bytes.size());
}

void ChunkedOutput::flush()
{
    if (m_used > 0)
        writeThrough(m_buffer.get(), m_used);
    m_used = 0;
}

void ChunkedOutput::writeThrough(const char *bytes, qsizetype size)
{
    if (!m_failed && m_out.write(bytes, size) != size)
        m_failed = true;
}

bool ChunkedOutput::finish(QString *error)
{
    flush();
    if (m_failed && error)
        *error = writeErrorText(m_out);
    return !m_failed;
}

QString writeErrorText(const QIODevice &out)
{
    const QString text = out.errorString();
    return text.isEmpty() ? QStringLiteral("写入失败") : text;
}

} // namespace listwin
