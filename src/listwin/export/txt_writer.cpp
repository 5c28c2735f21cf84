#include "txt_writer.h"

#include <QIODevice>

namespace listwin {

namespace {

QString oneLine(QString text)
{
    for (QChar &ch : text) {
        if (ch == QLatin1Char('\t') || ch == QLatin1Char('\r') || ch == QLatin1Char('\n'))
            ch = QLatin1Char(' ');
    }
    return text;
}

void appendLine(ChunkedOutput &out, const QStringList &cells)
{
    QString line;
    for (int c = 0; c < cells.size(); ++c) {
        if (c > 0)
            line += QLatin1Char('\t');
        line += oneLine(cells.at(c));
    }
    line += QLatin1String("\r\n");
    out.append(line.toUtf8());
}

} // namespace

bool TxtWriter::write(const TableSource &source, QIODevice &device, QString *error) const
{
    ChunkedOutput out(device);
    out.append("\xEF\xBB\xBF", 3);
    forEachTextRecord(source, [&out](RecordKind, const QStringList &cells) { appendLine(out, cells); });
    return out.finish(error);
}

} // namespace listwin
