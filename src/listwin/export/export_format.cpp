#include "export_format.h"

#include "csv_writer.h"
#include "htm_writer.h"
#include "rtf_writer.h"
#include "txt_writer.h"
#include "xls_writer.h"

namespace listwin {

QString exportExtension(int filterIndex)
{
    switch (filterIndex) {
    case ExportTxt: return QStringLiteral("txt");
    case ExportCsv: return QStringLiteral("csv");
    case ExportHtm: return QStringLiteral("htm");
    case ExportRtf: return QStringLiteral("rtf");
    case ExportXls: return QStringLiteral("xls");
    default: return {};
    }
}

std::unique_ptr<ExportWriter> makeExportWriter(int filterIndex)
{
    switch (filterIndex) {
    case ExportTxt: return std::make_unique<TxtWriter>();
    case ExportCsv: return std::make_unique<CsvWriter>();
    case ExportHtm: return std::make_unique<HtmWriter>();
    case ExportRtf: return std::make_unique<RtfWriter>();
    case ExportXls: return std::make_unique<XlsWriter>();
    default: return nullptr;
    }
}

QString exportFileName(const QString &chosen, int filterIndex)
{
    const QString ext = exportExtension(filterIndex);
    if (ext.isEmpty())
        return {};
    if (chosen.right(3).compare(ext, Qt::CaseInsensitive) == 0)
        return chosen;
    return chosen + QLatin1Char('.') + ext;
}

bool exportTable(const TableSource &source, const QString &fileName, int filterIndex, QString *error)
{
    const std::unique_ptr<ExportWriter> writer = makeExportWriter(filterIndex);
    if (!writer) {
        if (error)
            *error = QStringLiteral("未知的导出类型");
        return false;
    }
    return writer->writeFile(source, fileName, error);
}

} // namespace listwin
