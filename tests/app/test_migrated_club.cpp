// A club's file moved to the server gives what the file gives: the member list in its order,
// every count of the statistics windows, the reminder scan and the cash journal's balances,
// each worked out by the program's own code on both and compared row by row.

#include "test_main.h"

#include "stats_fixture.h"

#include "cashbook/journal.h"
#include "reminders/reminder_scan.h"
#include "stats/counting.h"
#include "stats/stat_windows.h"

#include "data/postgres/pg_migrate.h"
#include "data/sql_values.h"
#include "data/statement.h"
#include "pg_cluster.h"

#include <QMap>
#include <QTest>

using namespace stats;

namespace {

// The day the reminder scan runs as; each watched date is placed at a fixed number of days before
// or after it.
const QDate kScanDay(2011, 6, 20);

// The dates the reminder scan watches, a lead for every item, and a cash journal of two
// months whose balances are not yet the running sum.
void addReminderAndCash(TestDb &db)
{
    // All the updates and the thirty inserts go into the file as one transaction, closed by the
    // commit at the end.
    db.exec(QStringLiteral("begin"));
    // Every row of 提醒功能初始表 gets 期限 45, so each item has the same lead.
    db.exec(QStringLiteral("update 提醒功能初始表 set 期限 = 45"));
    int n = 0;
    for (const QString &field : reminders::watchedFields()) {
        if (field == QLatin1String("出生日期"))
            continue;
        // Field n is set only on members whose id % 7 equals n % 7, so different fields land on
        // different members. Its date is kScanDay + 9n − 20 days: the first field gets 2011-05-31,
        // the second 2011-06-09 and the fourth 2011-06-27. Dates fall both before and after the
        // scan day.
        db.exec(QStringLiteral("update 会员资料 set %1 = ? where id % 7 = ?").arg(data::ConditionBuilder::quoteName(field)),
                {data::dateText(kScanDay.addDays(n * 9 - 20)), n % 7});
        ++n;
    }
    // Every tenth member by id becomes 非会员. The member list below keeps only 会员, so ids 10, 20, …
    // drop out of it.
    db.exec(QStringLiteral("update 会员资料 set 客户类别 = case when id % 10 = 0 then '非会员' else '会员' end"));
    // Entries alternate between March and April (3 + i % 2) on day 1 + (i·7) % 28: i = 0 gives
    // 2011-03-01 and i = 1 gives 2011-04-08. Each month gets 15 entries. Debits are i·12345
    // ten-thousandths, and credits cycle through 0, 4 and 8 units. Every balance is 1
    // ten-thousandth, so the rebalance below has values to rewrite.
    for (int i = 0; i < 30; ++i)
        db.exec(QStringLiteral("insert into 现金日记帐 (日期, 摘要, 借方, 贷方, 余额) values (?, ?, ?, ?, ?)"),
                {QStringLiteral("2011-%1-%2 00:00:00").arg(3 + i % 2, 2, 10, QLatin1Char('0')).arg(1 + (i * 7) % 28, 2, 10, QLatin1Char('0')),
                 QStringLiteral("摘要%1").arg(i), QVariant::fromValue(data::Money::fromTenThousandths(i * 12345)),
                 QVariant::fromValue(data::Money::fromTenThousandths((i % 3) * 40000)), QVariant::fromValue(data::Money::fromTenThousandths(1))});
    db.exec(QStringLiteral("commit"));
}

// Joins one result row as "textb|textc|count", e.g. "男|会员|12".
QString rowText(const ResultRow &r) { return QStringLiteral("%1|%2|%3").arg(r.textb, r.textc).arg(r.count); }

// What one database gives, as lines to compare, by part.
QMap<QString, QStringList> whatItGives(data::TDm1 &dm)
{
    QMap<QString, QStringList> parts;
    // Shared scratch list for the scan and cash parts; it is cleared before each of them fills it.
    QStringList out;
    data::Handle *db = dm.ADO_system.handle();
    // The member list by name and by card number, as the list window opens it.
    for (const QString &order : {QStringLiteral("order by 会员姓名"), QStringLiteral("order by 会员卡号 DESC")}) {
        // Both orders reuse the same dataset, which is closed after each read.
        data::Dataset &q = dm.q_hyzlb;
        if (!data::TDm1::load(q, {QStringLiteral("select * from 会员资料 where 客户类别 = '会员' "), order})) {
            out << QStringLiteral("list failed: ") + q.lastError();
            continue;
        }
        QStringList keys;
        // Keys are kept in the order the dataset returns them and joined with commas, so any
        // difference in sort order shows as a different line.
        for (q.first(); !q.eof(); q.next())
            keys << QString::number(q.currentKey());
        q.close();
        parts[QStringLiteral("member list")] << order + QStringLiteral(": ") + keys.join(QLatin1Char(','));
    }
    // Every count of the statistics windows; those listing customers by name apart.
    const auto counted = [&parts](const QString &part, const QString &what, const CountOutcome &c) {
        QStringList &out = parts[part];
        if (!c.ok)
            out << what + QStringLiteral(" failed: ") + c.error.operatorText();
        for (const ResultRow &r : c.rows)
            out << what + QLatin1Char(' ') + rowText(r);
    };
    const QString counts = QStringLiteral("counts");
    // Record categories and customer items are counted over 2010 through 2012.
    const DateRange years{QDate(2010, 1, 1), QDate(2012, 12, 31)};
    for (const StatWindowConfig &c : statWindows()) {
        // Windows that order customers by name are collected apart, so they are compared as their
        // own data row.
        const QString part = c.category.orderByName ? QStringLiteral("counts by name") : counts;
        // Only these three families are counted here; a window of any other family adds no line.
        if (c.family == Family::MemberCategory)
            counted(part, c.name, countCategories(db, c.category, memberCondition(MemberCriteria{})));
        else if (c.family == Family::RecordCategory)
            counted(part, c.name, countCategories(db, c.category, dayCondition(c.dateField, years)));
        else if (c.family == Family::Monthly)
            counted(part, c.name, countMonths(db, c.monthly, 2011, QStringLiteral("2011年"), QString()));
    }
    counted(counts, QStringLiteral("性别"), countSexes(db, memberCondition(MemberCriteria{})));
    counted(counts, QStringLiteral("年龄"), countAges(db, ageBrackets(stats_fixture::kToday, 10), memberCondition(MemberCriteria{})));
    counted(counts, QStringLiteral("客户服务"), countCustomerItems(db, years));
    // The reminder scan, every column of its rows.
    data::DbError error;
    out.clear();
    // The scan's rows are read back from q_tongyong. Every listed column is taken as text, so both
    // engines are compared on the same string form.
    if (!reminders::runReminderScan(dm, reminders::readReminderItems(dm), {QString(), QString(), kScanDay}, &error))
        out << QStringLiteral("scan failed: ") + error.operatorText();
    data::Dataset &scan = dm.q_tongyong;
    for (scan.first(); !scan.eof(); scan.next()) {
        QStringList cells;
        for (const char *c : {"texta", "textb", "textc", "textd", "texte", "textf", "textg", "datea", "numbera"})
            cells << scan.asString(QString::fromLatin1(c));
        out << QStringLiteral("提醒 ") + cells.join(QLatin1Char('|'));
    }
    parts[QStringLiteral("reminder scan")] = out;
    out.clear();
    // The cash journal rebalanced month by month, and its balances.
    for (const QDate &month : {QDate(2011, 3, 1), QDate(2011, 4, 1)}) {
        // Each month's outcome is recorded as ok and changed count, e.g. "rebalance 2011-03-01: 1
        // 15". The bool is printed as 1 or 0.
        const cashbook::RebalanceResult r = cashbook::rebalanceMonth(dm.ADO_system, cashbook::SettlementMonth(month));
        out << QStringLiteral("rebalance %1: %2 %3").arg(month.toString(Qt::ISODate)).arg(r.ok).arg(r.changed);
    }
    // Sorting by 日期 then 编号 gives both engines one fixed order. Reading the values as text means a
    // difference in how money is stored also shows up.
    data::Statement cash(db, QStringLiteral("select 编号, 日期, 借方, 贷方, 余额 from 现金日记帐 order by 日期, 编号"));
    while (cash.step())
        out << QStringLiteral("现金 %1|%2|%3|%4|%5").arg(cash.text(0), cash.text(1), cash.text(2), cash.text(3), cash.text(4));
    // A failed step is checked only after the loop, so the lines read before the failure are kept.
    if (!cash.ok())
        out << QStringLiteral("cash failed: ") + cash.error();
    parts[QStringLiteral("cash balances")] = out;
    return parts;
}

} // namespace

