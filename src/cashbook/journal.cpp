#include "journal.h"

#include "data/connection.h"
#include "data/dataset.h"
#include "data/statement.h"

#include <sqlite3.h>

namespace cashbook {

namespace {

// Opens a transaction unless the caller already holds one; the caller's stays the caller's.
class TransactionScope {
public:
    explicit TransactionScope(data::Connection &connection)
        : m_conn(connection)
        , m_own(connection.handle() && sqlite3_get_autocommit(connection.handle()) != 0)
    {
        m_ok = !m_own || m_conn.transaction();
    }
    ~TransactionScope()
    {
        if (m_own && !m_done)
            m_conn.rollback();
    }
    bool ok() const { return m_ok; }
    // A commit that fails leaves the transaction to be rolled back.
    bool commit()
    {
        m_done = !m_own || m_conn.commit();
        return m_done;
    }

private:
    data::Connection &m_conn;
    bool m_own;
    bool m_ok = false;
    bool m_done = false;
};

RebalanceResult runRebalance(data::Connection &connection, const SettlementMonth &month)
{
    RebalanceResult r;
    data::Statement st(connection.handle(), rebalanceSql());
    if (!st.ok()) {
        r.error = st.error();
        return r;
    }
    const QVariantList values = month.values();
    for (int i = 0; i < values.size(); ++i)
        st.bind(i + 1, values.at(i));
    if (!st.run()) {
        r.error = st.error();
        return r;
    }
    r.changed = st.changes();
    r.ok = true;
    return r;
}

} // namespace

QStringList monthListSql(const SettlementMonth &month)
{
    return {QStringLiteral("select * from 现金日记帐 "), QStringLiteral("where ") + month.condition(),
            QStringLiteral("order by 日期,编号")};
}

bool openMonth(data::Dataset &query, const SettlementMonth &month)
{
    query.setSql(monthListSql(month), month.values());
    return query.open();
}

QString rebalanceSql()
{
    // The index on 日期 holds the row key after the date, so the running sum reads the month
    // in 日期, 编号 order without sorting. Rows whose balance is already right are not
    // written, which keeps a rebalance of a balanced month cheap.
    return QStringLiteral(
        "UPDATE \"现金日记帐\" SET \"余额\" = r.b "
        "FROM (SELECT \"编号\" AS k, "
        "SUM(IFNULL(\"借方\", 0) - IFNULL(\"贷方\", 0)) OVER (ORDER BY \"日期\", \"编号\" ROWS UNBOUNDED PRECEDING) AS b "
        "FROM \"现金日记帐\" WHERE \"日期\" BETWEEN ?1 AND ?2) AS r "
        "WHERE \"现金日记帐\".\"编号\" = r.k AND \"现金日记帐\".\"余额\" IS NOT r.b");
}

RebalanceResult rebalanceMonth(data::Connection &connection, const SettlementMonth &month)
{
    RebalanceResult r;
    if (!connection.handle()) {
        r.error = QStringLiteral("the database is not connected");
        return r;
    }
    TransactionScope tx(connection);
    if (!tx.ok()) {
        r.error = connection.lastError();
        return r;
    }
    r = runRebalance(connection, month);
    if (r.ok && !tx.commit()) {
        r.ok = false;
        r.error = connection.lastError();
    }
    return r;
}

RebalanceResult deleteAndRebalance(data::Dataset &query, const SettlementMonth &month)
{
    RebalanceResult r;
    data::Connection *conn = query.connection();
    if (!conn || !conn->handle()) {
        r.error = QStringLiteral("the database is not connected");
        return r;
    }
    TransactionScope tx(*conn);
    if (!tx.ok()) {
        r.error = conn->lastError();
        return r;
    }
    if (!query.remove()) {
        r.error = query.lastError();
        return r;
    }
    r = runRebalance(*conn, month);
    if (r.ok && !tx.commit()) {
        r.ok = false;
        r.error = conn->lastError();
    }
    return r;
}

} // namespace cashbook
