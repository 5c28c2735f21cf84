#include "key_set.h"
#include "ordering.h"
#include "statement.h"

#include <sqlite3.h>

#include <climits>

namespace data {

namespace {

// Rows read before the first screen shows, and at least per later read.
constexpr int kFirstChunk = 512;
constexpr int kChunk = 2048;
// Rows the walk along an ordering index may visit to find the first screen. A condition that
// few rows meet makes the walk visit most of the table, a row lookup per index entry, which
// costs many times reading the table in its own order and sorting the rows that qualify.
constexpr int kWalkBudget = 8 * kFirstChunk;

QString quoted(const QString &name) { return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); }

void bindAll(Statement &st, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        st.bind(i + 1, values.at(i));
}

// Stops a statement of the connection once it has stepped through more than `limit` rows of
// full scans (an index walked from end to end counts too); the statement then fails with
// SQLITE_INTERRUPT, which rolls nothing back for a SELECT.
class ScanBudget {
public:
    ScanBudget(sqlite3 *db, sqlite3_stmt *st, int limit)
        : m_db(db), m_st(st), m_limit(limit)
    {
        sqlite3_progress_handler(m_db, 1000, &ScanBudget::check, this);
    }
    ~ScanBudget() { release(); }
    ScanBudget(const ScanBudget &) = delete;
    ScanBudget &operator=(const ScanBudget &) = delete;

    void release()
    {
        if (m_db)
            sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
        m_db = nullptr;
    }
    bool spent() const { return m_spent; }

private:
    static int check(void *self)
    {
        auto *b = static_cast<ScanBudget *>(self);
        b->m_spent = sqlite3_stmt_status(b->m_st, SQLITE_STMTSTATUS_FULLSCAN_STEP, 0) > b->m_limit;
        return b->m_spent ? 1 : 0;
    }
    sqlite3 *m_db;
    sqlite3_stmt *m_st;
    int m_limit;
    bool m_spent = false;
};

} // namespace

void KeySet::clear()
{
    m_keys.clear();
    m_tail.clear();
    m_total = 0;
    m_complete = true;
    m_db = nullptr;
    m_base.clear();
    m_params.clear();
    m_key.clear();
    m_column.clear();
    m_descending = false;
    m_region = Region::NotNull;
    m_started = false;
    m_lastValue = QVariant();
    m_lastKey = 0;
    m_skip.clear();
}

bool KeySet::readAll(sqlite3 *db, const QString &sql, const QVariantList &params, const QString &keyName, QString *error)
{
    // Only the keys: SQLite sorts the keys with their sort columns instead of whole rows. The
    // flattened subquery keeps its ORDER BY, so the keys come in the statement's order.
    // Without an ORDER BY the planner may read the keys from any index that holds them, in
    // that index's order, so such a statement lists its rows by key: the table's own order.
    QString keysSql = QStringLiteral("SELECT %1 FROM (%2)").arg(quoted(keyName), sql);
    if (!findOrderClause(sql).found())
        keysSql += QStringLiteral(" ORDER BY %1").arg(quoted(keyName));
    Statement keys(db, keysSql);
    if (!keys.ok()) {
        // A statement whose result the wrapper cannot name: its own rows then.
        Statement whole(db, sql);
        bindAll(whole, params);
        int column = -1;
        for (int c = 0; c < whole.columnCount(); ++c)
            if (whole.columnName(c).compare(keyName, Qt::CaseInsensitive) == 0)
                column = c;
        while (column >= 0 && whole.step())
            m_keys << whole.int64(column);
        if (!whole.ok() || column < 0) {
            *error = whole.ok() ? QStringLiteral("no key column %1").arg(keyName) : whole.error();
            return false;
        }
    } else {
        bindAll(keys, params);
        while (keys.step())
            m_keys << keys.int64(0);
        if (!keys.ok()) {
            *error = keys.error();
            return false;
        }
    }
    m_total = int(m_keys.size());
    m_complete = true;
    return true;
}

