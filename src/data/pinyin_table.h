#pragma once
// The pinyin of Chinese characters, for finding a customer by the pinyin of the name
// ("zs" or "zhangsan" for 张三). One reading per character, the common one as ICU's Han-Latin
// transliteration gives it, without tones, in lower-case ASCII ("lü" reads "lu").
//
// The database holds the same readings in a table of its own (拼音: 字, 全拼, 首字母), so
// that the statements that keep the search index in step with the customers make a name's
// pinyin themselves, in plain SQL, on either engine and from any tool that writes the file.

#include <QChar>
#include <QString>
#include <QStringList>
#include <QVector>

namespace data::pinyin {

inline const QString kTable = QStringLiteral("拼音");

struct Reading {
    QChar character;
    QString full;
};

// Every character of the CJK Unified Ideographs block that has a reading, in code order.
// Made once per process (the transliteration takes most of a second).
const QVector<Reading> &readings();

// The reading of one character, or empty text for one without.
QString readingOf(QChar c);
// A text's full pinyin and its initials: each character with a reading by it, the others as
// they are.
QString full(const QString &text);
QString initials(const QString &text);

// The statements that fill the table (made by the engine's schema) with readings(): literal
// rows in batches, the readings being ASCII letters and the characters ideographs.
QStringList fillStatements();

} // namespace data::pinyin
