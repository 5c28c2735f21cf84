/*
 * Builds the SQL for a text field's sort-key column, index and trigger, makes missing keys, and
 * clears keys made under other collation rules. The key column is the field name followed by _排序,
 * and every identifier passes through quoted(). makeMissing probes for one NULL key and only then
 * fills every NULL key with the collation's key function. checkRules compares the stored rules
 * version with the program's and, inside a savepoint, nulls every sort-keyed column of every table
 * before writing the new version.
 */
#include "sort_keys.h"
#include "collation.h"
#include "statement.h"

#include "handle.h"

namespace data::sortkeys {

namespace {

// Double-quotes an SQL identifier and doubles any quote inside it: a"b becomes "a""b".
QString quoted(const QString &name) { return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); }

const QString kRulesTable = QStringLiteral("排序规则");

// error is written only on failure, and only when a pointer is given.
bool run(Handle *db, const QString &sql, const QVariantList &values = {}, QString *error = nullptr)
{
    Statement st(db, sql, values);
    const bool ok = st.ok() && st.run();
    if (!ok && error)
        *error = st.error();
    return ok;
}

} // namespace

QString columnFor(const QString &field) { return field + QStringLiteral("_排序"); }

QString columnSql(const QString &field) { return quoted(columnFor(field)) + QStringLiteral(" BLOB"); }

QString indexSql(const TableDef &table, const QString &field)
{
    return QStringLiteral("CREATE INDEX %1 ON %2(%3)")
        .arg(quoted(table.name + QLatin1Char('_') + columnFor(field)), quoted(table.name), quoted(columnFor(field)));
}

QString triggerSql(const TableDef &table, const QString &field)
{
    // The trigger sets the key back to NULL after the text changes, finding the row by the table's
    // key field, so makeMissing fills it again later.
    return QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 BEGIN UPDATE %3 SET %4 = NULL WHERE %5 = new.%5; END")
        .arg(quoted(table.name + QLatin1Char('_') + columnFor(field)), quoted(field), quoted(table.name),
             quoted(columnFor(field)), quoted(table.keyField));
}

bool makeMissing(Handle *db, const TableDef &table, const QString &field)
{
    // A handle that makes no sort keys gets false, and the ordering is left to the collation.
    if (!db || !db->makesSortKeys())
        return false;
    const QString key = quoted(columnFor(field));
    {
        // Through the key's index: nothing to do is the usual case and costs one probe.
        Statement probe(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 IS NULL LIMIT 1").arg(quoted(table.name), key));
        if (!probe.ok())
            return false;
        // No row means no key is missing, which returns true unless the step itself failed.
        if (!probe.step())
            return probe.ok();
    }
    return run(db, QStringLiteral("UPDATE %1 SET %2 = %3(%4) WHERE %2 IS NULL")
                       .arg(quoted(table.name), key, QLatin1String(collation::kKeyFunction), quoted(field)));
}

bool checkRules(Handle *db, QString *error)
{
    // Without sort keys there is nothing to compare, so the check passes.
    if (!db->makesSortKeys())
        return true;
    const QString rules = collation::rulesVersion();
    {
        Statement st(db, QStringLiteral("SELECT %1 FROM %2").arg(quoted(QStringLiteral("版本")), quoted(kRulesTable)));
        // A matching version returns at once; an empty table or a failed read falls through, and
        // only the failed read returns false.
        if (st.step() && st.text(0) == rules)
            return true;
        if (!st.ok()) {
            if (error)
                *error = st.error();
            return false;
        }
    }
    // The savepoint makes clearing the keys and noting the rules one step, so any failure undoes
    // both.
    if (!run(db, QStringLiteral("SAVEPOINT sort_rules"), {}, error))
        return false;
    bool ok = true;
    for (const TableDef &def : tables())
        for (const QString &field : def.sortKeyed)
            ok = ok && run(db, QStringLiteral("UPDATE %1 SET %2 = NULL").arg(quoted(def.name), quoted(columnFor(field))), {}, error);
    ok = ok && run(db, QStringLiteral("DELETE FROM %1").arg(quoted(kRulesTable)), {}, error)
         && run(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(quoted(kRulesTable), quoted(QStringLiteral("版本"))),
                {rules}, error);
    if (!ok) {
        // Rolling back to a savepoint leaves it open, so it is released as well; the error of the
        // first failure is kept.
        run(db, QStringLiteral("ROLLBACK TO sort_rules"));
        run(db, QStringLiteral("RELEASE sort_rules"));
        return false;
    }
    return run(db, QStringLiteral("RELEASE sort_rules"), {}, error);
}

} // namespace data::sortkeys
