#pragma once
// Reading a CSV file of vehicles: its text and its records.
//
// Text. Files come from spreadsheet programs and older club programs on Windows: GBK
// (read as GB18030, of which GBK is a part), or UTF-8, which is taken when the file starts
// with a UTF-8 byte-order mark or is valid UTF-8 throughout. A file that is neither, or holds
// a NUL character, is refused with the line where it goes wrong.
//
// Records. Values are separated by ","; a value in double quotes may hold "," and doubled
// quotes (RFC 4180, as the program's own CSV export writes them); a record ends at CR LF, LF
// or CR outside quotes. A line break right before the end of the file ends the last record
// and starts none.
//
// A quoted value carries on over line breaks only when the reader is told to
// (Quotes::AcrossLines), and the import asks the clerk first (quotedSpans() names the lines
// that would become one record): a stray quote at the start of a remark would otherwise take
// every line up to the next stray quote into one record and lose those vehicles. Read line by
// line, a quote that does not close on its own line is text like any other.

#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <QVector>
#include <array>
#include <deque>

class QByteArray;

namespace customers::csv {

struct DecodedText {
    QString text;            // without the byte-order mark
    bool utf8 = false;
    int badLine = 0;         // 0: the whole file is text; else the line that is not
    QString reason;          // why that line is not text
    bool ok() const { return badLine == 0; }
};

DecodedText decode(const QByteArray &bytes);

// The 1-based line of a position in a text (CR LF, LF and CR each end a line).
int lineAt(QStringView text, qsizetype position);

// Blanks and control characters (anything up to U+0020) cut from both ends.
QStringView trimmedValue(QStringView value);

enum class Quotes {
    WithinLine,    // a quoted value ends on its line; an unclosed quote is text
    AcrossLines,   // a quoted value may hold line breaks
};

class RecordReader {
public:
    // Values kept per record; what lies beyond them is read past and dropped.
    static constexpr int kKeptValues = 40;
    using Values = QVarLengthArray<QStringView, kKeptValues>;

    explicit RecordReader(QStringView text, Quotes quotes = Quotes::WithinLine) : m_text(text), m_quotes(quotes) {}

    // Reads the next record. False at the end of the text, or when a quoted value read
    // across lines is never closed (failed() then tells, with the line where it opened).
    bool next();
    bool failed() const { return m_failed; }
    // The first line of the record just read (of the unclosed value after a failure).
    int line() const { return m_line; }
    // Its last line: line() unless a quoted value carried it over line breaks.
    int lastLine() const { return m_lastLine; }
    // Its values, as many as it has up to kKeptValues; valid until the next call.
    const Values &values() const { return m_values; }
    // How far into the text the reader is.
    qsizetype position() const { return m_pos; }

private:
    QStringView quotedValue();
    QStringView plainValue(qsizetype start);

    QStringView m_text;
    Quotes m_quotes;
    qsizetype m_pos = 0;
    int m_nextLine = 1;
    int m_line = 0;
    int m_lastLine = 0;
    bool m_failed = false;
    Values m_values;
    std::deque<QString> m_unquoted;   // values that needed their doubled quotes undone
};

// Lines that a quoted value read across lines joins into one record.
struct LineSpan {
    int first = 0;
    int last = 0;
    friend bool operator==(const LineSpan &, const LineSpan &) = default;
};
struct QuotedSpans {
    QVector<LineSpan> spans;   // in the order of the text
    int unclosedLine = 0;      // not 0: a quote opened on this line never closes
};
QuotedSpans quotedSpans(QStringView text);

// The columns of the vehicle file from a record's values, each trimmed: the first 32 values
// go to columns 1 to 32 in turn, the last value of a shorter record to column 33 (the columns
// in between stay empty), and a value after the 33rd is dropped.
inline constexpr int kColumns = 33;
using Columns = std::array<QStringView, kColumns>;
void columnsOf(const RecordReader::Values &values, Columns &columns);

} // namespace customers::csv
