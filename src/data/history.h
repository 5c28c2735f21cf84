#pragma once
// The history of changes: every insert, update and delete of the club's own tables leaves
// rows in 修改记录, written by triggers declared with the schema, so the row and its history
// are written in one transaction and no window (nor an outside tool writing the file) can
// forget them. Who changed it comes from 当前操作员, the one row the program writes at each
// login; when comes from the database's clock.
//
// One history row is one event: an insert (字段 empty), one changed field of an update (old
// and new value), or a delete (one row with 字段 empty, then one per field that held a value,
// so that a deleted record can still be read). Passwords never reach the history: a changed
// one is written as "已修改" alone. The stamps (操作员, 操作日期) and the cash journal's
// running 余额 are not fields anyone edits and are left out.

#include "schema.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace data {
class Handle;
}

namespace data::history {

// The schema version that added the history (the number is kept in schema.h alone).
inline constexpr int kVersion = kHistoryVersion;

inline const QString kTable = QStringLiteral("修改记录");
inline const QString kOperatorTable = QStringLiteral("当前操作员");
// What a changed password is written as.
inline const QString kPasswordChanged = QStringLiteral("已修改");

// The 动作 column.
inline const QString kInsert = QStringLiteral("增加");
inline const QString kUpdate = QStringLiteral("修改");
inline const QString kDelete = QStringLiteral("删除");

// The two tables of the history, for the schema's table list.
TableDef historyTableDef();
TableDef operatorTableDef();

// Whether a table's changes are kept, and the field that names one of its rows in the history
// (the customer's name, the service number ...).
bool isAudited(const QString &table);
QString labelField(const TableDef &table);
// The fields of a table whose changes are written (without stamps, running balance, key).
QStringList auditedFields(const TableDef &table);
// The fields written only as "changed".
bool isSecret(const QString &table, const QString &field);

// The indexes and triggers of the history, as the schema creates them.
QStringList indexStatements();
QStringList triggerStatements();
QStringList triggerNames();
// Everything the history adds to a database of the version before it.
QStringList upgradeStatements();

// Writes who the changes from now on are by (at login). False with *error on failure.
bool setOperator(Handle *db, const QString &name, QString *error = nullptr);

// One row of the history, as read back.
struct Change {
    qint64 id = 0;
    QString when;
    QString operatorName;
    QString table;
    qint64 row = 0;
    QString action;
    QString label;
    QString field;
    QVariant oldValue;
    QVariant newValue;
};

// The SQL of the history of one row of a table, newest first (bound: table, row). The
// operator filter, when given, is a third bound value.
QString rowHistorySql(bool ownChangesOnly);
QVector<Change> rowHistory(Handle *db, const QString &table, qint64 row, const QString &onlyOperator = {});

// A stored value as the clerk reads it: money in yuan, yes/no as 是/否, dates as stored.
QString displayValue(const QString &table, const QString &field, const QVariant &stored);

// Why a history row cannot be put back, or empty text when it can.
enum class PutBack { Done, NotAChange, Secret, RowGone, NoTable, Failed };
struct PutBackResult {
    PutBack outcome = PutBack::Failed;
    QString detail;
};
// Writes the old value of a field's change back into its row (the write is itself a change,
// so it gets its own history row). In one transaction of its own.
PutBackResult putBack(Handle *db, qint64 historyId);

// Deletes the history older than `before` (the trimming command). Returns the number of rows
// deleted, or -1 with *error.
qint64 trimBefore(Handle *db, const QDateTime &before, QString *error = nullptr);

} // namespace data::history
