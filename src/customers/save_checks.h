#pragma once
// The checks a customer passes before it is stored, in their order, as plain functions of
// what the editor's boxes show. Duplicates are looked up in the table, every typed value
// bound; the row being edited is never its own duplicate.

#include "customer_kind.h"

#include "data/db_error.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <optional>

namespace data {
class Connection;
}

namespace customers {

struct CustomerEntry {
    QHash<QString, QString> text;   // what the boxes show, by field
    QDate levelStart;               // null when the box is empty
    QDate levelEnd;
    qint64 key = -1;                // the stored row being edited; -1 while adding
};

struct CheckFailure {
    QString message;
    QString focusField;             // empty: the focus stays where it is
    bool information = false;       // duplicates are information boxes, the rest warnings
    data::DbError error;            // the look-up itself failed (message is then empty)
};

// The first check the entry fails, or nothing when it may be stored.
std::optional<CheckFailure> checkCustomer(data::Connection &db, CustomerKind kind, const CustomerEntry &entry);

// 级别开始日期 after 级别结束日期 fails; an empty date counts as the earliest date, so an
// empty end with a filled start fails and an empty start passes.
bool levelDatesInOrder(const QDate &start, const QDate &end);

} // namespace customers
