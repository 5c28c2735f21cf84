#include "key_set.h"
#include "ordering.h"
#include "read_spell.h"
#include "statement.h"

#include <QStringList>

#include "handle.h"

namespace data {

namespace {

// Rows read before the first screen shows, and at least per later read.
constexpr int kFirstChunk = 512;
constexpr int kChunk = 2048;
// A walk along an ordering index to the first screen looks a row up per index entry. Where
// few rows meet the condition it would visit most of the table that way, at many times the
// cost of reading the table in its own order and sorting the rows that qualify. The walk may
// visit a first allowance of rows and then so many more per row it finds.
constexpr int kWalkAllowance = 1024;
constexpr int kVisitsPerRow = 8;

QString quoted(const QString &name) { return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); }

// Stops a walk that visits more rows than it has earned: the statement then fails (an
// interrupted SELECT rolls nothing back). Rows visited are the steps of its full scans (an
// index walked from end to end counts too).
class WalkBudget {
public:
    WalkBudget(Handle *db, const Statement &st)
        : m_db(db)
    {
        m_db->setProgressCheck([this, &st] {
            m_spent = st.rowsVisited() > kWalkAllowance + kVisitsPerRow * qint64(m_found);
            return m_spent;
        });
    }
    ~WalkBudget() { release(); }
    WalkBudget(const WalkBudget &) = delete;
    WalkBudget &operator=(const WalkBudget &) = delete;

    void found(qsizetype rows) { m_found = rows; }
    void release()
    {
        if (m_db)
            m_db->setProgressCheck({});
        m_db = nullptr;
    }
    bool spent() const { return m_spent; }

private:
    Handle *m_db;
    qsizetype m_found = 0;
    bool m_spent = false;
};

} // namespace

void KeySet::clear()
{
    m_keys.clear();
    m_back.clear();
    m_tail.clear();
    m_total = 0;
    m_complete = true;
    m_db = nullptr;
    m_base.clear();
    m_params.clear();
    m_key.clear();
    m_column.clear();
    m_seek.clear();
    m_text = false;
    m_descending = false;
    m_front = Cursor();
    m_end = Cursor();
    m_skip.clear();
}

bool KeySet::readAll(Handle *db, const QString &sql, const QVariantList &params, const QString &keyName, QString *error)
{
    // Only the keys: SQLite sorts the keys with their sort columns instead of whole rows. The
    // flattened subquery keeps its ORDER BY, so the keys come in the statement's order.
    // Without an ORDER BY the planner may read the keys from any index that holds them, in
    // that index's order, so such a statement lists its rows by key: the table's own order.
    QString keysSql = QStringLiteral("SELECT %1 FROM (%2) AS k").arg(quoted(keyName), sql);
    if (!findOrderClause(sql).found())
        keysSql += QStringLiteral(" ORDER BY %1").arg(quoted(keyName));
    Statement keys(db, keysSql);
    if (!keys.ok()) {
        // A statement whose result the wrapper cannot name: its own rows then.
        Statement whole(db, sql, params);
        int column = -1;
        for (int c = 0; c < whole.columnCount(); ++c)
            if (whole.columnName(c).compare(keyName, Qt::CaseInsensitive) == 0)
                column = c;
        while (column >= 0 && whole.step())
            m_keys << whole.int64(column);
        if (!whole.ok() || column < 0) {
            *error = whole.ok() ? QStringLiteral("no key column %1").arg(keyName) : whole.error();
            m_failure = whole.ok() ? DbError::own(DbError::Kind::Other, *error) : whole.dbError();
            return false;
        }
    } else {
        keys.bind(params);
        while (keys.step())
            m_keys << keys.int64(0);
        if (!keys.ok()) {
            *error = keys.error();
            m_failure = keys.dbError();
            return false;
        }
    }
    m_total = int(m_keys.size());
    m_complete = true;
    return true;
}

