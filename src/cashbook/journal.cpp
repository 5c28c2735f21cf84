#include "journal.h"

#include "data/connection.h"
#include "data/dataset.h"
#include "data/statement.h"
#include "data/transaction.h"

namespace cashbook {

namespace {

RebalanceResult runRebalance(data::Connection &connection, const SettlementMonth &month)
{
    RebalanceResult r;
    data::Statement st(connection.handle(), rebalanceSql(), month.values());
    if (!st.ok() || !st.run()) {
        r.error = st.dbError();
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
    // written, which keeps a rebalance of a balanced month cheap. The text is the same on
    // both engines: COALESCE and IS DISTINCT FROM are what the server knows of IFNULL and IS NOT.
    return QStringLiteral(
        "UPDATE \"现金日记帐\" SET \"余额\" = r.b "
        "FROM (SELECT \"编号\" AS k, "
        "SUM(COALESCE(\"借方\", 0) - COALESCE(\"贷方\", 0)) OVER (ORDER BY \"日期\", \"编号\" ROWS UNBOUNDED PRECEDING) AS b "
        "FROM \"现金日记帐\" WHERE \"日期\" BETWEEN ?1 AND ?2) AS r "
        "WHERE \"现金日记帐\".\"编号\" = r.k AND \"现金日记帐\".\"余额\" IS DISTINCT FROM r.b");
}

RebalanceResult rebalanceMonth(data::Connection &connection, const SettlementMonth &month)
{
    RebalanceResult r;
    data::Transaction tx(connection);
    if (!tx.ok()) {
        r.error = tx.error();
        return r;
    }
    r = runRebalance(connection, month);
    if (r.ok && !tx.commit()) {
        r.ok = false;
        r.error = tx.error();
    }
    return r;
}

RebalanceResult deleteAndRebalance(data::Dataset &query, const SettlementMonth &month)
{
    RebalanceResult r;
    data::Connection *conn = query.connection();
    data::Transaction tx(conn ? conn->handle() : nullptr);
    if (!tx.ok()) {
        r.error = tx.error();
        return r;
    }
    if (!query.remove()) {
        r.error = query.lastDbError();
        return r;
    }
    r = runRebalance(*conn, month);
    if (r.ok && !tx.commit()) {
        r.ok = false;
        r.error = tx.error();
    }
    return r;
}

} // namespace cashbook
