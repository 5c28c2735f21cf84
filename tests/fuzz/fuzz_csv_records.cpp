// libFuzzer harness for the vehicle file's decoder and record reader. Besides memory errors
// (the build adds AddressSanitizer and UBSan) it checks:
//   - the reader always ends, moves forward and numbers lines upwards;
//   - read line by line (the default), it never fails and every line is one record, quotes or
//     none; read across lines, only a quote can make it fail, and the records that span lines
//     are the ones quotedSpans() names;
//   - text without quotes splits exactly as the plain rule says: each line on its own, the
//     columns 1 to 32 are the text before the first "," of what is left, column 33 the rest up
//     to the next ",";
//   - decoded text encodes back to the very bytes it came from.
#include "customers/csv_records.h"

#include <QByteArray>
#include <QStringEncoder>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool ok, const char *what)
{
    if (!ok) {
        fprintf(stderr, "fuzz check failed: %s\n", what);
        abort();
    }
}

QStringList plainLines(QStringView text)
{
    QStringList lines;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines << current;
            current.clear();
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else {
            current += c;
        }
    }
    if (!current.isEmpty())
        lines << current;
    return lines;
}

// The plain rule, word for word.
QStringList plainColumns(QString rest)
{
    QStringList cols;
    for (int i = 0; i < 32; ++i) {
        const qsizetype comma = rest.indexOf(u',');
        if (comma < 0) {
            cols << QString();
            continue;
        }
        cols << rest.left(comma);
        rest.remove(0, comma + 1);
    }
    const qsizetype comma = rest.indexOf(u',');
    cols << (comma < 0 ? rest : rest.left(comma));
    for (QString &c : cols)
        c = customers::csv::trimmedValue(c).toString();
    return cols;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const customers::csv::DecodedText decoded = customers::csv::decode(bytes);
    if (!decoded.ok()) {
        require(decoded.badLine >= 1 && !decoded.reason.isEmpty(), "a refusal names a line and a reason");
        return 0;
    }
    if (decoded.utf8) {
        const bool bom = bytes.startsWith("\xEF\xBB\xBF");
        require(decoded.text.toUtf8() == bytes.mid(bom ? 3 : 0), "UTF-8 text encodes back to its bytes");
    } else {
        QStringEncoder gb("GB18030");
        const QByteArray back = gb.encode(decoded.text);
        require(back == bytes || (bytes.startsWith("\x84\x31\x95\x33") && back == bytes.mid(4)),
                "GB18030 text encodes back to its bytes");
    }
    const QString &text = decoded.text;
    require(!text.contains(QChar(0)), "no NUL passes");

    customers::csv::RecordReader reader(text);
    customers::csv::Columns cols;
    QList<QStringList> records;
    int lastLine = 0;
    qsizetype lastPos = 0;
    while (reader.next()) {
        require(reader.line() > lastLine, "lines go up");
        require(reader.lastLine() == reader.line(), "read line by line, a record is one line");
        require(reader.position() > lastPos || reader.position() == text.size(), "the reader moves on");
        lastLine = reader.line();
        lastPos = reader.position();
        customers::csv::columnsOf(reader.values(), cols);
        QStringList got;
        for (const QStringView c : cols)
            got << c.toString();
        records << got;
    }
    require(!reader.failed(), "read line by line, nothing fails");
    const QStringList lines = plainLines(text);
    require(records.size() == lines.size(), "one record per line");

    customers::csv::RecordReader across(text, customers::csv::Quotes::AcrossLines);
    QVector<customers::csv::LineSpan> spans;
    lastLine = 0;
    while (across.next()) {
        require(across.line() > lastLine && across.lastLine() >= across.line(), "lines go up across lines");
        lastLine = across.lastLine();
        if (across.lastLine() > across.line())
            spans.append({across.line(), across.lastLine()});
    }
    require(!across.failed() || text.contains(u'"'), "only a quote can fail");
    const customers::csv::QuotedSpans named = customers::csv::quotedSpans(text);
    require(named.spans == spans && (named.unclosedLine > 0) == across.failed(), "the spans named are the spans read");

    if (!text.contains(u'"')) {
        for (qsizetype i = 0; i < lines.size(); ++i)
            require(records.at(i) == plainColumns(lines.at(i)), "columns as the plain rule");
    }
    return 0;
}
