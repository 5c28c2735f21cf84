#include "xls_writer.h"

#include "biff_buffer.h"
#include "cfb_writer.h"
#include "xls_shared_strings.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace listwin {

using namespace biff;

namespace {

enum Record : quint16 {
    RecBof = 0x0809, RecEof = 0x000A, RecCodepage = 0x0042, RecWindow1 = 0x003D,
    RecDateMode = 0x0022, RecPrecision = 0x000E, RecFont = 0x0031, RecFormat = 0x041E,
    RecXf = 0x00E0, RecStyle = 0x0293, RecBoundSheet = 0x0085, RecColInfo = 0x007D,
    RecDimensions = 0x0200, RecLabelSst = 0x00FD, RecNumber = 0x0203, RecBoolErr = 0x0205,
    RecWindow2 = 0x023E,
};

// Cell formats (XF indexes) after the fifteen style formats every workbook starts with.
enum Xf : quint16 {
    XfGeneral = 15, XfDate, XfDateTime, XfCurrency, XfInteger, XfTitle, XfMemo, XfFooter,
};

enum Format : quint16 { FmtInteger = 1, FmtDate = 164, FmtDateTime, FmtCurrency };

constexpr quint16 FontBold = 5;  // font index 4 does not exist in BIFF
constexpr qint64 MaxExactInteger = qint64(1) << 53;
constexpr int PixelsPerCharacter = 7;

void putBof(QByteArray &out, quint16 kind)
{
    const qsizetype r = beginRecord(out, RecBof);
    putU16(out, 0x0600);  // BIFF8
    putU16(out, kind);
    putU16(out, 0x0DBB);  // build
    putU16(out, 0x07CC);  // year
    putU32(out, 0x00000041);
    putU32(out, 0x00000006);
    endRecord(out, r);
}

void putEof(QByteArray &out) { putU16(out, RecEof); putU16(out, 0); }

void putFont(QByteArray &out, bool bold)
{
    const QString name = QStringLiteral("宋体");
    const qsizetype r = beginRecord(out, RecFont);
    putU16(out, 220);          // 11 pt in twentieths of a point
    putU16(out, 0);            // no italic, strike-out ...
    putU16(out, 0x7FFF);       // automatic colour
    putU16(out, bold ? 700 : 400);
    putU16(out, 0);            // no super/subscript
    putU8(out, 0);             // no underline
    putU8(out, 0);             // family
    putU8(out, 134);           // GB2312 character set
    putU8(out, 0);
    putU8(out, quint8(name.size()));
    putU8(out, 1);             // UTF-16
    for (const QChar ch : name)
        putU16(out, ch.unicode());
    endRecord(out, r);
}

void putFormat(QByteArray &out, quint16 index, const char *pattern)
{
    const QByteArray text(pattern);
    const qsizetype r = beginRecord(out, RecFormat);
    putU16(out, index);
    putU16(out, quint16(text.size()));
    putU8(out, 0);  // one byte per character
    out.append(text);
    endRecord(out, r);
}

// alignment: horizontal (bits 0-2), wrap (bit 3), vertical (bits 4-6).
// used: which attributes differ from the parent style (number 0x04, font 0x08, alignment 0x10).
void putXf(QByteArray &out, quint16 font, quint16 format, bool style, quint8 alignment, quint8 used)
{
    const qsizetype r = beginRecord(out, RecXf);
    putU16(out, font);
    putU16(out, format);
    putU16(out, style ? 0xFFF5 : 0x0001);  // locked; a style has no parent
    putU8(out, alignment);
    putU8(out, 0);  // rotation
    putU8(out, 0);  // indent, shrink, reading order
    putU8(out, used);
    putU32(out, 0);  // no borders
    putU32(out, 0);
    putU16(out, 0x20C0);  // default pattern colours
    endRecord(out, r);
}

QByteArray globalsHead()
{
    QByteArray out;
    putBof(out, 0x0005);
    qsizetype r = beginRecord(out, RecCodepage);
    putU16(out, 1200);  // strings are UTF-16
    endRecord(out, r);
    r = beginRecord(out, RecWindow1);
    for (quint16 v : {quint16(0x01E0), quint16(0x005A), quint16(0x3FCF), quint16(0x2A4E),
                      quint16(0x0038), quint16(0), quint16(0), quint16(1), quint16(0x0258)})
        putU16(out, v);
    endRecord(out, r);
    r = beginRecord(out, RecDateMode);
    putU16(out, 0);  // serials count from 1900
    endRecord(out, r);
    r = beginRecord(out, RecPrecision);
    putU16(out, 1);
    endRecord(out, r);

    for (int i = 0; i < 4; ++i)
        putFont(out, false);
    putFont(out, true);

    putFormat(out, FmtDate, "yyyy-mm-dd");
    putFormat(out, FmtDateTime, "yyyy-mm-dd hh:mm:ss");
    putFormat(out, FmtCurrency, "0.00##");

    constexpr quint8 Bottom = 0x20;
    putXf(out, 0, 0, true, Bottom, 0);
    for (quint16 i = 1; i < 15; ++i)
        putXf(out, i <= 2 ? 1 : i <= 4 ? 2 : 0, 0, true, Bottom, 0xF4);
    putXf(out, 0, 0, false, Bottom, 0);                      // XfGeneral
    putXf(out, 0, FmtDate, false, Bottom, 0x04);             // XfDate
    putXf(out, 0, FmtDateTime, false, Bottom, 0x04);         // XfDateTime
    putXf(out, 0, FmtCurrency, false, Bottom, 0x04);         // XfCurrency
    putXf(out, 0, FmtInteger, false, Bottom, 0x04);          // XfInteger
    putXf(out, FontBold, 0, false, 0x12, 0x18);              // XfTitle: bold, centred
    putXf(out, 0, 0, false, Bottom | 0x08, 0x10);            // XfMemo: wrapped
    putXf(out, FontBold, 0, false, Bottom, 0x08);            // XfFooter: bold

    r = beginRecord(out, RecStyle);
    putU16(out, 0x8000);  // built-in style on XF 0
    putU8(out, 0);        // "Normal"
    putU8(out, 0xFF);
    endRecord(out, r);
    return out;
}

QByteArray boundSheet(quint32 offset, const QString &name)
{
    QByteArray out;
    const qsizetype r = beginRecord(out, RecBoundSheet);
    putU32(out, offset);
    putU8(out, 0);  // visible
    putU8(out, 0);  // worksheet
    putU8(out, quint8(name.size()));
    putU8(out, 0);
    out.append(name.toLatin1());
    endRecord(out, r);
    return out;
}

// Days since 1899-12-30 as the spreadsheet counts them: it believes 1900 was a leap year, so
// dates before 1900-03-01 are one less. Negative for dates it cannot show.
qint64 serialDay(const QDate &date)
{
    if (!date.isValid() || date < QDate(1900, 1, 1) || date > QDate(9999, 12, 31))
        return -1;
    qint64 days = QDate(1899, 12, 30).daysTo(date);
    if (date < QDate(1900, 3, 1))
        --days;
    return days;
}

class SheetBuilder {
public:
    SheetBuilder(XlsSharedStrings &strings, const QVector<TableColumn> &columns)
        : m_strings(strings), m_columns(columns) {}

