#pragma once
// Comma-separated values as RFC 4180 describes them: CR LF line ends, a field holding a comma,
// a double quote or a line break is enclosed in double quotes with inner quotes doubled.
// UTF-8 with a byte-order mark, which spreadsheet programs need to read the Chinese text.

#include "export_writer.h"

namespace listwin {

class CsvWriter : public ExportWriter {
public:
    QString extension() const override { return QStringLiteral("csv"); }
    bool write(const TableSource &source, QIODevice &out, QString *error) const override;
};

} // namespace listwin
