#pragma once
// An open connection to a database of one engine (the embedded file or a server), as the
// engine-neutral data layer sees it: statements prepared with values bound, transactions,
// and the few facts about the engine the layer has to know. Everything an engine says in its
// own words (types, upsert, pragmas, collations, the sort-key function, the online backup)
// lives behind this interface in one folder per engine: data/sqlite/ and data/postgres/.
// Windows, counts and tools never name an engine; they hold a Handle.

#include "db_error.h"
#include "row_change.h"
#include "stored_value.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <memory>

namespace data {

enum class Engine { Sqlite, Postgres };

// One prepared statement of an engine. Statement (statement.h) is its owner and the only
// caller; column values read are valid until the next step.
class StatementCore {
public:
    virtual ~StatementCore() = default;
    enum class Step { Row, Done, Failed };

    virtual void bindNull(int index) = 0;                  // 1-based, as in the SQL's ?1, ?2, …
    virtual void bindInt64(int index, qint64 value) = 0;
    virtual void bindDouble(int index, double value) = 0;
    virtual void bindText(int index, QStringView value) = 0;
    virtual void bindBlob(int index, QByteArrayView value) = 0;
    // Binds what a column of another statement of the same engine holds now.
    virtual void bindColumn(int index, const StatementCore &from, int column) = 0;

    virtual Step step(DbError *error) = 0;
    // Back to before the first step, the values unbound.
    virtual void reset() = 0;

    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    // The table and column a result column comes from, or empty text for an expression.
    virtual QString originTable(int column) const = 0;
    virtual QString originColumn(int column) const = 0;
    virtual StoredValue stored(int column) const = 0;
    virtual QString text(int column) const = 0;
    virtual qint64 int64(int column) const = 0;
    virtual bool isNull(int column) const = 0;
    // Rows the last run changed.
    virtual int changes() const = 0;

    // True when, at the first row, every row has been read and ordered already (a sort):
    // reading on to the end then costs nothing more than stopping early.
    virtual bool orderedAtFirstRow() const = 0;
    // Rows the statement has visited so far in whole scans of a table or an index.
    virtual qint64 rowsVisited() const = 0;
};

class Handle {
public:
    virtual ~Handle() = default;

    virtual Engine engine() const = 0;
    // A prepared statement, or null with *error. Placeholders are ? (in order) or ?N.
    virtual std::unique_ptr<StatementCore> prepare(const QString &sql, DbError *error) = 0;

    // The statement that begins a transaction which writes (the file locked for writing at
    // once, or the server's default).
    virtual QString beginSql() const = 0;
    virtual bool inTransaction() const = 0;
    // The key the last insert gave its row.
    virtual qint64 lastInsertKey() = 0;

    // How long a statement waits for a database another program holds (ms); 0: not at all;
    // -1 when it cannot be told now.
    virtual int busyTimeout() const = 0;
    virtual void setBusyTimeout(int ms) = 0;
    // Called now and then while a statement runs; true from it stops the statement.
    virtual void setProgressCheck(std::function<bool()> stop) = 0;

    // The engine's own ordering of text as on a Chinese desktop, written after an expression
    // (" COLLATE …").
    virtual QString textOrder() const = 0;
    // One term of an ORDER BY in the order the file gives every list: a missing value first
    // in rising order and last in falling order; with `text`, texts that differ only in case
    // in the order of the file's collation (lower case first), then as they are. The
    // expression is what the engine orders by already (a sort-key column, a column with
    // textOrder()); a term may become several, and the server's indexes over a list's
    // ordering column are made to match them.
    virtual QString orderTerm(const QString &expression, bool descending, bool text) const = 0;
    // True when the plan of a select orders all its rows itself (no index gives them in
    // order). Its text terms may then be written by wholeSortTerm, which gives the same order
    // in less time. False where the engine's text order has no faster form.
    virtual bool sortsWhole(const QString &sql) = 0;
    // orderTerm of a text column (with `text`) for a sort that orders every row itself.
    virtual QString wholeSortTerm(const QString &column, bool descending) const = 0;
    // Stored sort keys beside text columns are made by the program on this engine.
    virtual bool makesSortKeys() const = 0;
    // True when the plan of a select walks an index that lacks columns the statement needs
    // and then still sorts what the walk gives.
    virtual bool walksIndexIntoSort(const QString &sql) = 0;

