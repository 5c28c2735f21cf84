#include "counting.h"

#include "data/handle.h"
#include "data/schema.h"
#include "data/sql_values.h"
#include "data/statement.h"

namespace stats {

namespace {

ResultRow rowOf(const data::Statement &row)
{
    return {row.text(0), row.text(1), row.int64(2)};
}

} // namespace

bool RowSink::addColumns(const data::Statement &row) { return add(rowOf(row)); }

namespace {

QString q(const QString &name) { return data::ConditionBuilder::quoteName(name); }

// The SQL of "'%' || name || '%'" with the name's %, _ and \ escaped for "escape '\'".
QString containsPattern(const QString &expr)
{
    // Replaced as plain text: the server's case-blind text replaces through a regular
    // expression, whose replacement takes a backslash as an escape.
    return QStringLiteral("'%'||replace(replace(replace(cast(%1 as text),'\\','\\\\'),'%','\\%'),'_','\\_')||'%'").arg(expr);
}

// Hands the rows of a count to the sink, or collects them.
class RowOutput {
public:
    RowOutput(CountOutcome &out, RowSink *sink)
        : m_out(out)
        , m_sink(sink)
    {
    }
    bool add(ResultRow row)
    {
        ++m_out.rowCount;
        if (m_sink)
            return m_sink->add(row);
        m_out.rows.append(std::move(row));
        return true;
    }
    bool addColumns(const data::Statement &row)
    {
        if (!m_sink)
            return add(rowOf(row));
        ++m_out.rowCount;
        return m_sink->addColumns(row);
    }

private:
    CountOutcome &m_out;
    RowSink *m_sink;
};

// Steps the statement; onRow(statement, output) gives the rows of each result row.
template <class RowFn>
CountOutcome run(data::Handle *db, const QString &sql, const QVariantList &values, RowSink *sink, RowFn &&onRow)
{
    CountOutcome out;
    data::Statement st(db, sql, values);
    if (!st.ok()) {
        out.error = st.dbError();
        return out;
    }
    RowOutput output(out, sink);
    bool taken = true;
    while (taken && st.step())
        taken = onRow(st, output);
    if (!taken || !st.ok()) {
        out.error = taken ? st.dbError() : sink->error();
        out.rows.clear();
        return out;
    }
    out.ok = true;
    return out;
}

} // namespace

namespace {

// The ordering of a category table by name: through the name's sort key when the table keeps
// one and every key is made (its index then gives the order without a sort), otherwise
// through the collation; both give the program's text order, ties in stored order.
QString nameOrder(data::Handle *db, const CategoryCount &spec)
{
    const data::TableDef *def = data::findTable(spec.categoryTable);
    // An engine that makes no keys leaves them all empty: no need to ask.
    const QString key = def && db->makesSortKeys() ? def->sortKeyColumn(spec.categoryField) : QString();
    if (!key.isEmpty()) {
        data::Statement missing(db, QStringLiteral("select exists (select 1 from %1 where %2 is null)")
                                        .arg(q(spec.categoryTable), q(key)));
        if (missing.step() && missing.int64(0) == 0)
            return QStringLiteral(" order by c.%1,c.id").arg(q(key));
    }
    // Missing names first and names that differ only in case apart, as the file orders them;
    // every category is sorted, so in the engine's fastest form of that order.
    return QStringLiteral(" order by %1,c.id").arg(db->wholeSortTerm(QStringLiteral("c.") + q(spec.categoryField), false));
}

} // namespace

CountOutcome countCategories(data::Handle *db, const CategoryCount &spec, const data::ConditionBuilder &where,
                             RowSink *sink)
{
    const QString name = QStringLiteral("coalesce(c.%1,'')").arg(q(spec.categoryField));
    const QString field = q(spec.countedField);
    const QString table = q(spec.countedTable);
    const QString stamp = q(QStringLiteral("操作员"));
    const QString also = where.isEmpty() ? QString() : QStringLiteral(" and (%1)").arg(where.text());
    QString sql;
    if (spec.seekable && spec.match == Match::Equals) {
        // Customers are related to their records by name, and names repeat: a seek per
        // customer counted a name's records again for every namesake, so a large club with
        // common names read its index many times over. The index leading with the name is
        // read once instead, grouped by name with the range as a filter, so that SQLite does
        // not take the date index and fetch every row for its stamp. Names group and meet
        // through a key the engine hashes and compares as it is.
        const QString counting = where.isEmpty() ? QStringLiteral("count(%1)").arg(stamp)
                                                 : QStringLiteral("count(%1) filter (where %2)").arg(stamp, where.text());
        sql = QStringLiteral("with cnt(v,n) as materialized (select %1,%2 from %3 group by %1) "
                             "select %4,coalesce(cnt.n,0) from %5 c left join cnt on cnt.v=%6")
                  .arg(db->caseBlindKey(field), counting, table, name, q(spec.categoryTable), db->caseBlindKey(name));
    } else if (spec.seekable && db->seeksEachValue()) {
        // The distinct values walked along the index (a seek each), each counted by a seek;
        // a category sums the values holding its name.
        sql = QStringLiteral("with recursive d(v) as (select min(%1) from %2 union all "
                             "select (select min(%1) from %2 where %1>d.v) from d where d.v is not null),"
                             "cnt(v,n) as materialized (select v,(select count(%3) from %2 where %1=d.v%4) from d "
                             "where v is not null) "
                             "select %5,coalesce((select sum(cnt.n) from cnt where cnt.v like %6 escape '\\'),0) from %7 c")
                  .arg(field, table, stamp, also, name, containsPattern(name), q(spec.categoryTable));
    } else {
        // The counted table grouped by its field once; the groups are few next to its rows.
        // A category that holds a name sums every group that does, so texts that differ only
        // in case may stay apart, grouped as fast as the engine can; the match with the name
        // then folds the case of both sides, as a comparison of the column does.
        const QString key = spec.match == Match::Equals ? field : db->groupingText(field);
        const QString grouped = QStringLiteral("with cnt(v,n) as materialized (select %1,count(%2) from %3%4 group by %1) ")
                                    .arg(key, stamp, table, whereClause(where));
        if (spec.match == Match::Equals)
            sql = grouped
                  + QStringLiteral("select %1,coalesce(cnt.n,0) from %2 c left join cnt on cnt.v=%1 collate nocase")
                        .arg(name, q(spec.categoryTable));
        else
            sql = grouped
                  + QStringLiteral("select %1,coalesce((select sum(cnt.n) from cnt where lower(cnt.v) like lower(%2) "
                                   "escape '\\'),0) from %3 c")
                        .arg(name, containsPattern(name), q(spec.categoryTable));
    }
    // Names in the program's text order; customers of one name in stored order.
    sql += spec.orderByName ? nameOrder(db, spec) : QStringLiteral(" order by c.id");
    CountOutcome out = run(db, sql, where.values(), sink, [](data::Statement &st, RowOutput &rows) {
        return rows.add({QString(), st.text(0), st.int64(1)});
    });
    out.nothingToCount = out.ok && out.rowCount == 0;
    return out;
}

CountOutcome countSexes(data::Handle *db, const data::ConditionBuilder &where, RowSink *sink)
{
    const QString sql = QStringLiteral("select count(操作员) filter (where 性别='男'),count(操作员) filter (where 性别='女'),"
                                       "count(操作员) from 会员资料")
                        + whereClause(where);
    return run(db, sql, where.values(), sink, [](data::Statement &st, RowOutput &rows) {
        return rows.add({QString(), QStringLiteral("男"), st.int64(0)})
               && rows.add({QString(), QStringLiteral("女"), st.int64(1)})
               && rows.add({QString(), QStringLiteral("全部"), st.int64(2)});
    });
}

CountOutcome countAges(data::Handle *db, const QVector<AgeBracket> &brackets, const data::ConditionBuilder &where,
                       RowSink *sink)
{
    QStringList rows;
    QVariantList values;
    for (int i = 0; i < brackets.size(); ++i) {
        rows << QStringLiteral("(%1,%2,%2)").arg(i).arg(db->textAsDate(QStringLiteral("?")));
        values << data::dayStartText(brackets.at(i).bornFrom) << data::dayEndText(brackets.at(i).bornTo);
    }
    values += where.values();
    // Customers grouped by birth date once; a bracket sums the dates in its bounds.
    const QString sql = QStringLiteral("with b(n,lo,hi) as (values %1),"
                                       "d(v,k) as materialized (select 出生日期,count(操作员) from 会员资料%2 "
                                       "group by 出生日期) "
                                       "select b.n,coalesce((select sum(d.k) from d where d.v between b.lo and b.hi),0) "
                                       "from b order by b.n")
                            .arg(rows.join(QLatin1Char(',')), whereClause(where));
    return run(db, sql, values, sink, [&brackets](data::Statement &st, RowOutput &rows) {
        return rows.add({QString(), brackets.at(int(st.int64(0))).label, st.int64(1)});
    });
}

DateRange yearRange(int year) { return {QDate(year, 1, 1), QDate(year, 12, 31)}; }

DateRange monthRange(int year, int month)
{
    return {QDate(year, month, 1), QDate(year, month, data::monthEnd(year, month))};
}

QString monthText(int month) { return QStringLiteral("%1月").arg(month, 2, 10, QLatin1Char('0')); }

CountOutcome countMonths(data::Handle *db, const MonthlyCount &spec, int year, const QString &yearText,
                         const QString &content, RowSink *sink)
{
    QStringList columns;
    QVariantList months;
    for (int m = 1; m <= 12; ++m) {
        columns << QStringLiteral("count(操作员) filter (where %1 between ? and ?)").arg(q(spec.dateField));
        const DateRange r = monthRange(year, m);
        months << data::dayStartText(r.from) << data::dayEndText(r.to);
    }
    const QString counts = columns.join(QLatin1Char(','));
    const QString table = q(spec.table);
    const QString contentField = q(spec.contentField);
    data::ConditionBuilder where = dayCondition(spec.dateField, yearRange(year));
    QString sql;
    QVariantList values;
    if (!content.isEmpty() || !db->seeksEachValue()) {
        // One range of the year; where the engine seeks no value by value, the year's range
        // of its index by date holding the stamp is read as it is, every content and none.
        if (!content.isEmpty())
            where.equals(spec.contentField, content);
        sql = QStringLiteral("select %1 from %2%3").arg(counts, table, whereClause(where));
        values = months + where.values();
    } else {
        // Every content (and none) sought in the index that leads with the content and holds
        // date and stamp: the date index alone made SQLite fetch each row of the year from the
        // table for its stamp.
        QStringList sums;
        for (int m = 1; m <= 12; ++m)
            sums << QStringLiteral("sum(m%1)").arg(m);
        QStringList names;
        for (int m = 1; m <= 12; ++m)
            names << QStringLiteral("m%1").arg(m);
        sql = QStringLiteral("with recursive d(v) as (select min(%1) from %2 union all "
                             "select (select min(%1) from %2 where %1>d.v) from d where d.v is not null),"
                             "p(%3) as (select %4 from %2 where %1 in (select v from d where v is not null) and (%5) "
                             "union all select %4 from %2 where %1 is null and (%5)) "
                             "select %6 from p")
                  .arg(contentField, table, names.join(QLatin1Char(',')), counts, where.text(),
                       sums.join(QLatin1Char(',')));
        values = months + where.values() + months + where.values();
    }
    return run(db, sql, values, sink, [&yearText](data::Statement &st, RowOutput &rows) {
        bool taken = true;
        for (int m = 1; taken && m <= 12; ++m)
            taken = rows.add({yearText, monthText(m), st.int64(m - 1)});
        return taken;
    });
}

namespace {

// The pairs of names and items the customer × item count spreads over the customers: a
// temporary table keyed by name and item, so each customer finds its pairs by one seek, in
// item order, and the rows come out in customer order without sorting. (Left to itself,
// SQLite walked every pair for every customer, or sorted the millions of rows at the end.)
class PairTable {
public:
    explicit PairTable(data::Handle *db)
        : m_db(db)
    {
        drop();
        data::Statement create(db, QStringLiteral("create temp table %1 (v text collate nocase,iid integer,item text,"
                                                  "n integer,primary key (v,iid))%2")
                                       .arg(kName, db->keyOnlyTable()));
        m_ok = create.ok() && create.run();
        if (!m_ok)
            m_error = create.dbError();
    }
    ~PairTable() { drop(); }
    bool ok() const { return m_ok; }
    data::DbError error() const { return m_error; }

