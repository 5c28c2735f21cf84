#pragma once
// "筛选": every member whose level has ended by today is stopped (停用 true), every other
// member is active again. Non-members are never touched. One statement in one transaction:
// either every member gets the value the rule gives or, on failure, none changes.

#include "data/db_error.h"

#include <QDate>

namespace data {
class Connection;
}

namespace customers {

struct ExpiryResult {
    bool ok = false;
    int changed = 0;       // members whose 停用 changed
    data::DbError error;
};

ExpiryResult filterExpiredMembers(data::Connection &db, const QDate &today);

} // namespace customers