    void begin(quint32 rows, bool first)
    {
        m_out.clear();
        m_out.reserve(std::min<qsizetype>(qsizetype(rows) * m_columns.size() * 14, 64 << 20) + 1024);
        m_first = first;
        putBof(m_out, 0x0010);
        for (int c = 0; c < m_columns.size(); ++c) {
            const qsizetype r = beginRecord(m_out, RecColInfo);
            const int width = std::clamp(m_columns.at(c).width * 256 / PixelsPerCharacter, 256, 255 * 256);
            putU16(m_out, quint16(c));
            putU16(m_out, quint16(c));
            putU16(m_out, quint16(width));
            putU16(m_out, XfGeneral);
            putU16(m_out, 0);
            putU16(m_out, 0);
            endRecord(m_out, r);
        }
        const qsizetype r = beginRecord(m_out, RecDimensions);
        putU32(m_out, 0);
        putU32(m_out, rows);
        putU16(m_out, 0);
        putU16(m_out, quint16(m_columns.size()));
        putU16(m_out, 0);
        endRecord(m_out, r);
    }

    QByteArray finish()
    {
        const qsizetype r = beginRecord(m_out, RecWindow2);
        // grid lines, headers, zeros, default grid colour, outline symbols; the first sheet
        // is the selected one.
        putU16(m_out, m_first ? 0x06B6 : 0x00B6);
        putU16(m_out, 0);
        putU16(m_out, 0);
        putU16(m_out, 64);
        putU16(m_out, 0);
        putU16(m_out, 0);
        putU16(m_out, 0);
        putU32(m_out, 0);
        endRecord(m_out, r);
        putEof(m_out);
        return std::move(m_out);
    }

