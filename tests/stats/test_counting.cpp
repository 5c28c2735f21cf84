// The set-based counts against the per-category loop they replace: both write 通用 and the
// rows are compared one by one, for every window of every family, on a generated club full
// of edge values, on the file and on the server. Then the rules each count must keep, one by one.

#include "test_main.h"

#include "stats_fixture.h"

#include "stats/count_loops.h"
#include "stats/counting.h"
#include "stats/result_writer.h"
#include "stats/stat_windows.h"

#include "data/scratch_table.h"
#include "data/statement.h"
#include "data/sql_values.h"
#include "data/worker_connection.h"

#include <QTest>
#include <map>
#include <memory>

using namespace stats;

// Registering the types lets MemberCriteria and DateRange serve as QTest data columns and be read
// back with QFETCH.
Q_DECLARE_METATYPE(stats::MemberCriteria)
Q_DECLARE_METATYPE(stats::DateRange)

class TestCounting : public QObject {
    Q_OBJECT

private:
    // One generated club per engine, made when a case first asks for it.
    std::map<data::Engine, std::unique_ptr<TestDb>> m_dbs;
    // The current row's club, set by useEngine. It is owned by m_dbs and valid until
    // cleanupTestCase clears the map.
    TestDb *m_db = nullptr;
    data::Handle *handle() { return m_db->dm().ADO_system.handle(); }

    // The club of the row's engine; false (the test failed) when it cannot be had.
    bool useEngine()
    {
        // Every _data slot that uses this must declare the engine column first, through
        // addEngineColumn.
        QFETCH(data::Engine, engine);
        std::unique_ptr<TestDb> &db = m_dbs[engine];
        if (!db) {
            // A club is created and filled once per engine and then kept for all later rows and
            // slots, so the fixture fill runs once per engine.
            db = std::make_unique<TestDb>(engine);
            if (!db->ok()) {
                const QString why = db->error();
                // The failed database is dropped before the failure is reported, so a later row
                // for the same engine tries again instead of reusing it.
                db.reset();
                // qFail only records the failure and does not leave this function, so the false
                // return value is what lets the caller stop.
                QTest::qFail(qPrintable(why), __FILE__, __LINE__);
                return false;
            }
            // The club is filled only after it opened, so a club stored in m_dbs is always both
            // open and filled.
            stats_fixture::fill(*db);
        }
        m_db = db.get();
        return true;
    }

