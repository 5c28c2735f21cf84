#include "expiry_filter.h"

#include "data/connection.h"
#include "data/sql_values.h"
#include "data/statement.h"
#include "data/transaction.h"

namespace customers {

ExpiryResult filterExpiredMembers(data::Connection &db, const QDate &today)
{
    ExpiryResult result;
    // A level has run out when it ends on or before today, whatever time of that day it
    // carries: by date, as the member list colours its rows (levelRunOut), so a red row is
    // exactly a row this stops. Only rows whose value changes are written, so a second run
    // writes nothing. A missing end date never runs out (the comparison is NULL); a stored
    // date is never empty text (the schema's check), and the server's dates cannot be
    // compared with text at all. The flag is never NULL.
    static const QString ran = QStringLiteral("(CASE WHEN \"级别结束日期\" < ?1 THEN 1 ELSE 0 END)");
    const QString sql = QStringLiteral("UPDATE \"会员资料\" SET \"停用\" = %1 WHERE \"客户类别\" = ?2 AND \"停用\" <> %1")
                            .arg(ran);
    data::Transaction tx(db);
    if (!tx.ok()) {
        result.error = tx.error();
        return result;
    }
    data::Statement st(db.handle(), sql);
    if (st.ok()) {
        st.bind(1, data::dayStartText(today.addDays(1)));
        st.bind(2, QStringLiteral("会员"));
    }
    if (!st.ok() || !st.run()) {
        result.error = st.dbError();
        return result;
    }
    const int changed = st.changes();
    if (!tx.commit()) {
        result.error = tx.error();
        return result;
    }
    result.changed = changed;
    result.ok = true;
    return result;
}

} // namespace customers
