#include "export_writer.h"

#include <QSaveFile>

namespace listwin {

bool ExportWriter::writeFile(const TableSource &source, const QString &fileName, QString *error) const
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("无法创建文件 %1：%2").arg(fileName, file.errorString());
        return false;
    }
    QString writeError;
    if (!write(source, file, &writeError)) {
        file.cancelWriting();
        if (error)
            *error = QStringLiteral("无法写入文件 %1：%2").arg(fileName, writeError);
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = QStringLiteral("无法保存文件 %1：%2").arg(fileName, file.errorString());
        return false;
    }
    return true;
}

QStringList captionLevels(const QString &caption)
{
    return caption.split(QLatin1Char('|'));
}

QString flatCaption(const QString &caption)
{
    return captionLevels(caption).join(QLatin1Char(' '));
}

void forEachTextRecord(const TableSource &source,
                       const std::function<void(RecordKind kind, const QStringList &cells)> &emitRecord)
{
    const QVector<TableColumn> columns = source.columns();
    const int columnCount = int(columns.size());
    QStringList cells;
    cells.reserve(columnCount);
    for (const TableColumn &column : columns)
        cells << flatCaption(column.caption);
    emitRecord(RecordKind::Title, cells);
    const int rows = source.rowCount();
    for (int r = 0; r < rows; ++r) {
        cells.clear();
        for (int c = 0; c < columnCount; ++c)
            cells << cellText(source.cell(r, c), columns.at(c).kind);
        emitRecord(RecordKind::Row, cells);
    }
    if (hasFooter(source, columnCount)) {
        cells.clear();
        for (int c = 0; c < columnCount; ++c)
            cells << source.footer(c);
        emitRecord(RecordKind::Footer, cells);
    }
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

void ChunkedOutput::append(const QByteArray &bytes)
{
    append(bytes.constData(), bytes.size());
}

void ChunkedOutput::append(const char *bytes, qsizetype size)
{
    m_buffer.append(bytes, size);
    if (m_buffer.size() >= ChunkSize)
        flush();
}

void ChunkedOutput::flush()
{
    if (!m_failed && !m_buffer.isEmpty() && m_out.write(m_buffer) != m_buffer.size())
        m_failed = true;
    m_buffer.resize(0);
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
