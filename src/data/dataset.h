#pragma once
// A scrollable, updatable result set over the connection: the shared queries of the data
// module are instances. SQL is kept as lines (a sortable list keeps its ordering clause on
// the last line) with bound values for every `?`.
//
// A query over one table that returns the table's row key is kept as a keyset: the keys in
// query order (read as rows are asked for where an index serves the order, see key_set.h)
// and row values fetched a page at a time, so opening 1M customers does not load every
// cell, nor every key before the first screen. Other queries (counts, distinct lists) are read
// whole and cannot be changed.

#include "key_set.h"
#include "db_error.h"
#include "row_change.h"
#include "read_spell.h"
#include "schema.h"
#include "sql_values.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <optional>

namespace data {

class Connection;
struct StoredValue;
class Statement;

class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    Q_ENUM(State)

    struct Field {
        QString name;
        FieldType type = FieldType::Text;
        bool typed = false;       // type known from the schema; otherwise values pass as read
        bool onByDefault = false; // a yes/no field a new row starts with yes
        QString origin;           // column of the table it comes from
    };

    Dataset(Connection *connection, const QString &name, QObject *parent = nullptr);
    ~Dataset() override;

    Connection *connection() const { return m_conn; }

    // --- statement ---
    // Replacing the statement closes the dataset first.
    void setSql(const QStringList &lines, const QVariantList &values = {});
    const QStringList &sql() const { return m_sql; }
    // Replaces the last line (the ordering clause of a sortable list).
    void setLastSqlLine(const QString &line);
    const QVariantList &params() const { return m_params; }
    void setParams(const QVariantList &values) { m_params = values; }
    QString sqlText() const { return m_sql.join(QLatin1Char('\n')); }

    [[nodiscard]] bool open();
    [[nodiscard]] bool execSql();             // a statement that returns no rows
    int rowsAffected() const { return m_rowsAffected; }
    void close();
    bool isActive() const { return m_state != State::Inactive; }
    // Runs the statement again, staying on the same row key where it still exists.
    [[nodiscard]] bool requery();
    // Re-reads the values of the rows from their table.
    // (Rows of a keyset are read again as they are shown.)
    [[nodiscard]] bool refresh();
    QString lastError() const { return m_error; }
    // The last failure with SQLite's result code and its kind, for the operator's report.
    DbError lastDbError() const { return m_dbError; }
    // False for a row whose values the database did not give: its key or its page could not
    // be read (a busy file, a table changed meanwhile; reported once through readFailed and
    // read again when next asked for), or someone else deleted it.
    bool canRead(int row) const { return storedRow(row) != nullptr; }

    // --- other seats' work (change_feed.h): the list follows it without moving ---
    // A row of the list that another seat deleted (its values, where still at hand, are the
    // last ones read).
    bool isGone(int row) const;
    // Rows other seats added that belong to the list and are shown when it is read again.
    int addedElsewhere() const { return int(m_added.size()) + m_addedUnnamed; }

    // --- structure ---
    const QVector<Field> &fields() const { return m_fields; }
    int fieldIndex(const QString &name) const;
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    QString tableName() const { return m_table; }
    bool canModify() const { return m_keyed; }

    // --- navigation ---
    // Leaving a row that is being edited or appended posts it when a field was set and drops
    // it otherwise; when the post fails the cursor stays on the pending row.
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    int recNo() const { return m_row; }     // 0-based; -1 when there is no row
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    void first();
    void last();
    void next();
    void prior();
    [[nodiscard]] bool moveTo(int row);
    // First row whose field equals the value (text compared without regard to case).
    [[nodiscard]] bool locate(const QString &field, const QVariant &value);
    qint64 currentKey() const;
    [[nodiscard]] bool moveToKey(qint64 key);

    // --- values of the current row (the pending values while editing) ---
    QVariant value(const QString &field) const;
    QVariant valueAt(int row, int column) const;

    // --- a whole list at once (exports) ---
    // Hands every row in the list's order to each(), a value per field as stored, reading a
    // block of rows at a time and keeping none: a keyset list in browse mode only
    // (canReadRows). False, with a text, when a block could not be read.
    bool canReadRows() const;
    bool readRows(const std::function<void(const StoredValue *row)> &each, QString *error) const;
    QString asString(const QString &field) const;
    qint64 asInteger(const QString &field) const;
    double asFloat(const QString &field) const;
    QDate asDate(const QString &field) const;
    QDateTime asDateTime(const QString &field) const;
    Money asCurrency(const QString &field) const;
    bool asBool(const QString &field) const;
    bool isNull(const QString &field) const;

    // --- changes ---
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    [[nodiscard]] bool edit();
    // Leaves the current row as navigation does, then adds a row at the end.
    [[nodiscard]] bool append();
    // Refuses (false, lastError() naming the field) a value that does not fit the field's
    // type; the pending row keeps its previous value.
    [[nodiscard]] bool setValue(const QString &field, const QVariant &value);
    [[nodiscard]] bool post();
    void cancel();
    [[nodiscard]] bool remove();

