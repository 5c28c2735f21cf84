#include "stats_ops.h"
#include "server_raw.h"
#include "synthetic_data.h"

#include "data/sqlite/sqlite_handle.h"
#include "data/dm.h"
#include "data/scratch_table.h"
#include "data/statement.h"
#include "stats/background_count.h"
#include "stats/count_loops.h"
#include "stats/stat_request.h"

#include <QTextStream>
#include <memory>

#include <sqlite3.h>

namespace bench {

namespace {

// The years the generated services and complaints cover.
const stats::DateRange kAllYears{QDate(2015, 1, 1), QDate(2026, 12, 31)};

void exec(data::Handle *db, const QString &sql)
{
    char *msg = nullptr;
    if (sqlite3_exec(data::sqlite::rawOf(db), sql.toUtf8().constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
        QTextStream(stderr) << "raw statement failed: " << QString::fromUtf8(msg) << '\n';
        sqlite3_free(msg);
    }
}

// The raw form: one transaction that empties 通用, fills it with one INSERT … SELECT and
// reads the keys in the shown order, as the grid's query does.
void rawRun(data::Handle *db, const QString &insert, const QString &order)
{
    exec(db, QStringLiteral("begin immediate; delete from 通用; ") + insert + QStringLiteral("; commit"));
    data::Statement keys(db, QStringLiteral("select id from 通用") + order);
    while (keys.step()) {
    }
}

QString q(const QString &name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// The server's form of the raw run.
void rawServerRun(PGconn *conn, const QString &insert, const QString &order)
{
    pgraw::run(conn, QStringLiteral("begin; delete from 通用; ") + insert + QStringLiteral("; commit"));
    pgraw::read(conn, QStringLiteral("select id from 通用") + order, {}, 0);
}

// The best plain SQL for each kind of window, written by hand with literal values; on the
// server where its words differ (no stored sort keys: the columns' collation orders; dates
// typed; no table without a row key).
QString rawInsert(const stats::StatWindowConfig &w, const stats::StatRequest &r, bool server)
{
    using stats::Family;
    switch (w.family) {
    case Family::MemberCategory:
    case Family::RecordCategory: {
        const stats::CategoryCount &c = w.category;
        const bool records = w.family == Family::RecordCategory;
        // The generated names all have their sort keys, so the key's index gives the order; the
        // server sorts the names by their lowered text, then their own.
        const QString order =
            !c.orderByName ? QStringLiteral("c.id")
            : server ? QStringLiteral("lower(c.%1::text) collate \"PINYIN\",c.%1::text collate \"PINYIN\",c.id").arg(q(c.categoryField))
                     : QStringLiteral("c.%1,c.id").arg(q(c.categoryField + QStringLiteral("_排序")));
        // On the server names meet as lowered plain text, hashed as it is.
        const auto nameKey = [server](const QString &e) { return server ? QStringLiteral("lower(%1::text)").arg(e) : e; };
        // A name held by a group's value; the server's groups are of plain text, matched case-blind.
        const QString match = server ? QStringLiteral("lower(g.v) like lower('%'||c.%1||'%')").arg(q(c.categoryField))
                                     : QStringLiteral("g.v like '%'||c.%1||'%'").arg(q(c.categoryField));
        if (records && c.match == stats::Match::Equals)
            // The index leading with the name read once, grouped by name, the range a filter;
            // each customer looks its name's count up.
            return QStringLiteral("with g(v,n) as materialized (select %1,count(操作员) filter (where %2 between "
                                  "'%3 00:00:00' and '%4 23:59:59') from %5 group by 1) "
                                  "insert into 通用 (texta,textc,numbera) select row_number() over (order by %6),c.%7,"
                                  "coalesce(g.n,0) from %8 c left join g on g.v=%9 order by %6")
                .arg(nameKey(q(c.countedField)), q(w.dateField), r.days.from.toString(Qt::ISODate),
                     r.days.to.toString(Qt::ISODate), q(c.countedTable), order, q(c.categoryField),
                     q(c.categoryTable), nameKey(QStringLiteral("c.") + q(c.categoryField)));
        if (records) {
            const QString range = QStringLiteral("%1 between '%2 00:00:00' and '%3 23:59:59'")
                                      .arg(q(w.dateField), r.days.from.toString(Qt::ISODate), r.days.to.toString(Qt::ISODate));
            // On the server the rows of the range grouped by their plain text once (hashed as
            // they are), the few groups matched case-blind with each name; on the file the few
            // distinct values walked along their index, each counted by a seek.
            const QString groups =
                server ? QStringLiteral("g(v,n) as materialized (select cast(%1 as text),count(操作员) from %2 where %3 group by 1)")
                             .arg(q(c.countedField), q(c.countedTable), range)
                       : QStringLiteral("recursive d(v) as (select min(%1) from %2 union all select (select min(%1) "
                                        "from %2 where %1>d.v) from d where d.v is not null),"
                                        "g(v,n) as materialized (select v,(select count(操作员) from %2 where %1=d.v and %3) "
                                        "from d where v is not null)")
                             .arg(q(c.countedField), q(c.countedTable), range);
            return QStringLiteral("with %1 insert into 通用 (texta,textc,numbera) select row_number() over (order by %2),c.%3,"
                                  "coalesce((select sum(n) from g where %4),0) from %5 c order by %2")
                .arg(groups, order, q(c.categoryField), match, q(c.categoryTable));
        }
        if (c.match == stats::Match::Equals)
            return QStringLiteral("insert into 通用 (texta,textc,numbera) select row_number() over (order by %1),c.%2,"
                                  "coalesce(g.n,0) from %3 c left join (select %4 v,count(操作员) n from %5 group by %4) g "
                                  "on g.v=c.%2 order by %1")
                .arg(order, q(c.categoryField), q(c.categoryTable), q(c.countedField), q(c.countedTable));
        // On the server the values are grouped by their plain text (hashed as they are).
        const QString value = server ? QStringLiteral("cast(%1 as text)").arg(q(c.countedField)) : q(c.countedField);
        return QStringLiteral("with g as materialized (select %1 v,count(操作员) n from %2 group by 1) "
                              "insert into 通用 (texta,textc,numbera) select row_number() over (order by %3),c.%4,"
                              "coalesce((select sum(n) from g where %5),0) from %6 c order by %3")
            .arg(value, q(c.countedTable), order, q(c.categoryField), match, q(c.categoryTable));
    }
    case Family::Sex:
        return QStringLiteral("with s(m,f,a) as (select count(操作员) filter (where 性别='男'),"
                              "count(操作员) filter (where 性别='女'),count(操作员) from 会员资料) "
                              "insert into 通用 (texta,textc,numbera) select '1','男',m from s union all "
                              "select '2','女',f from s union all select '3','全部',a from s");
    case Family::Age: {
        QStringList rows;
        const QVector<stats::AgeBracket> b = stats::ageBrackets(r.today, r.ageStep);
        for (int i = 0; i < b.size(); ++i)
            rows << (server ? QStringLiteral("('%1','%2',timestamp '%3 00:00:00',timestamp '%4 23:59:59')")
                            : QStringLiteral("('%1','%2','%3 00:00:00','%4 23:59:59')"))
                        .arg(i + 1)
                        .arg(b.at(i).label, b.at(i).bornFrom.toString(Qt::ISODate), b.at(i).bornTo.toString(Qt::ISODate));
        return QStringLiteral("with b(n,label,lo,hi) as (values %1),d as materialized (select 出生日期 v,count(操作员) k "
                              "from 会员资料 group by 出生日期) insert into 通用 (texta,textc,numbera) "
                              "select n,label,coalesce((select sum(k) from d where v between lo and hi),0) from b")
            .arg(rows.join(QLatin1Char(',')));
    }
    case Family::CustomerItem:
        if (server)
            // The distinct contents matched with the items once, the services grouped by name
            // and content, the groups added up by name and item; each active customer takes
            // its own in item order.
            return QStringLiteral(
                       "insert into 通用 (texta,textb,textc,numbera) "
                       "with hit as materialized (select i.id iid,i.服务项目 item,d.c from 服务项目 i join (select distinct "
                       "服务内容 c from 服务明细表) d on d.c like '%'||i.服务项目||'%'),"
                       "g as (select 会员姓名 v,服务内容 c,count(操作员) filter (where 服务时间 between '%1 00:00:00' and "
                       "'%2 23:59:59') n from 服务明细表 where 会员姓名 is not null group by 1,2),"
                       "p as (select g.v,hit.iid,min(hit.item) item,sum(g.n) n from g join hit on hit.c=g.c group by 1,2) "
                       "select row_number() over (order by m.id,p.iid),m.会员姓名,p.item,p.n from 会员资料 m join p on "
                       "p.v=m.会员姓名 where m.停用=0 and p.n>0 order by m.id,p.iid")
                .arg(r.days.from.toString(Qt::ISODate), r.days.to.toString(Qt::ISODate));
        // The services grouped by name and content along their index, the distinct contents
        // matched with the items once, the groups added up by name and item in a table keyed
        // so, from which each customer seeks its own in item order; nothing is sorted.
        return QStringLiteral(
                   "create temp table p(v text collate nocase,iid integer,item text,n integer,primary key (v,iid)) "
                   "without rowid;"
                   "insert into p with recursive d(v) as (select min(服务内容) from 服务明细表 union all select (select "
                   "min(服务内容) from 服务明细表 where 服务内容>d.v) from d where d.v is not null),"
                   "hit as materialized (select i.id iid,i.服务项目 item,d.v c from 服务项目 i join d on d.v like "
                   "'%'||i.服务项目||'%') "
                   "select r.v,hit.iid,hit.item,r.n from (select 会员姓名 v,服务内容 c,count(操作员) filter (where 服务时间 "
                   "between '%1 00:00:00' and '%2 23:59:59') n from 服务明细表 where 会员姓名 is not null group by 1,2) r "
                   "cross join hit on hit.c=r.c where true on conflict (v,iid) do update set n=n+excluded.n;"
                   "insert into 通用 (texta,textb,textc,numbera) select row_number() over (order by m.id,p.iid),"
                   "m.会员姓名,p.item,p.n from 会员资料 m join p on p.v=m.会员姓名 where m.停用=0 and p.n>0 order by m.id,p.iid;"
                   "drop table p")
            .arg(r.days.from.toString(Qt::ISODate), r.days.to.toString(Qt::ISODate));
    case Family::Monthly: {
        // Each content (and none) sought in the index leading with the content, which holds
        // the date and the stamp.
        const stats::DateRange year = stats::yearRange(r.year);
        if (server)
            // Every row of the year counted by its month: the contents, and none, are all.
            return QStringLiteral("insert into 通用 (textb,textc,numbera) select '%1',months.k||'月',coalesce(m.n,0) "
                                  "from (values ('01'),('02'),('03'),('04'),('05'),('06'),('07'),('08'),('09'),('10'),"
                                  "('11'),('12')) months(k) left join (select to_char(%2,'MM') k,count(操作员) n from %3 "
                                  "where %2 between '%4 00:00:00' and '%5 23:59:59' group by 1) m using (k)")
                .arg(r.yearText, q(w.monthly.dateField), q(w.monthly.table), year.from.toString(Qt::ISODate),
                     year.to.toString(Qt::ISODate));
        const QString range = QStringLiteral("%1 between '%2 00:00:00' and '%3 23:59:59'")
                                  .arg(q(w.monthly.dateField), year.from.toString(Qt::ISODate),
                                       year.to.toString(Qt::ISODate));
        return QStringLiteral("with recursive d(v) as (select min(%1) from %2 union all select (select min(%1) from %2 "
                              "where %1>d.v) from d where d.v is not null),"
                              "s(t,o) as (select %3,操作员 from %2 where %1 in (select v from d where v is not null) and %4 "
                              "union all select %3,操作员 from %2 where %1 is null and %4),"
                              "m(k,n) as (select substr(t,6,2),count(o) from s group by 1),"
                              "months(k) as (values ('01'),('02'),('03'),('04'),('05'),"
                              "('06'),('07'),('08'),('09'),('10'),('11'),('12')) "
                              "insert into 通用 (textb,textc,numbera) select '%5',months.k||'月',coalesce(m.n,0) "
                              "from months left join m using (k)")
            .arg(q(w.monthly.contentField), q(w.monthly.table), q(w.monthly.dateField), range, r.yearText);
    }
    }
    return {};
}

QString opName(const stats::StatWindowConfig &w)
{
    QString n = w.name;
    return QStringLiteral("stat_") + n.remove(QStringLiteral("TForm_tj_"));
}

} // namespace

QVector<Operation> statsOperations(data::TDm1 &dm)
{
    // The counts need the lookup tables; they are filled on the first statistics run only,
    // so the other operations leave the database as it was.
    auto prepared = std::make_shared<bool>(false);
    auto prepare = [&dm, prepared] {
        QString error;
        if (!*prepared && !fillLookups(dm.ADO_system.handle(), &error))
            QTextStream(stderr) << "lookup tables: " << error << '\n';
        *prepared = true;
    };

    stats::StatRequest request;
    request.days = kAllYears;
    request.today = QDate(2026, 6, 30);
    request.year = 2020;
    request.yearText = QStringLiteral("2020年");

    QVector<Operation> ops;
    for (const stats::StatWindowConfig &w : stats::statWindows()) {
        const stats::StatWindowConfig *window = &w;
        ops.append({opName(w),
                    [&dm, window, request, prepare] {
                        prepare();
                        // What "统计" runs: the count written into 通用 on its own connection, then
                        // the grid's query.
                        dm.q_tongyong.close();
                        const stats::CountOutcome out = stats::countIntoResult(
                            dm.ADO_system, window->numbered, [&](data::Handle *db, stats::RowSink *sink) {
                                return stats::countFor(db, *window, request, sink);
                            });
                        if (!out.ok || !data::ScratchRun::show(dm, window->orderLine()))
                            QTextStream(stderr) << window->name << ": " << out.error.operatorText()
                                                << dm.q_tongyong.lastError() << '\n';
                        dm.q_tongyong.close();
                    },
                    [&dm, window, request, prepare] {
                        prepare();
                        if (onServer(dm))
                            rawServerRun(serverConnection(dm), rawInsert(*window, request, true), window->orderLine());
                        else
                            rawRun(dm.ADO_system.handle(), rawInsert(*window, request, false), window->orderLine());
                    }});
    }
    if (onServer(dm))
        return ops;     // the loop below is the file's yardstick only
    // The customer × item count as first written, one count per customer and item, on the
    // first thousand active customers; its time scales with the number of customers.
    ops.append({QStringLiteral("stat_serve_guest_loop_1k"),
                [&dm, prepare] {
                    prepare();
                    stats::countCustomerItemsLoop(dm.ADO_system.handle(), kAllYears, 1000);
                },
                {}});
    return ops;
}

} // namespace bench