    // Writes both outcomes through 通用 and compares what the window would show.
    void compareThroughScratch(const CountOutcome &loop, const CountOutcome &set, bool numbered, const QString &order)
    {
        // Both outcomes must have succeeded before either one is written.
        QVERIFY2(loop.ok, qPrintable(loop.error.operatorText()));
        QVERIFY2(set.ok, qPrintable(set.error.operatorText()));
        data::DbError error;
        // Both results go through the same scratch table 通用 in turn. The loop's rows must
        // therefore be read back as expected before the set-based rows are written.
        QVERIFY2(writeResult(m_db->dm(), loop.rows, numbered, order, &error), qPrintable(error.operatorText()));
        const QStringList expected = stats_fixture::scratchRows(*m_db, order);
        QVERIFY2(writeResult(m_db->dm(), set.rows, numbered, order, &error), qPrintable(error.operatorText()));
        const QStringList actual = stats_fixture::scratchRows(*m_db, order);
        // Rows are compared one at a time after the size check, so a failure names the first
        // differing row.
        QCOMPARE(actual.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(actual.at(i), expected.at(i));
    }

    // The QString name is turned into a char pointer for engineRow. The temporary from qPrintable
    // lives only for this call.
    static QTestData &row(data::Engine engine, const QString &name) { return engineRow(engine, qPrintable(name)); }

    static void memberCriteriaRows(data::Engine engine, const QString &prefix)
    {
        // The single day, and the three days around the turn of the year, catch off-by-one errors
        // at both ends of a range.
        const DateRange day{QDate(2011, 1, 1), QDate(2011, 1, 1)};
        const DateRange days{QDate(2010, 12, 31), QDate(2011, 1, 2)};
        row(engine, prefix + QStringLiteral(" 全部")) << MemberCriteria{};
        row(engine, prefix + QStringLiteral(" 入会一天")) << MemberCriteria{day, {}, Scope::All};
        row(engine, prefix + QStringLiteral(" 出单三天 有效")) << MemberCriteria{{}, days, Scope::Active};
        row(engine, prefix + QStringLiteral(" 两段 失效")) << MemberCriteria{days, days, Scope::Stopped};
    }

    static void categoryRows(data::Engine e, const StatWindowConfig &c)
    {
        if (c.family == Family::MemberCategory) {
            const DateRange unused;
            const DateRange day{QDate(2011, 1, 1), QDate(2011, 1, 1)};
            const DateRange days{QDate(2010, 12, 31), QDate(2011, 1, 2)};
            // Member-category windows vary the member criteria and pass an empty DateRange, which
            // goes unused. Record-category windows do the reverse. Windows of any other family add
            // no rows.
            row(e, c.name + QStringLiteral(" 全部")) << c.name << MemberCriteria{} << unused << false;
            row(e, c.name + QStringLiteral(" 入会一天"))
                << c.name << MemberCriteria{day, {}, Scope::All} << unused << false;
            row(e, c.name + QStringLiteral(" 出单 有效"))
                << c.name << MemberCriteria{{}, days, Scope::Active} << unused << false;
            row(e, c.name + QStringLiteral(" 两段 失效"))
                << c.name << MemberCriteria{days, days, Scope::Stopped} << unused << false;
        } else if (c.family == Family::RecordCategory) {
            const DateRange day{QDate(2011, 1, 1), QDate(2011, 1, 1)};
            const DateRange years{QDate(2010, 1, 1), QDate(2012, 12, 31)};
            row(e, c.name + QStringLiteral(" 一天")) << c.name << MemberCriteria{} << day << false;
            row(e, c.name + QStringLiteral(" 两年")) << c.name << MemberCriteria{} << years << false;
            // An empty DateRange means no date limit.
            row(e, c.name + QStringLiteral(" 不限")) << c.name << MemberCriteria{} << DateRange{} << false;
            // Names ordered through the collation while some sort key is not made yet.
            if (c.category.orderByName)
                row(e, c.name + QStringLiteral(" 两年 键未建")) << c.name << MemberCriteria{} << years << true;
        }
    }

private slots:
    // Dropping every club after the last slot closes their databases before the test application
    // exits.
    void cleanupTestCase() { m_dbs.clear(); }

    void categoriesMatchLoop_data()
    {
        // The columns must be declared in the same order the rows stream their values: engine,
        // window, criteria, range, keysMissing.
        addEngineColumn();
        QTest::addColumn<QString>("window");
        QTest::addColumn<MemberCriteria>("criteria");
        QTest::addColumn<DateRange>("range");
        QTest::addColumn<bool>("keysMissing");
        for (const data::Engine e : engines())
            for (const StatWindowConfig &c : statWindows())
                categoryRows(e, c);
    }

    void categoriesMatchLoop()
    {
        if (!useEngine())
            return;
        QFETCH(QString, window);
        QFETCH(MemberCriteria, criteria);
        QFETCH(DateRange, range);
        const StatWindowConfig &c = *statWindow(window);
        // The family decides which fetched value is used: the member criteria, or the window's
        // date field with the range.
        const data::ConditionBuilder where =
            c.family == Family::MemberCategory ? memberCondition(criteria) : dayCondition(c.dateField, range);
        QFETCH(bool, keysMissing);
        const CountOutcome loop = countCategoriesLoop(handle(), c.category, where);
        // A non-empty loop result keeps the case from passing on two empty outcomes, which would
        // always match.
        QVERIFY(!loop.rows.isEmpty());
        // The loop orders as the program does and so makes every key; one is taken away.
        if (keysMissing)
            m_db->exec(QStringLiteral("update 会员资料 set 会员姓名_排序=null where id=(select max(id) from 会员资料)"));
        compareThroughScratch(loop, countCategories(handle(), c.category, where), true, c.orderLine());
    }

    void sexesMatchLoop_data()
    {
        addEngineColumn();
        QTest::addColumn<MemberCriteria>("criteria");
        for (const data::Engine e : engines())
            memberCriteriaRows(e, QStringLiteral("性别"));
    }

    void sexesMatchLoop()
    {
        if (!useEngine())
            return;
        QFETCH(MemberCriteria, criteria);
        const data::ConditionBuilder where = memberCondition(criteria);
        // The sex count is checked against the same four kinds of member criteria as the category
        // windows.
        compareThroughScratch(countSexesLoop(handle(), where), countSexes(handle(), where), true,
                              statWindow(QStringLiteral("TForm_tj_sex"))->orderLine());
    }

    void agesMatchLoop_data()
    {
        addEngineColumn();
        QTest::addColumn<int>("step");
        QTest::addColumn<MemberCriteria>("criteria");
        for (const data::Engine e : engines()) {
            // Every allowed step from kMinAgeStep to kMaxAgeStep is tried with no criteria. Two
            // more rows add an active-only scope and a join range.
            for (int step = kMinAgeStep; step <= kMaxAgeStep; ++step)
                row(e, QStringLiteral("递增%1").arg(step)) << step << MemberCriteria{};
            engineRow(e, "递增10 有效") << 10 << MemberCriteria{{}, {}, Scope::Active};
            engineRow(e, "递增3 入会") << 3 << MemberCriteria{{QDate(2010, 12, 31), QDate(2011, 1, 2)}, {}, Scope::All};
        }
    }

    void agesMatchLoop()
    {
        if (!useEngine())
            return;
        QFETCH(int, step);
        QFETCH(MemberCriteria, criteria);
        // The fixture's fixed kToday keeps the brackets, and so the counts, independent of the day
        // the test runs.
        const QVector<AgeBracket> brackets = ageBrackets(stats_fixture::kToday, step);
        const data::ConditionBuilder where = memberCondition(criteria);
        compareThroughScratch(countAgesLoop(handle(), brackets, where), countAges(handle(), brackets, where), true,
                              statWindow(QStringLiteral("TForm_tj_time"))->orderLine());
    }

    void monthsMatchLoop_data()
    {
        addEngineColumn();
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("content");
        for (const data::Engine e : engines()) {
            for (const QString &w : {QStringLiteral("TForm_tj_serve_yf"), QStringLiteral("TForm_tj_accuse_yf")}) {
                row(e, w + QStringLiteral(" 2011")) << w << 2011 << QString();
                row(e, w + QStringLiteral(" 2012")) << w << 2012 << QString();
                // The contents a_b and O'x put a LIKE wildcard and a quote into the content match.
                row(e, w + QStringLiteral(" 2011 content")) << w << 2011 << QStringLiteral("a_b");
                row(e, w + QStringLiteral(" 2012 quote")) << w << 2012 << QStringLiteral("O'x");
            }
            engineRow(e, "serve 2011 洗车") << QStringLiteral("TForm_tj_serve_yf") << 2011 << QStringLiteral("洗车");
            engineRow(e, "accuse 2012 态度") << QStringLiteral("TForm_tj_accuse_yf") << 2012 << QStringLiteral("态度");
        }
    }

    void monthsMatchLoop()
    {
        if (!useEngine())
            return;
        QFETCH(QString, window);
        QFETCH(int, year);
        QFETCH(QString, content);
        const StatWindowConfig &c = *statWindow(window);
        const QString yearText = QString::number(year) + QStringLiteral("年");
        compareThroughScratch(countMonthsLoop(handle(), c.monthly, year, yearText, content),
                              countMonths(handle(), c.monthly, year, yearText, content), false, c.orderLine());
    }

    void customerItemsMatchLoop_data()
    {
        addEngineColumn();
        QTest::addColumn<DateRange>("range");
        for (const data::Engine e : engines()) {
            engineRow(e, "one day") << DateRange{QDate(2011, 1, 1), QDate(2011, 1, 1)};
            engineRow(e, "two years") << DateRange{QDate(2010, 1, 1), QDate(2012, 12, 31)};
            // A range with no records must give the same output from both counts, as must an empty
            // range, which means no limit.
            engineRow(e, "no records") << DateRange{QDate(2001, 1, 1), QDate(2001, 12, 31)};
            engineRow(e, "no date range") << DateRange{};
        }
    }

    void customerItemsMatchLoop()
    {
        if (!useEngine())
            return;
        QFETCH(DateRange, range);
        compareThroughScratch(countCustomerItemsLoop(handle(), range), countCustomerItems(handle(), range), true,
                              statWindow(QStringLiteral("TForm_tj_serve_guest"))->orderLine());
    }

    // Every row a count gives reaches 通用 once, numbered in order, also where rows go a batch
    // per insert: counts just under, at and over a batch, and many batches with a part one
    // left; missing names stay missing, a missing item becomes empty; both the rows of
    // values and the rows passed as the counting statement holds them.
    // Rows around the engine's batch of one insert: whole batches and what is left.
    void resultRowsWrittenWhole_data()
    {
        addEngineColumn();
        QTest::addColumn<int>("batches");
        QTest::addColumn<int>("extra");
        // Each pair is (batches, extra). Together they cover 0 rows, 1 row, one row under a batch,
        // exactly one batch, one row over, and two batches plus 104.
        const QList<std::pair<int, int>> sizes{{0, 0}, {0, 1}, {1, -1}, {1, 0}, {1, 1}, {2, 104}};
        for (const data::Engine e : engines())
            for (const auto &[batches, extra] : sizes)
                engineRow(e, qPrintable(QStringLiteral("%1 batches %2").arg(batches).arg(extra))) << batches << extra;
    }

    void resultRowsWrittenWhole()
    {
        if (!useEngine())
            return;
        QFETCH(int, batches);
        QFETCH(int, extra);
        // The row count is batches × rowsPerInsert + extra. For example, if rowsPerInsert were
        // 100, the pair {1,-1} would give 99 rows and {2,104} would give 304.
        const int rows = batches * handle()->rowsPerInsert() + extra;
        QStringList expected;
        QVector<ResultRow> given;
        for (int i = 1; i <= rows; ++i) {
            // Every 7th name and every 5th item is left null, and row 35 lacks both. A null
            // QString goes into the expected text as an empty field.
            const QString name = i % 7 == 0 ? QString() : QStringLiteral("名%1").arg(i);
            const QString item = i % 5 == 0 ? QString() : QStringLiteral("项%1").arg(i);
            given.append({name, item, i * 3});
            // texta is expected to be the row number i, because numbered=true, and the count is
            // i*3.
            expected << QStringLiteral("%1|%2|%3|%4").arg(i).arg(name, item).arg(i * 3);
        }
        const QString order = QStringLiteral(" order by id");
        // The counts as whole numbers: each engine writes its own text of a stored number.
        const auto written = [this] {
            QStringList rows;
            // numbera is cast to integer so every engine prints the count the same way.
            data::Statement st(handle(), QStringLiteral("select texta,textb,textc,cast(numbera as integer) from 通用 "
                                                        "order by id"));
            while (st.step())
                rows << QStringList{st.text(0), st.text(1), st.text(2), st.text(3)}.join(QLatin1Char('|'));
            // On failure the statement's error becomes the only row, so QCOMPARE shows it instead
            // of a silent empty list.
            return st.ok() ? rows : QStringList{st.error()};
        };
        data::DbError error;
        QVERIFY2(writeResult(m_db->dm(), given, true, order, &error), qPrintable(error.operatorText()));
        QCOMPARE(written(), expected);

        // The second path: the same rows come from a statement on a worker connection and are
        // copied column by column into a ResultTable, as a count does.
        data::WorkerConnection worker(m_db->dm().ADO_system);
        QVERIFY2(worker.ok(), qPrintable(worker.error().operatorText()));
        {
            data::ScratchRun run(worker);
            QVERIFY2(run.begin(), qPrintable(run.error().operatorText()));
            // The recursion stops once i reaches the bound, and the outer filter keeps i from 1 to
            // rows. With rows=0, the seed row 1 is filtered out and nothing is written.
            data::Statement counted(worker.handle(),
                                    QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<?) "
                                                   "select case when i%7=0 then null else '名'||i end,"
                                                   "case when i%5=0 then null else '项'||i end,i*3 from n where i<=? "
                                                   "order by i"),
                                    {rows, rows});
            ResultTable table(run, true);
            while (counted.step())
                QVERIFY2(table.addColumns(counted), qPrintable(table.error().operatorText()));
            // step() returning false can mean either the end or an error, so the statement is
            // checked after the loop.
            QVERIFY2(counted.ok(), qPrintable(counted.error()));
            // flush writes the last, partly filled batch, and commit makes the whole run visible.
            // The block ends the run before written() reads 通用 on the main handle.
            QVERIFY2(table.flush(), qPrintable(table.error().operatorText()));
            QVERIFY2(run.commit(), qPrintable(run.error().operatorText()));
        }
        QCOMPARE(written(), expected);
    }

    // The server keeps a worker's connection for the next count; one the server has ended
    // meanwhile is not handed out again, a new one is.
    void workerConnectionKeptUntilEnded()
    {
        TestDb db(data::Engine::Postgres);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        const auto backend = [](data::WorkerConnection &worker) {
            // pg_backend_pid names the server process behind a connection, so equal values mean
            // the same connection was reused.
            data::Statement pid(worker.handle(), QStringLiteral("select pg_backend_pid()"));
            return pid.step() ? pid.int64(0) : qint64(-1);
        };
        qint64 first = -1;
        {
            data::WorkerConnection worker(db.dm().ADO_system);
            QVERIFY2(worker.ok(), qPrintable(worker.error().operatorText()));
            first = backend(worker);
            QVERIFY(first > 0);
        }
        {
            data::WorkerConnection worker(db.dm().ADO_system);
            QVERIFY2(worker.ok(), qPrintable(worker.error().operatorText()));
            // The first worker was destroyed at the end of its block, and the next worker got that
            // same server connection back.
            QCOMPARE(backend(worker), first);
        }
        // The kept connection is ended from the main connection, while no worker holds it.
        db.exec(QStringLiteral("select pg_terminate_backend(?)"), {first});
        data::WorkerConnection worker(db.dm().ADO_system);
        QVERIFY2(worker.ok(), qPrintable(worker.error().operatorText()));
        const qint64 next = backend(worker);
        QVERIFY(next > 0 && next != first);
        // The fresh connection must also be able to run a count.
        const CountOutcome sexes = countSexes(worker.handle(), data::ConditionBuilder());
        QVERIFY2(sexes.ok, qPrintable(sexes.error.operatorText()));
    }

    // Two seats counting at once on the server each see their own result, also when one
    // begins its run while the other's is under way; a count a seat made on its worker
    // connection is that seat's result.
    void seatsSeeTheirOwnResults()
    {
        TestDb first(data::Engine::Postgres);
        QVERIFY2(first.ok(), qPrintable(first.error()));
        stats_fixture::fill(first, 80, 200, 100);
        // The second seat is a separate TDm1 opened on the same server as the first.
        data::TDm1 second;
        second.ADO_system.setServer(first.path());
        QVERIFY2(second.ADO_system.open(), qPrintable(second.ADO_system.lastError()));
        const data::ConditionBuilder all;
        const CountOutcome sexes = countSexes(first.dm().ADO_system.handle(), all);
        const CountOutcome ages = countAges(second.ADO_system.handle(), ageBrackets(stats_fixture::kToday, 20), all);
        QVERIFY(sexes.ok && ages.ok);
        // The two counts differ, so each seat's result can be told apart from the other's.
        QVERIFY(sexes.rows != ages.rows);
        const auto written = [](const CountOutcome &c) {
            QStringList rows;
            for (const ResultRow &r : c.rows)
                rows << QStringLiteral("%1|%2|%3").arg(r.textb, r.textc).arg(r.count);
            return rows;
        };
        const auto shown = [](data::TDm1 &dm) {
            QStringList rows;
            // show loads 通用 into q_tongyong in the given order. numbera is read back as a string
            // and compared to the count's number text.
            if (!data::ScratchRun::show(dm, QStringLiteral(" order by id")))
                return QStringList{dm.q_tongyong.lastError()};
            for (dm.q_tongyong.first(); !dm.q_tongyong.eof(); dm.q_tongyong.next())
                rows << QStringLiteral("%1|%2|%3").arg(dm.q_tongyong.asString(QStringLiteral("textb")),
                                                       dm.q_tongyong.asString(QStringLiteral("textc")),
                                                       dm.q_tongyong.asString(QStringLiteral("numbera")));
            return rows;
        };
        const auto add = [](data::ScratchRun &run, const CountOutcome &c) {
            for (const ResultRow &r : c.rows)
                if (!run.add({QString(), r.textb, r.textc, {}, {}, {}, {}, {}, r.count}))
                    return false;
            return true;
        };
        {
            data::ScratchRun one(first.dm());
            data::ScratchRun two(second);
            QVERIFY2(one.begin(), qPrintable(one.error().operatorText()));
            QVERIFY(add(one, sexes));
            // The second run begins while the first is still open, and the runs finish in reverse
            // order, so the two overlap fully.
            QVERIFY2(two.begin(), qPrintable(two.error().operatorText()));
            QVERIFY(add(two, ages));
            QVERIFY2(two.finish(QStringLiteral(" order by id")), qPrintable(two.error().operatorText()));
            QVERIFY2(one.finish(QStringLiteral(" order by id")), qPrintable(one.error().operatorText()));
        }
        QCOMPARE(shown(first.dm()), written(sexes));
        QCOMPARE(shown(second), written(ages));

        // The first seat counts again off its window's thread.
        data::WorkerConnection worker(first.dm().ADO_system);
        QVERIFY2(worker.ok(), qPrintable(worker.error().operatorText()));
        // The first seat counts again with step 5 on its worker connection and ends the run with
        // commit rather than finish.
        const CountOutcome again = countAges(worker.handle(), ageBrackets(stats_fixture::kToday, 5), all);
        data::ScratchRun off(worker);
        QVERIFY(off.begin() && add(off, again) && off.commit());
        // The first seat now shows the new count, while the second seat still shows its own
        // earlier ages.
        QCOMPARE(shown(first.dm()), written(again));
        QCOMPARE(shown(second), written(ages));
    }
};

ROTAF_TEST_MAIN(TestCounting)
#include "test_counting.moc"
