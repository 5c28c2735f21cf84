/*
 * Builds the SQL and the reads behind the change history: the two history tables, their indexes,
 * and the triggers that turn each insert, update and delete of an audited table into rows of
 * kTable. The trigger text for a table comes from its TableDef. isAudited picks the tables, and
 * auditedFields picks the columns that get an update trigger, appear in a delete's breakdown and
 * may be put back. Each event reads the operator from row 1 of kOperatorTable when the trigger
 * fires, and setOperator writes that row. rowHistory, putBack and trimBefore read and change the
 * rows the triggers wrote, and putBack checks table and field names against the schema before it
 * writes.
 */
#include "history.h"
#include "handle.h"
#include "postgres/pg_history.h"
#include "sql_values.h"
#include "statement.h"
#include "transaction.h"

#include <QHash>


namespace data::history {

namespace {

// Doubles each double quote inside a name and wraps it in quotes, so my"t becomes "my""t" and the
// name cannot end the identifier early.
QString quoted(const QString &name) { return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); }
// Same scheme for text: O'Neil becomes 'O''Neil', so a table or field name is embedded in trigger
// SQL as a literal.
QString literal(const QString &text) { return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }

// This is SQL text, so the database works out the time when the trigger fires. Its yyyy-MM-dd
// HH:mm:ss shape is the one trimBefore writes, so comparing the text orders by time.
const QString kNow = QStringLiteral("strftime('%Y-%m-%d %H:%M:%S','now','localtime')");
// A subquery run at fire time. If there is no row with id 1, it yields NULL and the event's
// operator is NULL.
QString operatorSql() { return QStringLiteral("(SELECT \"姓名\" FROM %1 WHERE id = 1)").arg(quoted(kOperatorTable)); }

// Names follow kTable_table_action, and update triggers append _field. triggerNames builds the
// same strings, so the two lists must keep the same pattern.
QString triggerName(const TableDef &def, const QString &action) { return kTable + QLatin1Char('_') + def.name + QLatin1Char('_') + action; }

// The columns every event writes, and their values for a row reached as OLD or NEW.
const QString kColumns = QStringLiteral("\"时间\", \"操作员\", \"表名\", \"行号\", \"动作\", \"记录\", \"字段\", \"旧值\", \"新值\"");
// Supplies the first six of kColumns' nine values: time, operator, table as a literal, the row's
// key, action, and the row's label field. The caller adds field, old value and new value.
QString eventHead(const TableDef &def, const QString &row, const QString &action)
{
    return kNow + QStringLiteral(", ") + operatorSql() + QStringLiteral(", ") + literal(def.name) + QStringLiteral(", ")
           + row + QLatin1Char('.') + quoted(def.keyField) + QStringLiteral(", ") + literal(action) + QStringLiteral(", ")
           + row + QLatin1Char('.') + quoted(labelField(def));
}

// An insert event has no field and no old or new value.
QString insertTrigger(const TableDef &def)
{
    return QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN INSERT INTO %3 (%4) VALUES (%5, NULL, NULL, NULL); END")
        .arg(quoted(triggerName(def, kInsert)), quoted(def.name), quoted(kTable), kColumns, eventHead(def, QStringLiteral("NEW"), kInsert));
}

// One trigger per field, fired only by an update that sets that field (a save sets the fields
// it changed), so a save compiles and runs the triggers of its own fields and no others. The
// values compare byte for byte: the columns compare case-blind, and a change of case is a change.
QString fieldTrigger(const TableDef &def, const QString &field)
{
    const QString o = QStringLiteral("OLD.") + quoted(field);
    const QString n = QStringLiteral("NEW.") + quoted(field);
    // A secret field's event stores NULL as the old value and kPasswordChanged as the new, so the
    // password text is never copied.
    const bool secret = isSecret(def.name, field);
    // IS NOT treats NULL as a value, so a change from NULL to '' is logged but NULL to NULL is
    // not. The first arg call fills the eight lowest markers (%1 to %8), and the second fills %9,
    // %10 and %11.
    return QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 WHEN %4 IS NOT %5 COLLATE BINARY BEGIN "
                          "INSERT INTO %6 (%7) VALUES (%8, %9, %10, %11); END")
        .arg(quoted(triggerName(def, kUpdate) + QLatin1Char('_') + field), quoted(field), quoted(def.name), o, n,
             quoted(kTable), kColumns, eventHead(def, QStringLiteral("NEW"), kUpdate))
        .arg(literal(field), secret ? QStringLiteral("NULL") : o, secret ? literal(kPasswordChanged) : n);
}

