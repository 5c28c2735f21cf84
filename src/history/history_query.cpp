/*
 * Builds the history list's statement as text lines plus bound values. The select turns old and
 * new values into shown text inside SQL, each set field of the filter adds a where condition
 * joined by and, and the rows come newest first by id. Table and field names of the audited tables
 * are written into the SQL from the schema, while the clerk's criteria are only bound.
 */
#include "history_query.h"

#include "data/day_range.h"
#include "data/history.h"
#include "data/schema.h"
#include "data/sql_values.h"

namespace history {

namespace {

// Ten-thousandths (stored as text) as the program writes an amount everywhere
// (data::currencyToText): two decimals, four where the amount has parts of a cent; exact, in
// integers, and in words both engines know.
QString amountText(const QString &c)
{
    // Worked: -12345 gives '-', then 12345 / 10000 = 1, and since 12345 % 100 is 45 the four-digit
    // branch gives substr('12345', 2) = '2345', so '-1.2345'. For 500 the remainder by 100 is 0,
    // so 100 + 500 / 100 = 105 and substr gives '05': '0.05'. The added 100 or 10000 keeps the
    // leading zeros.
    const QString v = QStringLiteral("CAST(%1 AS BIGINT)").arg(c);
    const QString a = QStringLiteral("abs(%1)").arg(v);
    return QStringLiteral("CASE WHEN %1 < 0 THEN '-' ELSE '' END || CAST(%2 / 10000 AS TEXT) || '.' || "
                          "CASE WHEN %2 % 100 = 0 THEN substr(CAST(100 + %2 % 10000 / 100 AS TEXT), 2) "
                          "ELSE substr(CAST(10000 + %2 % 10000 AS TEXT), 2) END")
        .arg(v, a);
}

// A stored value as the clerk reads it, worked out by the database for every row: amounts of
// ten-thousandths in yuan, yes/no as 是/否. The field kinds come from the schema.
QString shownValue(const QString &column)
{
    // Every audited field of currency or yes/no kind becomes a (table, field) pair, which the CASE
    // tests against each row's 表名 and 字段.
    QStringList money, yesNo;
    for (const data::TableDef &def : data::tables()) {
        if (!data::history::isAudited(def.name))
            continue;
        for (const data::FieldDef &f : def.fields) {
            const QString pair = QStringLiteral("('%1','%2')").arg(def.name, f.name);
            if (f.type == data::FieldType::Currency)
                money << pair;
            else if (f.type == data::FieldType::YesNo)
                yesNo << pair;
        }
    }
    // The result is aliased back to the column's own name, so the list still finds 旧值 and 新值; a
    // NULL stays NULL and a pair in neither list is shown as stored.
    const QString c = QLatin1Char('"') + column + QLatin1Char('"');
    return QStringLiteral("CASE WHEN %1 IS NULL THEN NULL "
                          "WHEN (\"表名\", \"字段\") IN (VALUES %2) THEN %4 "
                          "WHEN (\"表名\", \"字段\") IN (VALUES %3) THEN CASE %1 WHEN '1' THEN '是' WHEN '0' THEN '否' ELSE %1 END "
                          "ELSE %1 END AS %1")
        .arg(c, money.join(QLatin1Char(',')), yesNo.join(QLatin1Char(',')), amountText(c));
}

} // namespace

HistorySql historySql(const HistoryFilter &filter)
{
    HistorySql out;
    out.lines << QStringLiteral("select id, \"时间\", \"操作员\", \"表名\", \"记录\", \"动作\", \"字段\", %1, %2, \"行号\" from \"%3\"")
                     .arg(shownValue(QStringLiteral("旧值")), shownValue(QStringLiteral("新值")), data::history::kTable);
    QStringList where;
    if (!filter.table.isEmpty()) {
        where << QStringLiteral("\"表名\" = ?");
        out.values << filter.table;
        // A row number counts only within a chosen table; without a table it is ignored.
        if (filter.row > 0) {
            where << QStringLiteral("\"行号\" = ?");
            out.values << filter.row;
        }
    }
    if (filter.from.isValid()) {
        where << QStringLiteral("\"时间\" >= ?");
        out.values << data::dateText(filter.from);
    }
    if (filter.to.isValid()) {
        where << QStringLiteral("\"时间\" <= ?");
        // The end day is bound as its last second, so changes made later on that day still pass
        // the <= test.
        out.values << filter.to.toString(QStringLiteral("yyyy-MM-dd 23:59:59"));
    }
    if (!filter.operatorName.isEmpty()) {
        where << QStringLiteral("\"操作员\" = ?");
        out.values << filter.operatorName;
    }
    // Both operator conditions can apply together; with two different names no row matches.
    if (!filter.onlyOwnOf.isNull()) {
        where << QStringLiteral("\"操作员\" = ?");
        out.values << filter.onlyOwnOf;
    }
    if (!where.isEmpty())
        out.lines << QStringLiteral("where ") + where.join(QStringLiteral(" and "));
    out.lines << QStringLiteral("order by id desc");
    return out;
}

// Any table named in neither list, an empty name included, gets the basic-data flag.
QString editFlagFor(const QString &table)
{
    static const QStringList daily{QStringLiteral("会员资料"), QStringLiteral("服务明细表"), QStringLiteral("投诉明细表"),
                                   QStringLiteral("现金日记帐")};
    static const QStringList system{QStringLiteral("权限表"), QStringLiteral("公司信息"), QStringLiteral("提醒功能初始表")};
    if (daily.contains(table))
        return QStringLiteral("日常业务编辑权");
    if (system.contains(table))
        return QStringLiteral("系统维护编辑权");
    return QStringLiteral("基本资料编辑权");
}

// In the schema's order of tables, so the table choice of the criteria follows it.
QStringList keptTables()
{
    QStringList out;
    for (const data::TableDef &def : data::tables())
        if (data::history::isAudited(def.name))
            out << def.name;
    return out;
}

} // namespace history
