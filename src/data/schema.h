#pragma once
// The whole schema of the database, declared once. The tool that creates a new database
// and the check that an opened file belongs to this system both read it.

#include <QString>
#include <QPair>
#include <QStringList>
#include <QVector>

namespace data {

// How a column is stored: text and long text as TEXT (NOCASE); dates and date-times as
// TEXT 'yyyy-MM-dd HH:mm:ss'; yes/no as INTEGER 0/1; currency as INTEGER ten-thousandths.
enum class FieldType { Text, Memo, Date, DateTime, YesNo, Integer, Number, Currency, Key };

struct FieldDef {
    QString name;
    FieldType type;
    bool onByDefault = false;    // a yes/no field that a new row starts with yes
    int since = 1;               // the schema version that added the column
};

struct TableDef {
    QString name;
    QString keyField;            // the hidden row key rows are posted back by
    QVector<FieldDef> fields;    // without the key unless the key is a visible field
    // Text fields with a hidden sort-key column beside them (see sort_keys.h).
    QStringList sortKeyed;
    int since = 1;               // the schema version that added the table
    const FieldDef *field(const QString &name) const;
    // The sort-key column of a field, or empty text when the field has none.
    QString sortKeyColumn(const QString &field) const;
};

// Version 1: the tables. Version 2: the sort key of the customer name, the rules it was
// made under, and the indexes the customer, service, complaint and statistics windows use.
// Version 3: the index the reminder scan reads its members from.
// Version 4: service and complaint indexes carrying what the statistics count. Version 5:
// the service index by name leads with name and content. Version 6: the SMS outbox, the
// customers' yes/no to reminder messages, the message wording of each reminder item and the
// operators' flag for sending. Version kHistoryVersion: the history of changes, its triggers
// and the operator they name (history.h); it comes last so that its triggers cover every
// column the versions before it added. Version kSearchVersion: the customer search index
// (customer_search.h), which the history leaves out. Version kOrderVersion: the server's
// indexes give the lists in the file's order (missing values first, case told apart); the
// file's schema is that of the version before. Version kCountVersion: the server's indexes
// that the counts by month read (services and complaints by date, holding the stamp), and
// its scratch table kept out of the write-ahead log; the file's schema is again that of the
// version before. An older file is upgraded when opened
// (upgrade.h).
inline constexpr int kHistoryVersion = 7;
inline constexpr int kSearchVersion = 8;
inline constexpr int kOrderVersion = 9;
inline constexpr int kCountVersion = 10;
inline constexpr int kSchemaVersion = kCountVersion;
// Written into PRAGMA application_id so a file of another SQLite program is told apart.
inline constexpr int kApplicationId = 0x526f7461; // "Rota"

const QVector<TableDef> &tables();
const TableDef *findTable(const QString &name);   // case-insensitive, as SQL names are
FieldType fieldType(const QString &table, const QString &field, FieldType fallback = FieldType::Text);

// The 34 permission flags of an operator, in the order of the operator table (the last,
// queuing and sending reminder messages, came with version 6).
const QStringList &permissionFields();

// CREATE statements for every table, index and trigger of the current version, and the
// version marks.
QStringList createStatements();
QString createTableSql(const TableDef &table);
// One column's definition as CREATE TABLE and ALTER TABLE ADD COLUMN take it.
QString fieldSql(const FieldDef &field);
// The indexes version 2 added, the sort keys' among them.
QStringList version2Indexes();
// The index version 3 added: the active members in name order with every column the reminder
// scan reads, so the scan walks one narrow index in its own order instead of visiting every
// member's row.
QString reminderIndexName();
QStringList reminderIndexColumns();
QStringList version3Indexes();
// The indexes version 4 added: a service or complaint count within a date range by content or
// by customer name reads one of them and never the table.
QStringList version4Indexes();
// Version 5 puts the content before the date in the service index by name: the name of the
// version-4 index it replaces, and the new one.
QString version5Replaces();
QStringList version5Indexes();
// Version 6: the columns it adds to older tables (table, column definition) and the outbox's
// indexes, the one that keeps a customer's reminder of an item and due date to one row among
// them.
QVector<QPair<QString, FieldDef>> version6Columns();
QStringList version6Indexes();
QString outboxTable();
// The flag that queues and sends reminder messages.
QString smsPermission();

} // namespace data
