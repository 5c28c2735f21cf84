#pragma once
// Text order as on a Chinese desktop: Chinese by pinyin, Latin letters without regard to
// case (case decides only between otherwise equal texts), digits before letters, Latin
// before Chinese; two different texts never compare equal.
//
// The order comes from ICU's Chinese collator. On a connection it is the collation PINYIN
// and the function pinyin_key(text), whose BLOB results compare bytewise in the same order
// (the sort-key columns of the schema hold them). Nothing stored needs either: the schema
// keeps to what a stock sqlite3 knows, and the program names PINYIN only in the statements
// it runs.

#include <QByteArray>
#include <QString>

struct sqlite3;

namespace data::collation {

inline constexpr char kName[] = "PINYIN";
inline constexpr char kKeyFunction[] = "pinyin_key";

// Registers the collation and the key function on an open handle.
bool registerOn(sqlite3 *db, QString *error = nullptr);

// <0, 0 or >0 as a sorts before, equals or after b.
int compare(const QString &a, const QString &b);
// The bytes pinyin_key gives for the text (an empty key for a null text).
QByteArray sortKey(const QString &text);
// Identifies the rules the keys were made with; stored keys made under other rules are
// made again (the collator's version changes with ICU's Unicode data).
QString rulesVersion();

} // namespace data::collation
