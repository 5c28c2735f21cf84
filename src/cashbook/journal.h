#pragma once
// The cash journal's work on the database, free of windows: the statement of the month's
// list, the rebalance of a settlement month and the delete that is followed by it.
//
// A rebalance is one statement: a running sum over 日期, 编号 written into 余额 of every
// entry of the month whose balance differs, inside one transaction. Either every balance of
// the month is right afterwards or none changed, whatever stops the program on the way.

#include "settlement_month.h"

#include "data/db_error.h"

#include <QString>
#include <QStringList>

namespace data {
class Connection;
class Dataset;
}

namespace cashbook {

// The three lines of the month's list, its ordering line last (titles re-sort it).
QStringList monthListSql(const SettlementMonth &month);
// Opens the list query on the month; false with the query's lastError().
bool openMonth(data::Dataset &query, const SettlementMonth &month);

struct RebalanceResult {
    bool ok = false;
    int changed = 0;        // entries whose balance was rewritten
    data::DbError error;
};

// Rebalances the month in its own transaction.
RebalanceResult rebalanceMonth(data::Connection &connection, const SettlementMonth &month);

// Deletes the current row of the list query and rebalances the month in the same
// transaction. On failure nothing is deleted and no balance changed; the query is left to
// be reopened by the caller either way.
RebalanceResult deleteAndRebalance(data::Dataset &query, const SettlementMonth &month);

// The statement itself, with the month's two bound values (also what the benchmark times).
QString rebalanceSql();

} // namespace cashbook
