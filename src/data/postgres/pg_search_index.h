#pragma once
// The customer search index (data/customer_search.h) on the server: the pinyin table and the
// functions that fold a text and spell a name in pinyin from it, the index table with a btree
// per short column and one pg_trgm GIN index over the texts, and the trigger that keeps it in
// step with 会员资料 in the writing transaction (a COPY of a migration included).

#include <QString>
#include <QStringList>

namespace data::postgres {

// Everything the index adds to a server database, after the tables: the index rows of the
// customers already there (none in a new database) included.
QStringList searchIndexStatements();
// The function that spells a name in pinyin, made or made again (a database of version 8 has
// a slow one).
QString pinyinFunction();
// The index rows of the customers already in a database, as its trigger would write them.
QString searchIndexFill();

QString searchContainsSql();
QString searchContainsValue(const QString &folded);
QString searchFoldSql();
// Whether the server's fold of this text is known without asking it: every character is
// ASCII (but NUL), a full-width ASCII form, the ideographic space or a common ideograph, none
// of which NFKC composes with a neighbour, so rotaf_fold makes of it what narrowFold does.
bool foldsAsNarrow(const QString &typed);

} // namespace data::postgres