// Each part is built once per engine in initTestCase and then compared line by line in each data
// row.
class TestMigratedClub : public QObject {
    Q_OBJECT

    QMap<QString, QStringList> m_file;
    QMap<QString, QStringList> m_server;

private slots:
    // The club is made, moved and read once; each part is compared on its own.
    void initTestCase()
    {
        // The club starts as a SQLite file, filled by the statistics fixture and then given
        // reminder and cash data.
        TestDb file(data::Engine::Sqlite);
        QVERIFY2(file.ok(), qPrintable(file.error()));
        stats_fixture::fill(file);
        addReminderAndCash(file);
        QString error;
        const QString server = pgtest::newDatabase(&error);
        QVERIFY2(!server.isEmpty(), qPrintable(error));
        // The file is migrated before whatItGives reads it. whatItGives rebalances and rewrites
        // the cash journal, so reading it first would send already corrected balances to the
        // server and change the "changed" counts.
        const data::postgres::MigrationOutcome moved = data::postgres::migrateFile(file.path(), server, false);
        QVERIFY2(moved.ok, qPrintable(moved.error));
        data::TDm1 serverDm;
        serverDm.ADO_system.setServer(server);
        QVERIFY2(serverDm.ADO_system.open(), qPrintable(serverDm.ADO_system.lastError()));
        // Both sides go through the same whatItGives, so any difference comes from the engine and
        // not from the code that reads it.
        m_server = whatItGives(serverDm);
        m_file = whatItGives(file.dm());
    }

