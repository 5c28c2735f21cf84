#pragma once
// The ordering clause of the program's statements in the text order of collation.h. A
// statement keeps its ORDER BY line as the windows write it ("order by 会员姓名 DESC"); before
// it runs, each term that names a text column of this system's tables is rewritten: to the
// column's sort-key column where the table keeps one (an index can serve it), otherwise to
// the column with COLLATE PINYIN. Everything else in the statement is left as written.

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace data {
class Handle;
}

namespace data {

// The last ORDER BY of a statement outside parentheses, quotes and comments.
struct OrderClause {
    struct Term {
        QString expression;     // as written, without its direction
        QString column;         // the column it names (unquoted), or empty for an expression
        bool descending = false;
        bool plain = true;      // no COLLATE or NULLS of its own
    };
    qsizetype keyword = -1;     // where "order" starts
    qsizetype begin = -1;       // where the terms start (after "order by")
    qsizetype end = -1;         // where they end (before a LIMIT, or the end of the text)
    QVector<Term> terms;
    bool found() const { return begin >= 0; }
};
OrderClause findOrderClause(const QString &sql);

// True when the statement is one plain SELECT (no DISTINCT, GROUP BY or compound), so it
// may order by columns it does not return.
bool isPlainSelect(const QString &sql);

// A list ordered by one column as the engine writes its terms (Handle::orderTerm), the row key
// after them in the same direction or not; or by the row key alone (no column).
struct ColumnOrder {
    QString column;             // unquoted, without a table name; empty for the row key alone
    bool descending = false;
    bool text = false;          // written as the terms of a text column
};
std::optional<ColumnOrder> columnOrder(const Handle *db, const OrderClause &clause, const QString &keyName);
// The expressions of the engine's terms for one column (Handle::orderTerm) without their
// directions and placing of NULLs: what a seek past a row of the list compares, as one row
// value with the row key.
QStringList orderExpressions(const Handle *db, const QString &column, bool text);

// The statement as the program runs it on this handle. Fills missing sort keys of the
// columns it orders by; where that cannot be done (a read-only file) it orders through the
// collation instead, so the order is the same either way.
QString programOrdering(Handle *db, const QString &sql);

} // namespace data
