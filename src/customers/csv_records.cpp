/*
 * Turns the bytes of a vehicle CSV file into text, and that text into records. decode tries strict
 * UTF-8 first, skipping a UTF-8 byte-order mark, and falls back to GB18030 only when there is no
 * mark; it reports the line of the first byte that cannot be decoded, and refuses any text holding
 * a NUL. RecordReader moves one position through the text, reading plain or quoted values up to a
 * comma or a line break. Values are views into the text, except those whose doubled quotes were
 * undone, which are built in m_unquoted until the next record. quotedSpans runs a reader across
 * lines, and columnsOf maps values onto the 33 columns.
 */
#include "csv_records.h"

#include <QByteArray>

#include <unicode/ucnv.h>

namespace customers::csv {

namespace {

constexpr char16_t kQuote = u'"';
constexpr char16_t kComma = u',';
constexpr char16_t kCr = u'\r';
constexpr char16_t kLf = u'\n';

// The line of a byte offset: line ends are the same bytes in UTF-8 and GB18030, never
// parts of a longer character.
int lineAtByte(const QByteArray &bytes, qsizetype offset)
{
    int line = 1;
    for (qsizetype i = 0; i < offset && i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c == '\n' || (c == '\r' && (i + 1 >= bytes.size() || bytes.at(i + 1) != '\n')))
            ++line;
    }
    return line;
}

struct Conversion {
    bool ok = false;
    qsizetype badByte = 0;
};

// Strict conversion through ICU: the first byte sequence the encoding does not define stops
// it (a replacement character would pass unnoticed).
Conversion convert(const char *encoding, const QByteArray &bytes, qsizetype from, QString &out)
{
    Conversion result;
    UErrorCode status = U_ZERO_ERROR;
    UConverter *conv = ucnv_open(encoding, &status);
    if (U_FAILURE(status))
        return result;
    // The STOP callback makes ucnv_toUnicode fail on the first illegal or unmapped sequence
    // instead of substituting a character.
    ucnv_setToUCallBack(conv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    // Neither encoding gives more UTF-16 units than it has bytes.
    out.resize(bytes.size() - from);
    const char *source = bytes.constData() + from;
    const char *sourceEnd = bytes.constData() + bytes.size();
    auto *target = reinterpret_cast<UChar *>(out.data());
    UChar *const targetStart = target;
    // With flush set to true, the end of the input is final, so a character cut off by the end of
    // the file fails as well.
    ucnv_toUnicode(conv, &target, targetStart + out.size(), &source, sourceEnd, nullptr, true, &status);
    if (U_FAILURE(status)) {
        char invalid[32];
        int8_t length = sizeof invalid;
        UErrorCode ignored = U_ZERO_ERROR;
        ucnv_getInvalidChars(conv, invalid, &length, &ignored);
        // After the stop, source is past the bad sequence; subtracting that sequence's length
        // points badByte at its first byte, or at the stop position if the length cannot be read.
        result.badByte = (source - bytes.constData()) - (U_SUCCESS(ignored) ? length : 0);
        ucnv_close(conv);
        out.clear();
        return result;
    }
    ucnv_close(conv);
    out.resize(target - targetStart);
    result.ok = true;
    return result;
}

} // namespace

DecodedText decode(const QByteArray &bytes)
{
    DecodedText decoded;
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    Conversion c = convert("UTF-8", bytes, bom ? 3 : 0, decoded.text);
    // A file with a UTF-8 byte-order mark counts as UTF-8 even when its conversion fails, so it is
    // reported as bad UTF-8 and never retried as GB18030.
    decoded.utf8 = c.ok || bom;
    if (!c.ok && !bom)
        c = convert("GB18030", bytes, 0, decoded.text);
    if (!c.ok) {
        decoded.badLine = lineAtByte(bytes, c.badByte);
        decoded.reason = decoded.utf8 ? QStringLiteral("不是UTF-8编码的文字") : QStringLiteral("不是GBK或UTF-8编码的文字");
        return decoded;
    }
    if (!decoded.utf8 && decoded.text.startsWith(QChar(0xFEFF)))   // a GB18030 byte-order mark
        decoded.text.remove(0, 1);
    // A NUL is no character of a text file: a binary file or one in UTF-16.
    const qsizetype nul = decoded.text.indexOf(QChar(0));
    if (nul >= 0) {
        decoded.badLine = lineAt(decoded.text, nul);
        decoded.reason = QStringLiteral("含有空字符(NUL)，不是文本文件");
        decoded.text.clear();
    }
    return decoded;
}

int lineAt(QStringView text, qsizetype position)
{
    int line = 1;
    for (qsizetype i = 0; i < position && i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == kLf || (c == kCr && (i + 1 >= text.size() || text.at(i + 1).unicode() != kLf)))
            ++line;
    }
    return line;
}

QStringView trimmedValue(QStringView value)
{
    qsizetype begin = 0;
    qsizetype end = value.size();
    // Every code unit up to 0x20 is cut, so "\t ab \r" gives "ab" and an all-blank value gives an
    // empty view.
    while (begin < end && value.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && value.at(end - 1).unicode() <= 0x20)
        --end;
    return value.sliced(begin, end - begin);
}

