#pragma once
// Base of the list export writers. A writer turns a TableSource into one file format; it knows
// nothing about dialogs, so windows, tests and the benchmark drive it the same way.

#include "listwin/table_source.h"

#include <QString>
#include <QByteArrayList>
#include <QStringList>
#include <cstring>
#include <functional>
#include <memory>

class QIODevice;

namespace listwin {

class ExportWriter {
public:
    virtual ~ExportWriter() = default;

    // File extension without the dot, lower case ("txt", "csv", ...).
    virtual QString extension() const = 0;

    // Writes the whole table to fileName through a temporary file that replaces the target
    // only when everything was written, so a failed export never leaves half a file behind.
    // On failure returns false and, when error is given, a text for the user.
    bool writeFile(const TableSource &source, const QString &fileName, QString *error = nullptr) const;

    // Writes the table to an open device; false with an error text when the device refuses.
    virtual bool write(const TableSource &source, QIODevice &out, QString *error) const = 0;
};

// Title levels of a caption: "车辆|年审|截止" -> {"车辆", "年审", "截止"}.
QStringList captionLevels(const QString &caption);
// A caption on one line for formats without stacked titles: the levels joined by a space.
QString flatCaption(const QString &caption);
// True when at least one footer text is non-empty; only then is a footer row written.
bool hasFooter(const TableSource &source, int columnCount);
// Walks a table as flat text records: the title row (captions on one line), every row as
// display text, then the footer row when there is one. kind tells which of the three it is.
// False, with a text, when the rows could not be read.
enum class RecordKind { Title, Row, Footer };
bool forEachTextRecord(const TableSource &source,
                       const std::function<void(RecordKind kind, const QStringList &cells)> &emitRecord,
                       QString *error);
// The title row (captions on one line) and the footer row (empty when the table has none),
// in UTF-8, for the writers that walk rows as UTF-8 cells (TableSource::forEachRow).
struct TextRecords {
    explicit TextRecords(const TableSource &source);
    QByteArrayList titles;
    QByteArrayList footers;
};
// True for kinds shown right-aligned (numbers and money).
bool isNumericKind(CellKind kind);

// Collects output and hands it to the device in large pieces; remembers the first failure.
class ChunkedOutput {
public:
    explicit ChunkedOutput(QIODevice &out);
    void append(const QByteArray &bytes);
    void append(QByteArrayView bytes) { append(bytes.data(), bytes.size()); }
    template<qsizetype N>
    void append(const char (&literal)[N]) { append(literal, N - 1); }
    // Inline: the writers hand over a few bytes at a time, millions of times.
    void append(const char *bytes, qsizetype size)
    {
        if (m_used + size > ChunkSize) {
            flush();
            if (size > ChunkSize) {
                writeThrough(bytes, size);
                return;
            }
        }
        std::memcpy(m_buffer.get() + m_used, bytes, size_t(size));
        m_used += size;
    }
    bool finish(QString *error);

private:
    void flush();
    void writeThrough(const char *bytes, qsizetype size);
    static constexpr qsizetype ChunkSize = 1 << 20;
    QIODevice &m_out;
    std::unique_ptr<char[]> m_buffer;
    qsizetype m_used = 0;
    bool m_failed = false;
};

// The text shown for a failed write to a device.
QString writeErrorText(const QIODevice &out);

} // namespace listwin