    void text(quint16 row, quint16 col, quint16 xf, const QString &text)
    {
        if (!text.isEmpty())
            labelSst(row, col, xf, m_strings.add(text));
    }

    void text(quint16 row, quint16 col, quint16 xf, QByteArrayView utf8)
    {
        if (!utf8.isEmpty())
            labelSst(row, col, xf, m_strings.add(utf8));
    }

    void number(quint16 row, quint16 col, quint16 xf, double value)
    {
        char cell[18];
        cellHead(cell, RecNumber, 14, row, col, xf);
        quint64 bits;
        std::memcpy(&bits, &value, sizeof bits);
        qToLittleEndian(bits, cell + 10);
        m_out.append(cell, sizeof cell);
    }

    void boolean(quint16 row, quint16 col, bool value)
    {
        char cell[12];
        cellHead(cell, RecBoolErr, 8, row, col, XfGeneral);
        cell[10] = value ? 1 : 0;
        cell[11] = 0;  // a value, not an error
        m_out.append(cell, sizeof cell);
    }

    void value(quint16 row, quint16 col, const CellValue &v)
    {
        if (v.null)
            return;
        const CellKind kind = m_columns.at(col).kind;
        switch (kind) {
        case CellKind::Text:
            break;
        case CellKind::Memo:
            return text(row, col, XfMemo, v.text);
        case CellKind::Integer:
            if (v.typed && v.integer <= MaxExactInteger && v.integer >= -MaxExactInteger)
                return number(row, col, XfInteger, double(v.integer));
            break;
        case CellKind::Number:
            if (v.typed && std::isfinite(v.number))
                return number(row, col, XfGeneral, v.number);
            break;
        case CellKind::Currency:
            if (v.typed)
                return number(row, col, XfCurrency, double(v.integer) / 10000.0);
            break;
        case CellKind::Date:
            if (v.typed) {
                const qint64 day = serialDay(QDate::fromJulianDay(v.integer));
                if (day >= 0)
                    return number(row, col, XfDate, double(day));
            }
            break;
        case CellKind::DateTime:
            if (v.typed) {
                const qint64 day = serialDay(QDate::fromJulianDay(v.integer));
                if (day >= 0)
                    return number(row, col, XfDateTime, double(day) + v.msecs / 86400000.0);
            }
            break;
        case CellKind::Bool:
            return boolean(row, col, v.integer != 0);
        }
        // Values the spreadsheet cannot hold as numbers keep their displayed text.
        text(row, col, XfGeneral, v.text);
    }

private:
    // A cell record is written in one piece: they are most of the file.
    static void cellHead(char *cell, quint16 type, quint16 size, quint16 row, quint16 col, quint16 xf)
    {
        qToLittleEndian(type, cell);
        qToLittleEndian(size, cell + 2);
        qToLittleEndian(row, cell + 4);
        qToLittleEndian(col, cell + 6);
        qToLittleEndian(xf, cell + 8);
    }

