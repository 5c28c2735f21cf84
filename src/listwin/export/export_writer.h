#pragma once
// Base of the list export writers. A writer turns a TableSource into one file format; it knows
// nothing about dialogs, so windows, tests and the benchmark drive it the same way.

#include "listwin/table_source.h"

#include <QString>
#include <QStringList>
#include <functional>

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
enum class RecordKind { Title, Row, Footer };
void forEachTextRecord(const TableSource &source,
                       const std::function<void(RecordKind kind, const QStringList &cells)> &emitRecord);
// True for kinds shown right-aligned (numbers and money).
bool isNumericKind(CellKind kind);

// Collects output and hands it to the device in large pieces; remembers the first failure.
class ChunkedOutput {
public:
    explicit ChunkedOutput(QIODevice &out) : m_out(out) { m_buffer.reserve(ChunkSize); }
    void append(const QByteArray &bytes);
    void append(const char *bytes, qsizetype size);
    bool finish(QString *error);

private:
    void flush();
    static constexpr qsizetype ChunkSize = 1 << 20;
    QIODevice &m_out;
    QByteArray m_buffer;
    bool m_failed = false;
};

// The text shown for a failed write to a device.
QString writeErrorText(const QIODevice &out);

} // namespace listwin
