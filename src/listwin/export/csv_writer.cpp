#include "csv_writer.h"

#include <QIODevice>

namespace listwin {

namespace {

void appendRecord(ChunkedOutput &out, const QStringList &cells)
{
    QString line;
    for (int c = 0; c < cells.size(); ++c) {
        if (c > 0)
            line += QLatin1Char(',');
        line += CsvWriter::field(cells.at(c));
    }
    // A lone empty field would be an empty line, which readers take for no record at all.
    if (cells.size() == 1 && cells.at(0).isEmpty())
        line = QStringLiteral("\"\"");
    line += QLatin1String("\r\n");
    out.append(line.toUtf8());
}

} // namespace

QString CsvWriter::field(const QString &text)
{
    bool quote = false;
    for (const QChar ch : text) {
        if (ch == QLatin1Char(',') || ch == QLatin1Char('"') || ch == QLatin1Char('\r')
            || ch == QLatin1Char('\n')) {
            quote = true;
            break;
        }
    }
    if (!quote)
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bool CsvWriter::write(const TableSource &source, QIODevice &device, QString *error) const
{
    ChunkedOutput out(device);
    out.append("\xEF\xBB\xBF", 3);
    forEachTextRecord(source, [&out](RecordKind, const QStringList &cells) { appendRecord(out, cells); });
    return out.finish(error);
}

} // namespace listwin
