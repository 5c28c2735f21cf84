#pragma once
// The export file types in the order of the save dialog's filter list, and the rules that go
// with them: which writer, which extension, and what becomes of the chosen file name.

#include "export_writer.h"

#include <memory>

namespace listwin {

enum ExportFilter { ExportTxt = 1, ExportCsv = 2, ExportHtm = 3, ExportRtf = 4, ExportXls = 5 };

// The filter the dialog selects when the program starts.
constexpr int DefaultExportFilter = ExportXls;

// "txt", "csv", "htm", "rtf", "xls" for filters 1..5; empty for any other index.
QString exportExtension(int filterIndex);

// The writer for filters 1..5; null for any other index.
std::unique_ptr<ExportWriter> makeExportWriter(int filterIndex);

// The file name to write: when the last three characters of the chosen name differ from the
// extension (ignoring case), "." and the extension are appended; "a.XLS" stays, "a.txt" saved
// as Excel becomes "a.txt.xls". Empty for an unknown filter.
QString exportFileName(const QString &chosen, int filterIndex);

// Writes the table to the file (already named by exportFileName) with the filter's writer.
bool exportTable(const TableSource &source, const QString &fileName, int filterIndex,
                 QString *error = nullptr);

} // namespace listwin