bool KeySet::open(sqlite3 *db, const QString &sql, const QVariantList &params, const QString &keyName, QString *error)
{
    clear();
    const OrderClause clause = findOrderClause(sql);
    QVector<OrderClause::Term> terms = clause.terms;
    // "order by 日期, 编号" is one column with the row key deciding ties, as the seek does.
    if (terms.size() == 2 && terms[1].plain && terms[1].column.compare(keyName, Qt::CaseInsensitive) == 0
        && terms[1].descending == terms[0].descending)
        terms.removeLast();
    const bool oneColumn = terms.size() == 1 && terms[0].plain && !terms[0].column.isEmpty();
    if (!isPlainSelect(sql) || (clause.found() && (!oneColumn || clause.end != sql.size())))
        return readAll(db, sql, params, keyName, error);

    m_db = db;
    m_base = clause.found() ? sql.left(clause.keyword) : sql;
    m_params = params;
    m_key = quoted(keyName);
    m_descending = clause.found() && terms[0].descending;
    if (clause.found() && terms[0].column.compare(keyName, Qt::CaseInsensitive) != 0)
        m_column = quoted(terms[0].column);
    const QString dir = m_descending ? QStringLiteral(" DESC") : QString();
    const QString first = m_column.isEmpty()
                              ? QStringLiteral("SELECT %1 FROM (%2) ORDER BY %1%3").arg(m_key, m_base, dir)
                              : QStringLiteral("SELECT %1, %2 FROM (%3) ORDER BY %2%4, %1%4").arg(m_key, m_column, m_base, dir);
    Statement st(db, first);
    // The statement must return the ordering column itself (a "quoted" name it lacks could
    // be read as text by a lenient connection).
    if (!st.ok() || (!m_column.isEmpty() && st.originTable(1).isEmpty()))
        return readAll(db, sql, params, keyName, error);
    bindAll(st, params);
    // Walking the table in key order is a plain scan; only a walk along another index needs
    // a budget.
    ScanBudget budget(db, st.raw(), m_column.isEmpty() ? INT_MAX : kWalkBudget);
    bool more = st.step();
    // The plan shows itself on the first row: a sort (or an index made for this statement)
    // has already read every row, so the keys are read to the end from here.
    if (sqlite3_stmt_status(st.raw(), SQLITE_STMTSTATUS_SORT, 0) > 0
        || sqlite3_stmt_status(st.raw(), SQLITE_STMTSTATUS_AUTOINDEX, 0) > 0) {
        budget.release();
        while (more) {
            m_keys << st.int64(0);
            more = st.step();
        }
        if (!st.ok()) {
            *error = st.error();
            clear();
            return false;
        }
        m_total = int(m_keys.size());
        m_complete = true;
        return true;
    }
    while (more && m_keys.size() < kFirstChunk) {
        take(st.int64(0), m_column.isEmpty() ? QVariant(st.int64(0)) : st.value(1));
        more = st.step();
    }
    budget.release();
    if (budget.spent()) {
        // Few rows qualify (or the planner sorts and was stopped while reading): the rows that
        // qualify are read in the table's order and sorted, in the same order as the walk's.
        m_keys.clear();
        m_skip.clear();
        Statement sorted(db, QStringLiteral("SELECT %1 FROM (%2) ORDER BY +%3%4, +%1%4").arg(m_key, m_base, m_column, dir));
        bindAll(sorted, params);
        while (sorted.step())
            m_keys << sorted.int64(0);
        if (!sorted.ok()) {
            *error = sorted.error();
            clear();
            return false;
        }
        m_total = int(m_keys.size());
        m_complete = true;
        return true;
    }
    if (!st.ok()) {
        *error = st.error();
        clear();
        return false;
    }
    if (!more) {
        m_total = int(m_keys.size());
        m_complete = true;
        return true;
    }
    m_region = m_lastValue.isNull() ? Region::Null : Region::NotNull;
    m_started = true;
    Statement count(db, QStringLiteral("SELECT count(*) FROM (%1)").arg(m_base));
    bindAll(count, params);
    if (!count.step()) {
        *error = count.error();
        clear();
        return false;
    }
    m_total = int(count.int64(0));
    m_complete = false;
    return true;
}