QString deleteTrigger(const TableDef &def)
{
    // The first pick is the delete's own event with no field. Each field that held a value adds
    // one more row. For example, a row with a name 'A' and an empty phone logs two rows: the bare
    // event and (name, 'A', NULL).
    QStringList picks{QStringLiteral("SELECT NULL, NULL, NULL")};
    for (const QString &f : auditedFields(def)) {
        if (isSecret(def.name, f))
            continue;
        const QString o = QStringLiteral("OLD.") + quoted(f);
        // Every %2 is replaced, so the field is tested for NULL and for '' before its value is
        // copied.
        picks << QStringLiteral("SELECT %1, %2, NULL WHERE %2 IS NOT NULL AND %2 <> ''").arg(literal(f), o);
    }
    // f.* adds the picks' three columns after eventHead's six, which completes kColumns. UNION ALL
    // keeps every pick.
    return QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN INSERT INTO %3 (%4) SELECT %5, f.* FROM (%6) AS f; END")
        .arg(quoted(triggerName(def, kDelete)), quoted(def.name), quoted(kTable), kColumns,
             eventHead(def, QStringLiteral("OLD"), kDelete), picks.join(QStringLiteral(" UNION ALL ")));
}

// Keeps the order of tables(), so triggerStatements and triggerNames walk the tables alike.
QList<const TableDef *> auditedTables()
{
    QList<const TableDef *> out;
    for (const TableDef &def : tables())
        if (isAudited(def.name))
            out << &def;
    return out;
}

// Maps SQL NULL to an invalid QVariant, which displayValue shows as empty text.
QVariant columnValue(const Statement &st, int column) { return st.isNull(column) ? QVariant() : st.value(column); }

} // namespace

TableDef historyTableDef()
{
    TableDef def{kTable, QStringLiteral("id"),
                 {{QStringLiteral("时间"), FieldType::DateTime}, {QStringLiteral("操作员"), FieldType::Text},
                  {QStringLiteral("表名"), FieldType::Text}, {QStringLiteral("行号"), FieldType::Integer},
                  {QStringLiteral("动作"), FieldType::Text}, {QStringLiteral("记录"), FieldType::Text},
                  {QStringLiteral("字段"), FieldType::Text}, {QStringLiteral("旧值"), FieldType::Memo},
                  {QStringLiteral("新值"), FieldType::Memo}},
                 {}};
    def.since = kVersion;
    return def;
}

TableDef operatorTableDef()
{
    // One text column; setOperator keeps the operator in the row with id 1.
    TableDef def{kOperatorTable, QStringLiteral("id"), {{QStringLiteral("姓名"), FieldType::Text}}, {}};
    def.since = kVersion;
    return def;
}

bool isAudited(const QString &table)
{
    // Scratch results, the collation mark and the history's own tables are no one's changes;
    // the SMS outbox is a log of its own, written by every send.
    static const QStringList kept{QStringLiteral("通用"), QStringLiteral("排序规则"), QStringLiteral("短信发件箱"), kTable,
                                  kOperatorTable};
    // A table must be known to the schema. The exclusion list is matched without regard to case.
    return findTable(table) && !kept.contains(table, Qt::CaseInsensitive);
}

