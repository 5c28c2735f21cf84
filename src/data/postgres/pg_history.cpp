/*
 * Builds the SQL with which the server writes the change history itself. historyStatements returns
 * the four shared functions first, then, for each audited table, one update trigger per audited
 * field, an insert trigger and a delete trigger. Each trigger passes the names of the label field,
 * the key field and, where needed, fields with their kinds as text arguments. The plpgsql
 * functions read those arguments by position and look the named fields up in the row turned into
 * jsonb. operatorSql sets the session value that rotaf_operator reads; while that value is empty
 * or unset, the session user is recorded instead.
 */
#include "pg_history.h"
#include "data/history.h"
#include "data/schema.h"

namespace data::postgres {

namespace {

// Doubles any embedded double quote so every name stays one identifier: my"t becomes "my""t".
QString quoted(const QString &name) { return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); }
// Doubles embedded single quotes for a string literal: it's becomes 'it''s'.
QString literal(const QString &text) { return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }

// The nine history columns, in the order every INSERT in the functions gives its values.
const QString kColumns = QStringLiteral("\"时间\", \"操作员\", \"表名\", \"行号\", \"动作\", \"记录\", \"字段\", \"旧值\", \"新值\"");

// How a field's value is written as text: dates as the file writes them, a password as
// "changed" alone, the rest as the server writes it.
QString kindOf(const TableDef &def, const FieldDef &field)
{
    // Tested before the type, so a secret field of date type is still treated as secret.
    if (history::isSecret(def.name, field.name))
        return QStringLiteral("secret");
    if (field.type == FieldType::Date || field.type == FieldType::DateTime)
        return QStringLiteral("date");
    return QStringLiteral("plain");
}

// A row's fields are read by name from the row as JSON, so one function serves every table;
// the trigger's arguments name the label field, the key and the field(s) with their kinds.
QStringList functions()
{
    const QString insertInto = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(quoted(history::kTable), kColumns);
    // Trigger arguments: TG_ARGV[0] names the label field and [1] the key field. Update adds [2]
    // for the field and [3] for its kind. Delete adds field and kind pairs from index 2 on. For
    // dates, rotaf_history_text turns the T between date and time in jsonb's text into a space.
    return {
        QStringLiteral("CREATE FUNCTION rotaf_operator() RETURNS text LANGUAGE sql STABLE AS "
                       "$$ SELECT coalesce(nullif(current_setting('rotaf.operator', true), ''), session_user::text) $$"),
        QStringLiteral("CREATE FUNCTION rotaf_history_text(v jsonb, kind text) RETURNS text LANGUAGE sql IMMUTABLE AS "
                       "$$ SELECT CASE WHEN kind = 'date' THEN replace(v #>> '{}', 'T', ' ') ELSE v #>> '{}' END $$"),
        QStringLiteral("CREATE FUNCTION rotaf_history_insert() RETURNS trigger LANGUAGE plpgsql AS $$\n"
                       "DECLARE n jsonb := to_jsonb(NEW);\n"
                       "BEGIN\n"
                       "  %1(localtimestamp(0), rotaf_operator(), TG_TABLE_NAME, (n ->> TG_ARGV[1])::bigint, %2,\n"
                       "    n ->> TG_ARGV[0], NULL, NULL, NULL);\n"
                       "  RETURN NULL;\n"
                       "END $$")
            .arg(insertInto, literal(history::kInsert)),
        QStringLiteral("CREATE FUNCTION rotaf_history_update() RETURNS trigger LANGUAGE plpgsql AS $$\n"
                       "DECLARE n jsonb := to_jsonb(NEW); o jsonb := to_jsonb(OLD); secret boolean := TG_ARGV[3] = 'secret';\n"
                       "BEGIN\n"
                       "  %1(localtimestamp(0), rotaf_operator(), TG_TABLE_NAME, (n ->> TG_ARGV[1])::bigint, %2,\n"
                       "    n ->> TG_ARGV[0], TG_ARGV[2],\n"
                       "    CASE WHEN secret THEN NULL ELSE rotaf_history_text(o -> TG_ARGV[2], TG_ARGV[3]) END,\n"
                       "    CASE WHEN secret THEN %3 ELSE rotaf_history_text(n -> TG_ARGV[2], TG_ARGV[3]) END);\n"
                       "  RETURN NULL;\n"
                       "END $$")
            .arg(insertInto, literal(history::kUpdate), literal(history::kPasswordChanged)),
        // A deleted row: its event, then each field that held a value, so it can still be read.
        QStringLiteral("CREATE FUNCTION rotaf_history_delete() RETURNS trigger LANGUAGE plpgsql AS $$\n"
                       "DECLARE o jsonb := to_jsonb(OLD); v_who text := rotaf_operator(); v_at timestamp(0) := localtimestamp(0);\n"
                       "  v_key bigint := (o ->> TG_ARGV[1])::bigint; v_label text := o ->> TG_ARGV[0]; v_text text;\n"
                       "BEGIN\n"
                       "  %1(v_at, v_who, TG_TABLE_NAME, v_key, %2, v_label, NULL, NULL, NULL);\n"
                       "  FOR i IN 2 .. TG_NARGS - 1 BY 2 LOOP\n"
                       "    v_text := rotaf_history_text(o -> TG_ARGV[i], TG_ARGV[i + 1]);\n"
                       "    IF v_text IS NOT NULL AND v_text <> '' THEN\n"
                       "      %1(v_at, v_who, TG_TABLE_NAME, v_key, %2, v_label, TG_ARGV[i], v_text, NULL);\n"
                       "    END IF;\n"
                       "  END LOOP;\n"
                       "  RETURN NULL;\n"
                       "END $$")
            .arg(insertInto, literal(history::kDelete)),
    };
}

} // namespace