    // --- other seats ---
    // A post or delete refused because another seat changed or deleted the row since it was
    // read (lastDbError() of kind Conflict): who changed it and when (the row's 操作员 and
    // 操作日期; for a deleted row, the history's delete where there is one).
    struct RowConflict {
        bool deleted = false;
        QString operatorName;
        QString changedAt;      // yyyy-MM-dd HH:mm:ss
    };
    const RowConflict &conflict() const { return m_conflict; }
    // False (conflict() and lastDbError() set) when another seat changed or deleted the
    // current row since this list read it; always true where the engine keeps no versions.
    [[nodiscard]] bool currentUnchanged();
    // The clerk has been told of the other seat's change and goes on: the row being edited
    // (or the current row, for a delete) is taken as of its stored version, so the next post
    // writes the changed fields over it. False when the row is gone.
    [[nodiscard]] bool takeStoredVersion();
    // The clerk chose to read the row again: the pending changes are dropped and the row is
    // shown as stored; a row deleted meanwhile leaves the list.
    void reloadRow();

signals:
    void opened();
    void closed();
    void stateChanged(data::Dataset::State state);
    void currentChanged(int row);
    void fieldChanged(const QString &field);
    void rowsAboutToBeReset();
    void rowsReset();
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    // Rows another seat changed or deleted: their values are read again as they are shown;
    // the current row, its pending values and the position stay.
    void rowsChangedElsewhere(int first, int last);
    void addedElsewhereChanged(int count);
    // Rows could not be read from the table; windows report it (once per failing spell, see
    // read_spell.h).
    void readFailed(const data::DbError &error);

private:
    using Row = QVector<QVariant>;          // stored values, in field order
    void followChange(const RowChange &change);
    // Rows of the list among those read whose key is one of keys.
    QList<int> cachedRowsOf(const QVector<qint64> &keys) const;
    // Of keys, those of rows that meet the list's statement; all of them when that cannot
    // be told.
    QVector<qint64> keysInList(const QVector<qint64> &keys);
    void forgetElsewhere();
    // Leaving the current row: posts it when changed, drops it when untouched; false when
    // the post failed (the row stays pending and the cursor stays on it).
    bool checkBrowseMode();
    const Row *storedRow(int row) const;
    // Row values of a page and the keys they were read for; a row the table did not give
    // is empty.
    struct Page {
        QVector<qint64> keys;
        QVector<Row> rows;
    };
    const Page *fetchPage(int page) const;
    void dropCache() const;
    void dropPage(int page) const;
    // Takes a row deleted from the table out of the list.
    void dropRow(int row);
    // Back to browsing after the row being edited was posted or cancelled.
    void leaveEditing(int row);
    bool fail(const QString &message, DbError::Kind kind = DbError::Kind::Refused);
    bool fail(const Statement &st);
    bool fail(const DbError &error);
    // The version of a row as its page was read; -1 where none is kept.
    qint64 versionOf(int row) const;
    // The stored version of a row, -1 when the row is gone; nullopt when it cannot be read.
    std::optional<qint64> storedVersion(qint64 key);
    // Finds out who changed or deleted the row and fails with Conflict.
    bool refuseConflict(qint64 key);
    void setState(State state);
    void setCurrent(int row);
    void resetStructure();
    QString quoted(const QString &name) const;

    Connection *m_conn;
    QString m_name;
    QStringList m_sql;
    QVariantList m_params;
    State m_state = State::Inactive;
    QString m_error;
    DbError m_dbError;
    int m_rowsAffected = 0;

    QVector<Field> m_fields;
    QHash<QString, int> m_fieldIndex;   // lower-cased names
    QString m_table;
    bool m_keyed = false;
    int m_keyColumn = -1;
    QString m_keyField;
    mutable KeySet m_keys;              // keyset mode: read as rows are asked for
    QVector<Row> m_rows;                // read-whole mode

    mutable QHash<int, Page> m_pages;
    mutable QList<int> m_pageOrder;         // least recently used first
    mutable ReadSpell m_spell;              // reads of keys and pages as rows are shown

    int m_row = -1;
    bool m_eof = true;
    bool m_bof = true;
    Row m_buffer;                       // pending values while editing or inserting
    QVector<bool> m_changed;
    int m_editRow = -1;
    QString m_version;                  // the engine's row version expression, empty: none
    qint64 m_editVersion = -1;          // the version of the row being edited, as read
    mutable QHash<qint64, qint64> m_seen;   // row key: the version its values were first read at
    RowConflict m_conflict;

    mutable QSet<qint64> m_gone;        // deleted by another seat (or found missing)
    QSet<qint64> m_added;               // added by another seat, not listed yet
    int m_addedUnnamed = 0;             // added by statements too big to name their rows
};

} // namespace data