QString labelField(const TableDef &def)
{
    static const QHash<QString, QString> named{
        {QStringLiteral("会员资料"), QStringLiteral("会员姓名")},   {QStringLiteral("服务明细表"), QStringLiteral("服务单号")},
        {QStringLiteral("投诉明细表"), QStringLiteral("投诉单号")}, {QStringLiteral("现金日记帐"), QStringLiteral("摘要")},
        {QStringLiteral("权限表"), QStringLiteral("姓名")},         {QStringLiteral("公司信息"), QStringLiteral("公司名称")},
        {QStringLiteral("提醒功能初始表"), QStringLiteral("项目")}, {QStringLiteral("公司员工"), QStringLiteral("员工姓名")},
        {QStringLiteral("合作单位"), QStringLiteral("单位名称")},   {QStringLiteral("保险公司"), QStringLiteral("单位名称")},
    };
    // A code table names its rows by its second field (the first is the code).
    return named.value(def.name, def.fields.value(1).name);
}

// Besides the stamp fields and Key-typed fields, the cash journal's balance is left out. This list
// drives update triggers, delete breakdowns and putBack's field check.
QStringList auditedFields(const TableDef &def)
{
    QStringList out;
    for (const FieldDef &f : def.fields) {
        if (f.name == QStringLiteral("操作员") || f.name == QStringLiteral("操作日期") || f.type == FieldType::Key)
            continue;
        if (def.name == QStringLiteral("现金日记帐") && f.name == QStringLiteral("余额"))
            continue;   // worked out again by every rebalance, never typed
        out << f.name;
    }
    return out;
}

bool isSecret(const QString &table, const QString &field)
{
    // An exact, case-sensitive match, unlike isAudited.
    return table == QStringLiteral("权限表") && field == QStringLiteral("操作口令");
}

QStringList indexStatements()
{
    // The editor's history of one row reads the first, the whole history by date the second.
    return {QStringLiteral("CREATE INDEX \"修改记录_表名_行号\" ON %1(\"表名\", \"行号\")").arg(quoted(kTable)),
            QStringLiteral("CREATE INDEX \"修改记录_时间\" ON %1(\"时间\")").arg(quoted(kTable))};
}

// For each audited table this emits the insert and delete triggers, then one update trigger per
// audited field, in the same order triggerNames lists their names.
QStringList triggerStatements()
{
    QStringList out;
    for (const TableDef *def : auditedTables()) {
        out << insertTrigger(*def) << deleteTrigger(*def);
        for (const QString &field : auditedFields(*def))
            out << fieldTrigger(*def, field);
    }
    return out;
}

QStringList triggerNames()
{
    QStringList out;
    for (const TableDef *def : auditedTables()) {
        out << triggerName(*def, kInsert) << triggerName(*def, kDelete);
        for (const QString &field : auditedFields(*def))
            out << triggerName(*def, kUpdate) + QLatin1Char('_') + field;
    }
    return out;
}

QStringList upgradeStatements()
{
    // Tables come first, because the indexes and triggers that follow refer to them.
    return QStringList{createTableSql(historyTableDef()), createTableSql(operatorTableDef())} + indexStatements()
           + triggerStatements();
}

// On the file, INSERT OR REPLACE overwrites row 1, so at most one operator row exists. The name is
// bound, not spliced into the SQL.
bool setOperator(Handle *db, const QString &name, QString *error)
{
    // On the file, the one row its one program writes; on a server, this session's own
    // setting, as several seats change rows at once.
    const QString sql = db->engine() == Engine::Postgres
                            ? postgres::operatorSql()
                            : QStringLiteral("INSERT OR REPLACE INTO %1 (id, \"姓名\") VALUES (1, ?)").arg(quoted(kOperatorTable));
    Statement st(db, sql, {name});
    // run is attempted only on a prepared statement. Either failure reports st.error().
    if (st.ok() && st.run())
        return true;
    if (error)
        *error = st.error();
    return false;
}

QString rowHistorySql(bool ownChangesOnly)
{
    // The numbered parameters ?1, ?2 and ?3 match the bind order in rowHistory. Rows come by id
    // descending.
    return QStringLiteral("SELECT id, \"时间\", \"操作员\", \"表名\", \"行号\", \"动作\", \"记录\", \"字段\", \"旧值\", \"新值\" "
                          "FROM %1 WHERE \"表名\" = ?1 AND \"行号\" = ?2%2 ORDER BY id DESC")
        .arg(quoted(kTable), ownChangesOnly ? QStringLiteral(" AND \"操作员\" = ?3") : QString());
}

