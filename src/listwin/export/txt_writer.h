#pragma once
// Plain text export: UTF-8 with a byte-order mark (so editors and spreadsheet programs on any
// system recognise the Chinese text), one line per row ending in CR LF, cells separated by tabs.
// Tabs and line breaks inside a cell become spaces so every row stays on one line.

#include "export_writer.h"

namespace listwin {

class TxtWriter : public ExportWriter {
public:
    QString extension() const override { return QStringLiteral("txt"); }
    bool write(const TableSource &source, QIODevice &out, QString *error) const override;
};

} // namespace listwin
