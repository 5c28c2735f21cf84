#pragma once
// The customer search index (data/customer_search.h) on the file: the pinyin table, the index
// table with an index per short column, its FTS5 trigram table (external content: the index
// table holds the text once), and the triggers that keep both in step with 会员资料. Every
// trigger is plain SQL over what a stock sqlite3 has (FTS5 included), so a row written by any
// tool is indexed as the program would index it.

#include <QString>
#include <QStringList>

namespace data::sqlite {

inline const QString kSearchFullText = QStringLiteral("客户检索_全文");

// A text as the index holds text: full-width ASCII forms and the ideographic space as their
// ASCII, ASCII letters in lower case (as SQLite's lower() makes them).
QString searchFold(const QString &text);

// Everything the index adds to a database, its rows made from the customers already there.
QStringList searchIndexStatements();
// The names of its triggers and tables, for taking it out again.
QStringList searchIndexTriggers();
QStringList searchIndexTables();

// The rows (as id) whose text, initials or full pinyin hold ?5, at most ?3; and ?5 for a
// folded text (a trigram phrase).
QString searchContainsSql();
QString searchContainsValue(const QString &folded);

} // namespace data::sqlite