QVector<Change> rowHistory(Handle *db, const QString &table, qint64 row, const QString &onlyOperator)
{
    QVariantList values{table, row};
    // An empty name means no filter, so the third parameter is bound only when the SQL has ?3.
    if (!onlyOperator.isEmpty())
        values << onlyOperator;
    Statement st(db, rowHistorySql(!onlyOperator.isEmpty()), values);
    QVector<Change> out;
    // The loop also ends on a failed step, and no error is passed on, so a failure gives a shorter
    // or empty list.
    while (st.step())
        out.append({st.int64(0), st.text(1), st.text(2), st.text(3), st.int64(4), st.text(5), st.text(6), st.text(7),
                    columnValue(st, 8), columnValue(st, 9)});
    return out;
}

QString displayValue(const QString &table, const QString &field, const QVariant &stored)
{
    if (!stored.isValid() || stored.isNull())
        return {};
    // A secret field always reads as kPasswordChanged, whatever was stored.
    if (isSecret(table, field))
        return kPasswordChanged;
    switch (fieldType(table, field)) {
    case FieldType::Currency: {
        bool ok = false;
        // Stored text that is not a whole number is shown as it is.
        const qint64 units = stored.toString().toLongLong(&ok);
        return ok ? currencyToText(units) : stored.toString();
    }
    case FieldType::YesNo:
        // Only the exact text "1" reads as yes, so "true" or "2" shows 否.
        return stored.toString() == QLatin1String("1") ? QStringLiteral("是") : QStringLiteral("否");
    default:
        return stored.toString();
    }
}

PutBackResult putBack(Handle *db, qint64 historyId)
{
    // The read, the check and the write all happen inside this transaction. Every early return
    // leaves without commit.
    Transaction tx(db);
    if (!tx.ok())
        return {PutBack::Failed, tx.error().detail};
    Statement h(db, QStringLiteral("SELECT \"表名\", \"行号\", \"动作\", \"字段\", \"旧值\" FROM %1 WHERE id = ?").arg(quoted(kTable)),
                {historyId});
    if (!h.step())
        return {h.ok() ? PutBack::NotAChange : PutBack::Failed, h.error()};
    const QString table = h.text(0);
    const qint64 row = h.int64(1);
    const QString field = h.text(3);
    const QVariant old = columnValue(h, 4);
    // Only update events that name a field can be put back, so inserts and delete events return
    // NotAChange.
    if (h.text(2) != kUpdate || field.isEmpty())
        return {PutBack::NotAChange, {}};
    if (isSecret(table, field))
        return {PutBack::Secret, {}};
    const TableDef *def = findTable(table);
    // Names come from the schema, never from the history row's own text.
    if (!def || !isAudited(def->name) || !auditedFields(*def).contains(field))
        return {PutBack::NoTable, table};
    // The table, field and key names come from def. Only the old value and the row key are bound.
    Statement write(db, QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(quoted(def->name), quoted(field), quoted(def->keyField)),
                    {old, row});
    if (!write.ok() || !write.run())
        return {PutBack::Failed, write.error()};
    // Zero rows changed means the row was deleted since the event. The result is returned before
    // commit.
    if (write.changes() != 1)
        return {PutBack::RowGone, {}};
    if (!tx.commit())
        return {PutBack::Failed, tx.error().detail};
    return {PutBack::Done, {}};
}

// Text comparison works because the bound time uses kNow's format. The result is the number of
// rows removed, or -1 on failure.
qint64 trimBefore(Handle *db, const QDateTime &before, QString *error)
{
    Statement st(db, QStringLiteral("DELETE FROM %1 WHERE \"时间\" < ?").arg(quoted(kTable)),
                 {before.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    if (st.ok() && st.run())
        return st.changes();
    if (error)
        *error = st.error();
    return -1;
}

} // namespace data::history