    void labelSst(quint16 row, quint16 col, quint16 xf, quint32 index)
    {
        char cell[14];
        cellHead(cell, RecLabelSst, 10, row, col, xf);
        qToLittleEndian(index, cell + 10);
        m_out.append(cell, sizeof cell);
    }

    XlsSharedStrings &m_strings;
    const QVector<TableColumn> &m_columns;
    QByteArray m_out;
    bool m_first = true;
};

} // namespace

bool XlsWriter::write(const TableSource &source, QIODevice &out, QString *error) const
{
    const QVector<TableColumn> columns = source.columns();
    const int columnCount = int(columns.size());
    if (columnCount > MaxColumns) {
        if (error)
            *error = QStringLiteral("Excel 工作表最多只能有 %1 列，当前有 %2 列").arg(MaxColumns).arg(columnCount);
        return false;
    }
    const int dataRows = std::max(0, source.rowCount());
    const bool footer = hasFooter(source, columnCount);
    const qint64 bodyRows = qint64(dataRows) + (footer ? 1 : 0);
    const qint64 perSheet = MaxRowsPerSheet - 1;  // below the title row
    const qint64 sheetCount = std::max<qint64>(1, (bodyRows + perSheet - 1) / perSheet);

    XlsSharedStrings strings;
    SheetBuilder builder(strings, columns);
    QByteArrayList sheets;
    QStringList titles;
    for (const TableColumn &column : columns)
        titles << flatCaption(column.caption);

    // Rows arrive in order; a sheet is closed when it is full and the next one begun.
    qint64 sheetIndex = 0;
    quint16 row = 0;
    auto beginSheet = [&] {
        const qint64 first = sheetIndex * perSheet;
        const qint64 last = std::min(bodyRows, first + perSheet);
        builder.begin(quint32(last - first + 1), sheetIndex == 0);
        for (int c = 0; c < columnCount; ++c)
            builder.text(0, quint16(c), XfTitle, titles.at(c));
        row = 0;
    };
    auto nextRow = [&] {
        if (row == perSheet) {
            sheets << builder.finish();
            ++sheetIndex;
            beginSheet();
        }
        return ++row;
    };
    beginSheet();
    qint64 written = 0;
    const bool read = source.forEachRow(
        [&](const CellValue *cells) {
            // A list that grew while it was read stops at the rows counted for the sheets.
            if (written++ >= dataRows)
                return;
            const quint16 r = nextRow();
            for (int c = 0; c < columnCount; ++c)
                builder.value(r, quint16(c), cells[c]);
        },
        error);
    if (!read)
        return false;
    if (written < dataRows) {
        if (error)
            *error = QStringLiteral("读取的行数少于列表的行数");
        return false;
    }
    if (footer) {
        const quint16 r = nextRow();
        for (int c = 0; c < columnCount; ++c)
            builder.text(r, quint16(c), XfFooter, source.footer(c));
    }
    sheets << builder.finish();

    // The globals come first in the stream, so the sheet positions follow from their size.
    const QByteArray head = globalsHead();
    QStringList names;
    qint64 boundSheetsSize = 0;
    for (qint64 s = 0; s < sheetCount; ++s) {
        names << QStringLiteral("Sheet%1").arg(s + 1);
        boundSheetsSize += boundSheet(0, names.last()).size();
    }
    const QByteArray &sst = strings.records();
    const qint64 sstOffset = head.size() + boundSheetsSize;
    const QByteArray extSst = strings.extSstRecord(sstOffset);
    QByteArray tail = extSst;
    putEof(tail);

    qint64 offset = sstOffset + sst.size() + tail.size();
    QByteArray boundSheets;
    for (qint64 s = 0; s < sheetCount; ++s) {
        boundSheets += boundSheet(quint32(offset), names.at(s));
        offset += sheets.at(s).size();
    }

    QByteArrayList parts;
    parts << head << boundSheets << sst << tail;
    parts += sheets;
    return writeCompoundFile(out, QStringLiteral("Workbook"), parts, error);
}

} // namespace listwin