void KeySet::take(qint64 key, const QVariant &value)
{
    m_lastKey = key;
    m_lastValue = value;
    if (!m_skip.contains(key))
        m_keys << key;
}

void KeySet::readChunk(int wanted)
{
    while (!m_complete && wanted > 0) {
        const int n = qMax(kChunk, wanted);
        const QString cmp = m_descending ? QStringLiteral("<") : QStringLiteral(">");
        const QString dir = m_descending ? QStringLiteral(" DESC") : QString();
        QString sql;
        QVariantList values = m_params;
        if (m_column.isEmpty()) {
            sql = QStringLiteral("SELECT %1 FROM (%2) WHERE %1 %3 ? ORDER BY %1%4 LIMIT ?").arg(m_key, m_base, cmp, dir);
            values << m_lastKey;
        } else if (m_region == Region::Null) {
            sql = QStringLiteral("SELECT %1, %2 FROM (%3) WHERE %2 IS NULL").arg(m_key, m_column, m_base);
            if (m_started) {
                sql += QStringLiteral(" AND %1 %2 ?").arg(m_key, cmp);
                values << m_lastKey;
            }
            sql += QStringLiteral(" ORDER BY %1%2 LIMIT ?").arg(m_key, dir);
        } else {
            sql = QStringLiteral("SELECT %1, %2 FROM (%3) WHERE ").arg(m_key, m_column, m_base);
            if (m_started) {
                // A row value leaves the NULLs out, which come in a region of their own.
                sql += QStringLiteral("(%1, %2) %3 (?, ?)").arg(m_column, m_key, cmp);
                values << m_lastValue << m_lastKey;
            } else {
                sql += QStringLiteral("%1 IS NOT NULL").arg(m_column);
            }
            sql += QStringLiteral(" ORDER BY %1%3, %2%3 LIMIT ?").arg(m_column, m_key, dir);
        }
        values << n;
        Statement st(m_db, sql);
        bindAll(st, values);
        const qsizetype before = m_keys.size();
        int got = 0;
        while (st.step()) {
            take(st.int64(0), m_column.isEmpty() ? QVariant(st.int64(0)) : st.value(1));
            m_started = true;
            ++got;
        }
        if (!st.ok()) {
            // Nothing more can be read now; the rows not read show empty.
            m_complete = true;
            return;
        }
        wanted -= int(m_keys.size() - before);
        if (got < n) {
            // This region is done: NULLs come first in ascending order and last in descending.
            const bool nullsNext = m_descending && m_region == Region::NotNull && !m_column.isEmpty();
            const bool valuesNext = !m_descending && m_region == Region::Null;
            if (nullsNext || valuesNext) {
                m_region = nullsNext ? Region::Null : Region::NotNull;
                m_started = false;
            } else {
                m_complete = true;
            }
        }
    }
}

void KeySet::ensure(int row)
{
    if (!m_complete && row >= m_keys.size())
        readChunk(row + 1 - int(m_keys.size()));
}

int KeySet::size() const { return m_total + int(m_tail.size()); }

qint64 KeySet::at(int row)
{
    if (row < 0)
        return -1;
    if (row >= m_total)
        return row - m_total < m_tail.size() ? m_tail.at(row - m_total) : -1;
    ensure(row);
    return row < m_keys.size() ? m_keys.at(row) : -1;
}

int KeySet::indexOf(qint64 key)
{
    for (;;) {
        const qsizetype i = m_keys.indexOf(key);
        if (i >= 0 && i < m_total)
            return int(i);
        if (m_complete || m_keys.size() >= m_total)
            break;
        readChunk(qMax<int>(kChunk, int(m_keys.size())));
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
    }
    --m_total;
}

void KeySet::noteChanged(qint64 key)
{
    if (!m_complete)
        m_skip.insert(key);
}

} // namespace data
