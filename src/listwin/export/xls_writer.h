#pragma once
// Excel 97-2003 workbook export (BIFF8 in a compound file). Numbers, money, dates and yes/no
// values are stored as values with a matching cell format, so the spreadsheet can compute with
// them; text goes through the shared string table. A sheet holds at most 65,536 rows: longer
// lists continue on further sheets ("Sheet1", "Sheet2", ...), each starting with the title row,
// and the footer row follows the last list row.

#include "export_writer.h"

namespace listwin {

class XlsWriter : public ExportWriter {
public:
    static constexpr int MaxRowsPerSheet = 65536;
    static constexpr int MaxColumns = 256;

    QString extension() const override { return QStringLiteral("xls"); }
    bool write(const TableSource &source, QIODevice &out, QString *error) const override;
};

} // namespace listwin