QStringView RecordReader::plainValue(qsizetype start)
{
    // m_pos stops on the comma, CR or LF that ended the value, or at the end of the text; next()
    // reads it there to tell whether the record goes on.
    m_pos = start;
    while (m_pos < m_text.size()) {
        const char16_t c = m_text.at(m_pos).unicode();
        if (c == kComma || c == kCr || c == kLf)
            break;
        ++m_pos;
    }
    return m_text.sliced(start, m_pos - start);
}

QStringView RecordReader::quotedValue()
{
    // m_pos is on the opening quote.
    const qsizetype open = m_pos;
    const int openLine = m_nextLine;
    ++m_pos;
    qsizetype start = m_pos;
    QString *built = nullptr;
    for (;;) {
        qsizetype q = start;
        while (q < m_text.size() && m_text.at(q).unicode() != kQuote) {
            const char16_t c = m_text.at(q).unicode();
            if (c == kLf || c == kCr) {
                if (m_quotes == Quotes::WithinLine)
                    break;
                // Inside quotes read across lines, CR LF advances the line once, on its LF.
                if (c == kLf || q + 1 >= m_text.size() || m_text.at(q + 1).unicode() != kLf)
                    ++m_nextLine;
            }
            ++q;
        }
        const bool closed = q < m_text.size() && m_text.at(q).unicode() == kQuote;
        if (!closed && m_quotes == Quotes::WithinLine) {
            // Not closed on its line: the quote is text, the value ends as any other.
            if (built)
                m_unquoted.pop_back();
            return plainValue(open);
        }
        if (!closed) {
            m_failed = true;
            // After a failure, line() reports the line where the quote opened, not where the text
            // ran out.
            m_line = openLine;
            return {};
        }
        if (q + 1 < m_text.size() && m_text.at(q + 1).unicode() == kQuote) {
            if (!built)
                built = &m_unquoted.emplace_back();
            // Example: for "a""b", the first pass appends a" and resumes after the second quote;
            // the next pass adds b, giving a"b.
            built->append(m_text.sliced(start, q + 1 - start));   // the text and one quote
            start = q + 2;
            continue;
        }
        QStringView inside = m_text.sliced(start, q - start);
        // Text between the closing quote and the next separator is kept as it stands.
        const QStringView rest = plainValue(q + 1);
        // With no doubled quotes and nothing after the closing quote, the value is a view into the
        // text and nothing is copied.
        if (!built && rest.isEmpty())
            return inside;
        if (!built)
            built = &m_unquoted.emplace_back();
        built->append(inside);
        built->append(rest);
        // The returned view points into a deque element. Adding elements to a deque does not move
        // existing ones, so earlier views of the same record stay valid.
        return *built;
    }
}

bool RecordReader::next()
{
    if (m_failed || m_pos >= m_text.size())
        return false;
    m_values.clear();
    m_unquoted.clear();
    m_line = m_nextLine;
    for (;;) {
        QStringView value;
        if (m_text.at(m_pos).unicode() == kQuote) {
            value = quotedValue();
            if (m_failed)
                return false;
        } else {
            value = plainValue(m_pos);
        }
        // Values beyond kKeptValues are still read, so m_pos moves past them, but they are not
        // kept.
        if (m_values.size() < kKeptValues)
            m_values.append(value);
        m_lastLine = m_nextLine;
        if (m_pos < m_text.size() && m_text.at(m_pos).unicode() == kComma) {
            ++m_pos;
            // Example: the text "a," yields a and an empty value. Without this return, the loop
            // would index one past the end of the text.
            if (m_pos >= m_text.size()) {   // a last empty value at the very end
                if (m_values.size() < kKeptValues)
                    m_values.append(QStringView());
                return true;
            }
            continue;
        }
        // The end of the line or of the text ends the record.
        if (m_pos < m_text.size()) {
            const bool cr = m_text.at(m_pos).unicode() == kCr;
            ++m_pos;
            if (cr && m_pos < m_text.size() && m_text.at(m_pos).unicode() == kLf)
                ++m_pos;
            // Only a line break that was consumed advances the line. A break at the very end
            // therefore leaves m_pos at the end, and the next call returns false instead of
            // starting a record.
            ++m_nextLine;
        }
        return true;
    }
}

QuotedSpans quotedSpans(QStringView text)
{
    QuotedSpans out;
    // With no quote in the text, no record can span lines, so no reader is run.
    if (!text.contains(QChar(kQuote)))
        return out;
    RecordReader reader(text, Quotes::AcrossLines);
    while (reader.next())
        if (reader.lastLine() > reader.line())
            out.spans.append({reader.line(), reader.lastLine()});
    if (reader.failed())
        out.unclosedLine = reader.line();
    return out;
}

void columnsOf(const RecordReader::Values &values, Columns &columns)
{
    columns.fill(QStringView());
    const qsizetype n = values.size();
    if (n >= kColumns) {
        for (int i = 0; i < kColumns; ++i)
            columns[i] = trimmedValue(values.at(i));
        return;
    }
    // Example: with 5 values, the first 4 go to columns 1–4 and the fifth to column 33; a single
    // value goes only to column 33.
    for (qsizetype i = 0; i + 1 < n; ++i)
        columns[i] = trimmedValue(values.at(i));
    if (n > 0)
        columns[kColumns - 1] = trimmedValue(values.at(n - 1));
}

} // namespace customers::csv