bool KeySet::open(Handle *db, const QString &sql, const QVariantList &params, const QString &keyName, QString *error)
{
    clear();
    m_failure = {};
    const OrderClause clause = findOrderClause(sql);
    // "order by 日期, 编号" is one column with the row key deciding ties, as the seek does; the
    // engine may write a column as several terms (a case tiebreak, where NULLs go).
    const std::optional<ColumnOrder> order = clause.found() ? columnOrder(db, clause, keyName) : ColumnOrder{};
    if (!isPlainSelect(sql) || (clause.found() && (!order || clause.end != sql.size())))
        return readAll(db, sql, params, keyName, error);

    m_db = db;
    m_base = clause.found() ? sql.left(clause.keyword) : sql;
    m_params = params;
    m_key = quoted(keyName);
    m_descending = order->descending;
    m_text = order->text;
    if (!order->column.isEmpty()) {
        m_column = quoted(order->column);
        m_seek = orderExpressions(db, m_column, m_text);
    }
    // An engine that hands over a statement's whole result is asked for the first screen
    // alone; whether it walks an index to it or sorts the rows that qualify is told by the
    // plan beforehand (a walk that would visit many rows per row found is not taken). A sort
    // sorts once: every key is read then.
    const QString limit = db->streamsRows() ? QString() : QStringLiteral(" LIMIT %1").arg(kFirstChunk);
    const QString first = QStringLiteral("SELECT %1 FROM (%2) AS k ORDER BY %3%4").arg(columns(), m_base, ordering(m_descending), limit);
    if (db->sortsWhole(first))
        return readAll(db, sql, params, keyName, error);
    Statement st(db, first);
    // The statement must return the ordering column itself (a "quoted" name it lacks could
    // be read as text by a lenient connection).
    if (!st.ok() || (!m_column.isEmpty() && st.originTable(1).isEmpty()))
        return readAll(db, sql, params, keyName, error);
    st.bind(params);
    // Walking the table in key order is a plain scan; only a walk along another index needs
    // a budget.
    WalkBudget budget(db, st);
    if (m_column.isEmpty())
        budget.release();
    bool more = st.step();
    // The plan shows itself on the first row: a sort (or an index made for this statement)
    // has already read every row, so the keys are read to the end from here. (A statement
    // asked for its first screen alone has nothing more to give.)
    if (limit.isEmpty() && st.orderedAtFirstRow()) {
        budget.release();
        while (more) {
            m_keys << st.int64(0);
            more = st.step();
        }
        if (!st.ok()) {
            *error = st.error();
            m_failure = st.dbError();
            clear();
            return false;
        }
        m_total = int(m_keys.size());
        m_complete = true;
        return true;
    }
    while (more && m_keys.size() < kFirstChunk) {
        const qint64 key = st.int64(0);
        pass(m_front, key, st);
        if (!m_skip.contains(key))
            m_keys << key;
        budget.found(m_keys.size());
        more = st.step();
    }
    // The first screen asked for alone has more rows after it when it came whole.
    more = more || (!limit.isEmpty() && m_keys.size() == kFirstChunk);
    budget.release();
    if (budget.spent()) {
        // Few rows qualify (or the planner sorts, and was stopped while reading the rows to
        // sort): the rows that qualify are read in the table's order and sorted, in the walk's
        // own order.
        m_keys.clear();
        m_skip.clear();
        const QString dir = m_descending ? QStringLiteral(" DESC") : QString();
        Statement sorted(db, QStringLiteral("SELECT %1 FROM (%2) AS k ORDER BY +%3%4, +%1%4").arg(m_key, m_base, m_column, dir),
                         params);
        while (sorted.step())
            m_keys << sorted.int64(0);
        if (!sorted.ok()) {
            *error = sorted.error();
            m_failure = sorted.dbError();
            clear();
            return false;
        }
        m_total = int(m_keys.size());
        m_complete = true;
        return true;
    }
    if (!st.ok()) {
        *error = st.error();
        m_failure = st.dbError();
        clear();
        return false;
    }
    if (!more) {
        m_total = int(m_keys.size());
        m_complete = true;
        return true;
    }
    m_front.region = m_front.passedRegion;
    m_end.region = regions(!m_descending).constFirst();
    Statement count(db, QStringLiteral("SELECT count(*) FROM (%1) AS k").arg(m_base), params);
    if (!count.step()) {
        *error = count.error();
        m_failure = count.dbError();
        clear();
        return false;
    }
    m_total = int(count.int64(0));
    m_complete = false;
    return true;
}

