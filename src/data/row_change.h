#pragma once
// What another seat did to rows of one table, as the database tells the seats that follow
// it: rows added, changed or deleted by one statement, told when its transaction commits.

#include <QString>
#include <QVector>

namespace data {

struct RowChange {
    enum class Kind { Added, Changed, Deleted };
    Kind kind = Kind::Changed;
    // Empty: changes of any table may have gone untold (the listening connection was lost
    // and made again), so every row shown may be out of date.
    QString table;
    // The rows' keys; empty when the statement touched more rows than a notice names.
    QVector<qint64> keys;
    int count = 0;             // rows the statement touched
    bool named() const { return !keys.isEmpty(); }
};

// Listens while it lives; the engine's own object behind ChangeFeed (change_feed.h).
class ChangeListener {
public:
    virtual ~ChangeListener() = default;
};

} // namespace data