QStringList historyStatements()
{
    QStringList out = functions();
    for (const TableDef &def : tables()) {
        if (!history::isAudited(def.name))
            continue;
        // The label and key field names as literals, the first two arguments of all three
        // triggers.
        const QString head = literal(history::labelField(def)) + QStringLiteral(", ") + literal(def.keyField);
        const QStringList audited = history::auditedFields(def);
        // Starts from head and gains a field and kind pair per non-secret audited field, matching
        // the delete function's loop from index 2 in steps of 2. Secret fields are left out, so
        // their values are never copied on delete.
        QStringList deleted{head};
        // Numbers the update triggers within a table so their names differ
        // (rotaf_history_update_1, _2, …); PostgreSQL trigger names only need to be unique per
        // table.
        int n = 0;
        for (const FieldDef &f : def.fields) {
            if (!audited.contains(f.name))
                continue;
            const QString kind = kindOf(def, f);
            if (kind != QLatin1String("secret"))
                deleted << literal(f.name) + QStringLiteral(", ") + literal(kind);
            // Fired only by an update that sets the field, and only when its text changed
            // byte for byte: the columns compare case-blind, and a change of case is a change.
            const QString o = QStringLiteral("OLD.") + quoted(f.name) + QStringLiteral("::text COLLATE \"C\"");
            const QString nw = QStringLiteral("NEW.") + quoted(f.name) + QStringLiteral("::text COLLATE \"C\"");
            // UPDATE OF fires only when the statement sets this column, and the WHEN clause
            // compares the C-collated texts, so Smith to smith is recorded.
            out << QStringLiteral("CREATE TRIGGER rotaf_history_update_%1 AFTER UPDATE OF %2 ON %3 FOR EACH ROW "
                                  "WHEN (%4 IS DISTINCT FROM %5) EXECUTE FUNCTION rotaf_history_update(%6, %7, %8)")
                       .arg(++n)
                       .arg(quoted(f.name), quoted(def.name), o, nw, head, literal(f.name), literal(kind));
        }
        // The insert trigger needs only the label and key names.
        out << QStringLiteral("CREATE TRIGGER rotaf_history_insert AFTER INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION rotaf_history_insert(%2)")
                   .arg(quoted(def.name), head)
            << QStringLiteral("CREATE TRIGGER rotaf_history_delete AFTER DELETE ON %1 FOR EACH ROW EXECUTE FUNCTION rotaf_history_delete(%2)")
                   .arg(quoted(def.name), deleted.join(QStringLiteral(", ")));
    }
    return out;
}

// The false makes the setting last for the session, not just the current transaction; the data
// layer turns the ? into $1.
QString operatorSql() { return QStringLiteral("SELECT set_config('rotaf.operator', ?, false)"); }

} // namespace data::postgres