QString KeySet::columns() const
{
    // Beside the key, the values a seek past the row compares; those after the column itself
    // under names of their own (an expression of the column is named as the column).
    QStringList out{m_key};
    for (qsizetype i = 0; i < m_seek.size(); ++i)
        out << (i == 0 ? m_seek.at(i) : QStringLiteral("%1 AS \"seek %2\"").arg(m_seek.at(i)).arg(i));
    return out.join(QStringLiteral(", "));
}

QString KeySet::ordering(bool descending) const
{
    const QString key = descending ? m_key + QStringLiteral(" DESC") : m_key;
    return m_column.isEmpty() ? key : m_db->orderTerm(m_column, descending, m_text) + QStringLiteral(", ") + key;
}

void KeySet::pass(Cursor &cursor, qint64 key, const Statement &st)
{
    cursor.key = key;
    cursor.values.clear();
    for (qsizetype i = 0; i < m_seek.size(); ++i)
        cursor.values << st.value(int(i) + 1);
    cursor.passedRegion = !m_column.isEmpty() && cursor.values.constFirst().isNull() ? Region::Null : Region::NotNull;
    cursor.started = true;
    cursor.any = true;
}

QVector<KeySet::Region> KeySet::regions(bool descending) const
{
    // NULLs come first in ascending order and last in descending; the row key is never NULL.
    if (m_column.isEmpty())
        return {Region::NotNull};
    return descending ? QVector<Region>{Region::NotNull, Region::Null} : QVector<Region>{Region::Null, Region::NotNull};
}

bool KeySet::read(bool fromEnd, int wanted)
{
    Cursor &c = fromEnd ? m_end : m_front;
    const Cursor &other = fromEnd ? m_front : m_end;
    QVector<qint64> &listed = fromEnd ? m_back : m_keys;
    // From the end the rows come in the reversed ordering.
    const bool descending = m_descending != fromEnd;
    const QString after = descending ? QStringLiteral("<") : QStringLiteral(">");
    const QString before = descending ? QStringLiteral(">") : QStringLiteral("<");
    while (!m_complete && wanted > 0) {
        if (m_spell && !m_spell->mayTry())
            return false;
        // The first read from the end is the last screen, as the first one from the start.
        const int n = qMax(c.any ? kChunk : kFirstChunk, wanted);
        // The other read's last row is where this one stops: no row is passed by both.
        const bool bounded = other.any && other.passedRegion == c.region;
        // What the rows of the region are sought by: the key alone where there is no ordering
        // column or the column is NULL throughout (the NULL region), else the values of the
        // ordering terms and the key as a row value, which leaves the NULLs out (they come in
        // a region of their own).
        const bool byKey = m_column.isEmpty() || c.region == Region::Null;
        const QString seek = byKey ? m_key : QStringLiteral("(%1, %2)").arg(m_seek.join(QStringLiteral(", ")), m_key);
        const QString marks = byKey ? QStringLiteral("?") : QStringLiteral("(%1?)").arg(QStringLiteral("?, ").repeated(m_seek.size()));
        QStringList where;
        QVariantList values = m_params;
        const auto beyond = [&](const Cursor &row, const QString &op) {
            where << QStringLiteral("%1 %2 %3").arg(seek, op, marks);
            if (!byKey)
                values << row.values;
            values << row.key;
        };
        // Every term of a NULL is NULL: so said, the walk along the index keeps to the region
        // by all its terms.
        if (!m_column.isEmpty() && c.region == Region::Null) {
            for (const QString &e : m_seek)
                where << QStringLiteral("%1 IS NULL").arg(e);
        } else if (!byKey && !c.started) {
            where << QStringLiteral("%1 IS NOT NULL").arg(m_column);
        }
        if (c.started)
            beyond(c, after);
        if (bounded)
            beyond(other, before);
        // Only the keys differ in the NULL region; where the column is ordered by several
        // terms it is still walked in the order of them all, or a planner that does not see
        // that they are all NULL there would sort the region.
        const QString order = byKey && m_seek.size() <= 1 ? (descending ? m_key + QStringLiteral(" DESC") : m_key) : ordering(descending);
        const QString sql = QStringLiteral("SELECT %1 FROM (%2) AS k%3 ORDER BY %4 LIMIT ?")
                                .arg(columns(), m_base,
                                     where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")),
                                     order);
        values << n;
        const QuickRetry quick(m_db, m_spell);
        Statement st(m_db, sql, values);
        int got = 0;
        while (st.step()) {
            const qint64 key = st.int64(0);
            pass(c, key, st);
            if (!m_skip.contains(key)) {
                listed << key;
                --wanted;
            }
            ++got;
        }
        if (!st.ok()) {
            // Rows passed before the failure stay listed; the rest are read on a later ask.
            if (m_spell)
                m_spell->failed(st.dbError());
            return false;
        }
        const qsizetype others = fromEnd ? m_keys.size() : m_back.size();
        if (listed.size() + others >= m_total) {
            // Every row counted at open is listed. Rows added meanwhile by someone else (the
            // count is short) stay out, so no row shown so far changes its place.
            listed.resize(qMax<qsizetype>(0, m_total - others));
            join();
            return true;
        }
        if (got < n) {
            const QVector<Region> sequence = regions(descending);
            const qsizetype next = sequence.indexOf(c.region) + 1;
            if (bounded || next >= sequence.size()) {
                join();
                return true;
            }
            c.region = sequence.at(next);
            c.started = false;
        }
    }
    return true;
}

