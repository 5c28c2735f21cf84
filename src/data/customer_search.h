#pragma once
// Finding a customer at once from any fragment the clerk types: part of the name (or its
// pinyin, "zs" and "zhangs" for 张三), card or archive number, plate, phones, ID number or
// address, without regard to case or full-width forms.
//
// Each engine keeps an index table, 客户检索, one row per customer (members and non-members
// alike, 会员资料), in step with every write through triggers declared with the schema, so an
// index row is written in the transaction that writes its customer: the name folded (full-width
// forms to ASCII, lower case), its pinyin initials and full pinyin, card, plate and mobile
// folded, and all the searched fields folded into one text. The file searches that text
// through an FTS5 trigram index, the server through pg_trgm; both walk plain indexes of the
// short columns for what begins with the typed text.
//
// The ranking: a field equal to the typed text first, then a field beginning with it, then
// the rest. Trigrams need three characters: one or two characters find what begins with them.

#include "db_error.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <memory>

namespace data {
class Handle;
class Statement;
}

namespace data::customersearch {

inline const QString kIndexTable = QStringLiteral("客户检索");
// Typed text shorter than this finds only what begins with it.
inline constexpr int kContainedFrom = 3;

// The fields of 会员资料 the index holds, in the order they go into its text.
const QStringList &searchedFields();
// The index columns a typed text is looked for at the beginning of (each has its own index).
const QStringList &prefixColumns();
// The customer dates that come due, of which a hit shows the nearest.
const QStringList &dueFields();

// Full-width ASCII forms and the ideographic space as their ASCII, ASCII letters in lower
// case: the fold both engines' index texts are made with, for the characters it covers.
QString narrowFold(const QString &text);

enum class Rank { Exact = 0, Prefix = 1, Contained = 2 };

struct Hit {
    qint64 id = 0;
    QString name;
    QString card;
    QString plate;
    QString mobile;
    QString kind;           // 客户类别
    QDate nearestDue;       // the first due date from today on; invalid when none
    Rank rank = Rank::Contained;
};

// The statement of a search, its values bound in order by searchValues(). For the bench's
// raw side as much as for the finder.
QString searchSql(const Handle *db, bool contained);
QVariantList searchValues(const Handle *db, const QString &folded, int limit, bool contained);

// A finder keeps its statements prepared from one search to the next (a keystroke parses
// nothing), so it must not outlive its handle: drop it when the connection closes.
class Finder {
public:
    explicit Finder(Handle *db);
    ~Finder();
    Finder(const Finder &) = delete;
    Finder &operator=(const Finder &) = delete;

    // The typed text as the index holds text (the engine folds it, as its triggers do).
    QString fold(const QString &typed);
    // At most `limit` customers, best first; empty text finds nothing. False with error()
    // when the database fails.
    bool find(const QString &typed, int limit, const QDate &today, QVector<Hit> *hits);
    DbError error() const { return m_error; }

    Handle *handle() const { return m_db; }

private:
    Handle *m_db;
    DbError m_error;
    // The statement of each kind of search, prepared at its first use: [contained].
    std::unique_ptr<Statement> m_statement[2];
};

} // namespace data::customersearch
