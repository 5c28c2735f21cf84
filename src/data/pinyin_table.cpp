/*
 * Builds a table of pinyin readings for the ideographs U+4E00 to U+9FFF, once per process, by
 * passing each through ICU's transliterator and keeping only the lower-case ASCII letters it
 * returns. A lookup hash built from that table serves readingOf, full and initials. fillStatements
 * writes the same readings as batched INSERTs. Both tables are made on first use, so the first
 * call pays for the transliteration.
 */
#include "pinyin_table.h"

#include <QHash>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

namespace data::pinyin {

namespace {

constexpr char16_t kFirst = 0x4E00;
constexpr char16_t kLast = 0x9FFF;

QVector<Reading> makeReadings()
{
    QVector<Reading> out;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> toLatin(
        icu::Transliterator::createInstance("Han-Latin; Latin-ASCII; Lower", UTRANS_FORWARD, status));
    // If ICU cannot create the transliterator, the table stays empty: every character then reads
    // as itself, and fillStatements gives no statements.
    if (U_FAILURE(status) || !toLatin)
        return out;
    out.reserve(kLast - kFirst + 1);
    for (char32_t c = kFirst; c <= kLast; ++c) {
        icu::UnicodeString text{UChar32(c)};
        toLatin->transliterate(text);
        QString reading;
        for (int32_t i = 0; i < text.length(); ++i)
            if (text.charAt(i) >= u'a' && text.charAt(i) <= u'z')
                reading += QChar(text.charAt(i));
        // A character ICU cannot read comes back as itself: no letters.
        if (!reading.isEmpty())
            out.append({QChar(char16_t(c)), reading});
    }
    return out;
}

const QHash<QChar, QString> &byCharacter()
{
    static const QHash<QChar, QString> map = [] {
        QHash<QChar, QString> m;
        for (const Reading &r : readings())
            m.insert(r.character, r.full);
        return m;
    }();
    return map;
}

} // namespace

const QVector<Reading> &readings()
{
    static const QVector<Reading> all = makeReadings();
    return all;
}

QString readingOf(QChar c) { return byCharacter().value(c); }

QString full(const QString &text)
{
    QString out;
    for (QChar c : text) {
        const QString r = readingOf(c);
        out += r.isEmpty() ? QString(c) : r;
    }
    return out;
}

QString initials(const QString &text)
{
    QString out;
    for (QChar c : text) {
        const QString r = readingOf(c);
        // Only the first letter of each reading is kept, so two characters reading "zhang" and
        // "san" give "zs"; a character without a reading stays as it is.
        out += r.isEmpty() ? c : r.at(0);
    }
    return out;
}

QStringList fillStatements()
{
    constexpr int kBatch = 2000;
    QStringList out;
    const QVector<Reading> &all = readings();
    // Rows go 2000 to a statement: 4500 readings would give three statements, of 2000, 2000 and
    // 500 rows.
    for (qsizetype start = 0; start < all.size(); start += kBatch) {
        QStringList rows;
        for (qsizetype i = start; i < qMin(all.size(), start + kBatch); ++i)
            rows << QStringLiteral("('%1','%2','%3')").arg(all.at(i).character, all.at(i).full, all.at(i).full.left(1));
        out << QStringLiteral("INSERT INTO \"%1\" (\"字\", \"全拼\", \"首字母\") VALUES %2").arg(kTable, rows.join(QLatin1Char(',')));
    }
    return out;
}

} // namespace data::pinyin