void KeySet::join()
{
    // Rows deleted meanwhile by someone else (the count is long) leave rows without a key
    // (-1, shown as not readable) where the reads met, so the rows read from the end keep
    // their places.
    if (m_keys.size() + m_back.size() < m_total)
        m_keys.resize(m_total - m_back.size(), -1);
    for (qsizetype i = m_back.size() - 1; i >= 0; --i)
        m_keys << m_back.at(i);
    m_back.clear();
    m_complete = true;
}

void KeySet::ensure(int row)
{
    if (m_complete || row < m_keys.size() || row >= backStart())
        return;
    // From whichever end is nearer.
    const int fromStart = row - int(m_keys.size());
    const int fromEnd = backStart() - 1 - row;
    // A failed read leaves the row unread (-1), to be read on the next ask.
    if (fromStart <= fromEnd)
        read(false, fromStart + 1);
    else
        read(true, fromEnd + 1);
}

int KeySet::size() const { return m_total + int(m_tail.size()); }

qint64 KeySet::at(int row)
{
    if (row < 0)
        return -1;
    if (row >= m_total)
        return row - m_total < m_tail.size() ? m_tail.at(row - m_total) : -1;
    ensure(row);
    if (row < m_keys.size())
        return m_keys.at(row);
    if (!m_back.isEmpty() && row >= backStart())
        return m_back.at(m_total - 1 - row);
    return -1;
}

int KeySet::indexOf(qint64 key)
{
    // Rows a read could not fill hold -1.
    if (key < 0)
        return -1;
    // From both ends in turn, the end first: a row just added or last in the list is found
    // without reading the rows before it.
    for (bool fromEnd = true;; fromEnd = !fromEnd) {
        const qsizetype i = m_keys.indexOf(key);
        if (i >= 0 && i < m_total)
            return int(i);
        const qsizetype j = m_back.indexOf(key);
        if (j >= 0)
            return m_total - 1 - int(j);
        if (m_complete || readCount() >= m_total)
            break;
        // Each side reads as many again as it has read; a failed read ends the search.
        if (!read(fromEnd, qMax<int>(1, int(fromEnd ? m_back.size() : m_keys.size()))))
            break;
    }
    const qsizetype t = m_tail.indexOf(key);
    return t >= 0 ? m_total + int(t) : -1;
}

void KeySet::append(qint64 key)
{
    m_tail << key;
    noteChanged(key);
}

void KeySet::removeAt(int row)
{
    if (row < 0 || row >= size())
        return;
    if (row >= m_total) {
        m_tail.removeAt(row - m_total);
        return;
    }
    ensure(row);
    if (row < m_keys.size()) {
        noteChanged(m_keys.at(row));
        m_keys.removeAt(row);
    } else if (!m_back.isEmpty() && row >= backStart()) {
        const int i = m_total - 1 - row;
        noteChanged(m_back.at(i));
        m_back.removeAt(i);
    } else {
        return;     // not read: there is no key to take out
    }
    --m_total;
}

void KeySet::noteChanged(qint64 key)
{
    if (!m_complete)
        m_skip.insert(key);
}

} // namespace data