    void serverGivesWhatTheFileGives_data()
    {
        QTest::addColumn<QString>("part");
        // atLeast is the fewest lines the file side must give. This keeps a part from passing
        // because both sides are equally empty.
        QTest::addColumn<int>("atLeast");
        QTest::newRow("member list") << "member list" << 2;
        QTest::newRow("counts") << "counts" << 300;
        QTest::newRow("counts by name") << "counts by name" << 300;
        QTest::newRow("reminder scan") << "reminder scan" << 30;
        QTest::newRow("cash balances") << "cash balances" << 30;
    }
    void serverGivesWhatTheFileGives()
    {
        QFETCH(QString, part);
        QFETCH(int, atLeast);
        const QStringList here = m_file.value(part);
        const QStringList there = m_server.value(part);
        QVERIFY2(here.size() >= atLeast, qPrintable(QString::number(here.size())));
        // differs ends at the first index where the two lists disagree, or at the shorter length.
        qsizetype differs = 0;
        while (differs < qMin(here.size(), there.size()) && here.at(differs) == there.at(differs))
            ++differs;
        const bool same = differs == here.size() && here.size() == there.size();
        QVERIFY2(same, qPrintable(QStringLiteral("line %1 of %2\nfile: %3\nserver: %4")
                                      .arg(differs)
                                      .arg(here.size())
                                      .arg(here.value(differs), there.value(differs))));
    }
};

ROTAF_TEST_MAIN(TestMigratedClub)
#include "test_migrated_club.moc"