    // A stored date (an expression) as the text 'yyyy-MM-dd HH:mm:ss', and such a text as a
    // stored date: a statement that takes dates apart by their text is the same on both.
    virtual QString dateAsText(const QString &expression) const = 0;
    virtual QString textAsDate(const QString &expression) const = 0;
    // Written after a table of a FROM clause (and its alias): walk the named index. Empty
    // where the engine's planner finds it without being told.
    virtual QString indexHint(const QString &index) const = 0;
    // True when an insert's ON CONFLICT … DO UPDATE may meet a row the same insert added
    // (its rows are added one by one); false when each key may come once per insert.
    virtual bool upsertMeetsOwnRows() const = 0;
    // How many rows one insert of many rows written one after another should carry: one
    // where a statement runs in the program's own process, more where each run is a round
    // trip to a server.
    virtual int rowsPerInsert() const = 0;
    // True when the few distinct values that lead an index are best read one seek at a time
    // (a recursive select walking from value to value), each with a range of its own, rather
    // than a range of another index that holds what the statement needs. The file reads an
    // index entry for next to nothing; the server compares every entry of each value's range
    // with the value as case-blind text, which costs more than the rows the walk saves.
    virtual bool seeksEachValue() const = 0;
    // A text column as a statement that only groups rows by it writes it: the engine's
    // fastest grouping that never puts different texts in one group, though texts that
    // differ only in case may fall in groups of their own. The file groups by the column as
    // its index has it; the server by its plain text, hashed as it is rather than lowered for
    // every row as its case-blind text is.
    virtual QString groupingText(const QString &column) const = 0;
    // A text as a key that groups and joins as the engine's case-blind comparison of text
    // does. The file's columns compare so themselves; the server's case-blind text would be
    // lowered again at every hash and comparison, its lowered plain text once.
    virtual QString caseBlindKey(const QString &expression) const = 0;
    // A join (followed by the right side and ON) whose left side is walked first, row by row.
    virtual QString orderedJoin() const = 0;
    // A table of the connection's own, gone when it closes (CREATE TEMP TABLE makes it
    // there); named so, a table of the database of the same name is never meant.
    virtual QString temporaryTable(const QString &name) const = 0;
    // A statement that tells the planner what the rows of a table the connection has just
    // filled are like, where it would otherwise plan a join with it from a guess (the server
    // takes a new temporary table for hundreds of rows); empty where there is nothing to tell.
    virtual QString describeRowsSql(const QString &table) const = 0;
    // Written after the column list of a CREATE TABLE whose primary key is its only key: the
    // rows are kept in the key's order where the engine can.
    virtual QString keyOnlyTable() const = 0;
    // A bound value (a placeholder) that the planner takes as it comes, without weighing it
    // against the statistics: a statement run with many values is not planned again for each.
    virtual QString unweighed(const QString &placeholder) const = 0;
    // Whole days from one day to another, both expressions of 'yyyy-MM-dd' texts.
    virtual QString daysBetween(const QString &fromDay, const QString &toDay) const = 0;
    // The integers of a JSON array bound as text at the placeholder, as a one-column select.
    virtual QString integersOfJson(const QString &placeholder) const = 0;
    // Rows were added to the table with keys the program chose: the keys the engine gives
    // later rows of its own come after them.
    virtual bool keysGiven(const QString &table, const QString &keyColumn, DbError *error) = 0;
    // While true, writes skip the tables' checks (for rows made only of values that passed
    // them already); the engine may have no such checks to skip.
    virtual bool setChecksSkipped(bool skipped, DbError *error) = 0;

    // True when a statement's rows come from the engine as they are stepped through, so a
    // reader may stop after the rows it wants; false when the first step brings the whole
    // result (a server's answer), so a reader of part of the rows says how many it wants.
    virtual bool streamsRows() const = 0;

    // Rows the connection's statements have given so far (a step that came with a row), for
    // a reader that wants to know how much a piece of work read.
    virtual qint64 rowsStepped() const = 0;

    // The customer search index (customer_search.h) in the engine's words: a select of the
    // index rows (as id) whose folded text, initials or full pinyin hold the text bound to ?5
    // somewhere, at most ?3 of them; the value ?5 takes for a folded text; and a typed text
    // folded as the engine's triggers fold what they index (empty text with *error on failure).
    virtual QString searchContainsSql() const = 0;
    virtual QString searchContainsValue(const QString &folded) const = 0;
    virtual QString searchFold(const QString &typed, DbError *error) = 0;

    // An expression that gives, as a number, the version of a table's row: it changes whenever
    // the row is written. A save writes only where the row still has the version read, so it
    // never goes over another seat's change unseen. Empty where one program has the database
    // to itself (the file is locked to it): there is no other seat to meet.
    virtual QString rowVersion(const QString &table) const = 0;

    // A second connection to the same database, for another thread.
    virtual std::unique_ptr<Handle> openAnother(DbError *error) const = 0;
    // Gives back a connection openAnother made, its work done and no transaction open: an
    // engine whose connections are dear to open keeps it for the next openAnother; otherwise
    // it is closed here.
    virtual void takeBack(std::unique_ptr<Handle>) const {}
    // Where the database is: the file's path, or the server's address without a password.
    virtual QString location() const = 0;

    // Starts telling `tell`, on this thread as its transactions commit, what other
    // connections (other seats) change in the club's tables; the changes this connection
    // makes are not told. Null where no other seat can change the database (the file,
    // which one program holds at a time), or with *error when listening cannot start.
    virtual std::unique_ptr<ChangeListener> listenForChanges(std::function<void(const RowChange &)> tell,
                                                             DbError *error)
    {
        (void)tell;
        (void)error;
        return nullptr;
    }
};

} // namespace data