    QString name() const { return m_db->temporaryTable(kName); }

private:
    static inline const QString kName = QStringLiteral("serve_guest_pairs");
    // A table left by a count that stopped is dropped before the next; a failed drop makes
    // the create fail, which says why.
    void drop() { static_cast<void>(data::Statement(m_db, QStringLiteral("drop table if exists %1").arg(name())).run()); }
    data::Handle *m_db;
    bool m_ok = false;
    data::DbError m_error;
};

} // namespace

CountOutcome countCustomerItems(data::Handle *db, const DateRange &range, RowSink *sink)
{
    const data::ConditionBuilder where = dayCondition(QStringLiteral("服务时间"), range);
    PairTable pairs(db);
    if (!pairs.ok()) {
        CountOutcome out;
        out.error = pairs.error();
        return out;
    }
    // The services grouped by name and content along the index holding both (no sort), the
    // range a filter so that SQLite never fetches rows through the date index; the distinct
    // contents, walked along their index, matched against the items once; each group added
    // to its name's pair with every item its content holds.
    const QString counting = where.isEmpty() ? QStringLiteral("count(操作员)")
                                             : QStringLiteral("count(操作员) filter (where %1)").arg(where.text());
    // Joined in written order: the groups stream in name order into the pairs' key order.
    const QString groups = QStringLiteral("select r.v,hit.iid,hit.item,r.n from (select 会员姓名 as v,服务内容 as c,%1 as n "
                                          "from 服务明细表 where 会员姓名 is not null group by 会员姓名,服务内容) r "
                                          "%2 hit on hit.c=r.c collate nocase where true")
                               .arg(counting, db->orderedJoin());
    // A name's groups of several contents add up in its pair as they come; an engine whose
    // insert meets no row it wrote itself gets them added up first.
    const QString added = db->upsertMeetsOwnRows()
                              ? groups + QStringLiteral(" on conflict (v,iid) do update set n=p.n+excluded.n")
                              : QStringLiteral("select v,iid,item,sum(n) from (%1) g group by v,iid,item").arg(groups);
    data::Statement fill(
        db, QStringLiteral("insert into %1 as p (v,iid,item,n) "
                           "with recursive d(v) as (select min(服务内容) from 服务明细表 union all "
                           "select (select min(服务内容) from 服务明细表 where 服务内容>d.v) from d where d.v is not null),"
                           "items(id,name) as materialized (select id,coalesce(服务项目,'') from 服务项目),"
                           "hit(iid,item,c) as materialized (select items.id,items.name,d.v from items join d "
                           "on d.v like %2 escape '\\') %3")
                .arg(pairs.name(), containsPattern(QStringLiteral("items.name")), added),
        where.values());
    if (!fill.ok() || !fill.run()) {
        CountOutcome out;
        out.error = fill.dbError();
        return out;
    }
    const QString sql = QStringLiteral("select coalesce(m.会员姓名,''),p.item,p.n from 会员资料 m join %1 p "
                                       "on p.v=coalesce(m.会员姓名,'') collate nocase where m.停用=0 and p.n>0 order by m.id,p.iid")
                            .arg(pairs.name());
    CountOutcome out = run(db, sql, {}, sink, [](data::Statement &st, RowOutput &rows) {
        return rows.addColumns(st);
    });
    if (out.ok && out.rowCount == 0) {
        data::Statement items(db, QStringLiteral("select exists (select 1 from 服务项目)"));
        out.nothingToCount = items.step() && items.int64(0) == 0;
    }
    return out;
}

} // namespace stats
