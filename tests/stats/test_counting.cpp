// The set-based counts against the per-category loop they replace: both write 通用 and the
// rows are compared one by one, for every window of every family, on a generated club full
// of edge values. Then the rules each count must keep, one by one.

#include "test_main.h"

#include "stats_fixture.h"

#include "stats/count_loops.h"
#include "stats/counting.h"
#include "stats/result_writer.h"
#include "stats/stat_windows.h"

#include "data/sql_values.h"

#include <QTest>
#include <memory>

using namespace stats;

Q_DECLARE_METATYPE(stats::MemberCriteria)
Q_DECLARE_METATYPE(stats::DateRange)

class TestCounting : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    data::Handle *handle() { return m_db->dm().ADO_system.handle(); }

    // Writes both outcomes through 通用 and compares what the window would show.
    void compareThroughScratch(const CountOutcome &loop, const CountOutcome &set, bool numbered, const QString &order)
    {
        QVERIFY2(loop.ok, qPrintable(loop.error.operatorText()));
        QVERIFY2(set.ok, qPrintable(set.error.operatorText()));
        data::DbError error;
        QVERIFY2(writeResult(m_db->dm(), loop.rows, numbered, order, &error), qPrintable(error.operatorText()));
        const QStringList expected = stats_fixture::scratchRows(*m_db, order);
        QVERIFY2(writeResult(m_db->dm(), set.rows, numbered, order, &error), qPrintable(error.operatorText()));
        const QStringList actual = stats_fixture::scratchRows(*m_db, order);
        QCOMPARE(actual.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(actual.at(i), expected.at(i));
    }

    static void memberCriteriaRows(const QString &prefix)
    {
        const DateRange day{QDate(2011, 1, 1), QDate(2011, 1, 1)};
        const DateRange days{QDate(2010, 12, 31), QDate(2011, 1, 2)};
        QTest::newRow(qPrintable(prefix + QStringLiteral(" 全部"))) << MemberCriteria{};
        QTest::newRow(qPrintable(prefix + QStringLiteral(" 入会一天"))) << MemberCriteria{day, {}, Scope::All};
        QTest::newRow(qPrintable(prefix + QStringLiteral(" 出单三天 有效"))) << MemberCriteria{{}, days, Scope::Active};
        QTest::newRow(qPrintable(prefix + QStringLiteral(" 两段 失效"))) << MemberCriteria{days, days, Scope::Stopped};
    }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY(m_db->ok());
        stats_fixture::fill(*m_db);
    }

    void categoriesMatchLoop_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<MemberCriteria>("criteria");
        QTest::addColumn<DateRange>("range");
        QTest::addColumn<bool>("keysMissing");
        for (const StatWindowConfig &c : statWindows()) {
            if (c.family == Family::MemberCategory) {
                const DateRange unused;
                const DateRange day{QDate(2011, 1, 1), QDate(2011, 1, 1)};
                const DateRange days{QDate(2010, 12, 31), QDate(2011, 1, 2)};
                QTest::newRow(qPrintable(c.name + QStringLiteral(" 全部"))) << c.name << MemberCriteria{} << unused << false;
                QTest::newRow(qPrintable(c.name + QStringLiteral(" 入会一天")))
                    << c.name << MemberCriteria{day, {}, Scope::All} << unused << false;
                QTest::newRow(qPrintable(c.name + QStringLiteral(" 出单 有效")))
                    << c.name << MemberCriteria{{}, days, Scope::Active} << unused << false;
                QTest::newRow(qPrintable(c.name + QStringLiteral(" 两段 失效")))
                    << c.name << MemberCriteria{days, days, Scope::Stopped} << unused << false;
            } else if (c.family == Family::RecordCategory) {
                const DateRange day{QDate(2011, 1, 1), QDate(2011, 1, 1)};
                const DateRange years{QDate(2010, 1, 1), QDate(2012, 12, 31)};
                QTest::newRow(qPrintable(c.name + QStringLiteral(" 一天"))) << c.name << MemberCriteria{} << day << false;
                QTest::newRow(qPrintable(c.name + QStringLiteral(" 两年"))) << c.name << MemberCriteria{} << years << false;
                QTest::newRow(qPrintable(c.name + QStringLiteral(" 不限"))) << c.name << MemberCriteria{} << DateRange{}
                                                                              << false;
                // Names ordered through the collation while some sort key is not made yet.
                if (c.category.orderByName)
                    QTest::newRow(qPrintable(c.name + QStringLiteral(" 两年 键未建"))) << c.name << MemberCriteria{}
                                                                                    << years << true;
            }
        }
    }

    void categoriesMatchLoop()
    {
        QFETCH(QString, window);
        QFETCH(MemberCriteria, criteria);
        QFETCH(DateRange, range);
        const StatWindowConfig &c = *statWindow(window);
        const data::ConditionBuilder where =
            c.family == Family::MemberCategory ? memberCondition(criteria) : dayCondition(c.dateField, range);
        QFETCH(bool, keysMissing);
        const CountOutcome loop = countCategoriesLoop(handle(), c.category, where);
        QVERIFY(!loop.rows.isEmpty());
        // The loop orders as the program does and so makes every key; one is taken away.
        if (keysMissing)
            m_db->exec(QStringLiteral("update 会员资料 set 会员姓名_排序=null where id=(select max(id) from 会员资料)"));
        compareThroughScratch(loop, countCategories(handle(), c.category, where), true, c.orderLine());
    }

    void sexesMatchLoop_data()
    {
        QTest::addColumn<MemberCriteria>("criteria");
        memberCriteriaRows(QStringLiteral("性别"));
    }

    void sexesMatchLoop()
    {
        QFETCH(MemberCriteria, criteria);
        const data::ConditionBuilder where = memberCondition(criteria);
        compareThroughScratch(countSexesLoop(handle(), where), countSexes(handle(), where), true,
                              statWindow(QStringLiteral("TForm_tj_sex"))->orderLine());
    }

    void agesMatchLoop_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<MemberCriteria>("criteria");
        for (int step = kMinAgeStep; step <= kMaxAgeStep; ++step)
            QTest::newRow(qPrintable(QStringLiteral("递增%1").arg(step))) << step << MemberCriteria{};
        QTest::newRow("递增10 有效") << 10 << MemberCriteria{{}, {}, Scope::Active};
        QTest::newRow("递增3 入会")
            << 3 << MemberCriteria{{QDate(2010, 12, 31), QDate(2011, 1, 2)}, {}, Scope::All};
    }

    void agesMatchLoop()
    {
        QFETCH(int, step);
        QFETCH(MemberCriteria, criteria);
        const QVector<AgeBracket> brackets = ageBrackets(stats_fixture::kToday, step);
        const data::ConditionBuilder where = memberCondition(criteria);
        compareThroughScratch(countAgesLoop(handle(), brackets, where), countAges(handle(), brackets, where), true,
                              statWindow(QStringLiteral("TForm_tj_time"))->orderLine());
    }

    void monthsMatchLoop_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("content");
        for (const QString &w : {QStringLiteral("TForm_tj_serve_yf"), QStringLiteral("TForm_tj_accuse_yf")}) {
            QTest::newRow(qPrintable(w + QStringLiteral(" 2011"))) << w << 2011 << QString();
            QTest::newRow(qPrintable(w + QStringLiteral(" 2012"))) << w << 2012 << QString();
            QTest::newRow(qPrintable(w + QStringLiteral(" 2011 content"))) << w << 2011 << QStringLiteral("a_b");
            QTest::newRow(qPrintable(w + QStringLiteral(" 2012 quote"))) << w << 2012 << QStringLiteral("O'x");
        }
        QTest::newRow("serve 2011 洗车") << QStringLiteral("TForm_tj_serve_yf") << 2011 << QStringLiteral("洗车");
        QTest::newRow("accuse 2012 态度") << QStringLiteral("TForm_tj_accuse_yf") << 2012 << QStringLiteral("态度");
    }

    void monthsMatchLoop()
    {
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
        QTest::addColumn<DateRange>("range");
        QTest::newRow("one day") << DateRange{QDate(2011, 1, 1), QDate(2011, 1, 1)};
        QTest::newRow("two years") << DateRange{QDate(2010, 1, 1), QDate(2012, 12, 31)};
        QTest::newRow("no records") << DateRange{QDate(2001, 1, 1), QDate(2001, 12, 31)};
        QTest::newRow("no date range") << DateRange{};
    }

    void customerItemsMatchLoop()
    {
        QFETCH(DateRange, range);
        compareThroughScratch(countCustomerItemsLoop(handle(), range), countCustomerItems(handle(), range), true,
                              statWindow(QStringLiteral("TForm_tj_serve_guest"))->orderLine());
    }
};

ROTAF_TEST_MAIN(TestCounting)
#include "test_counting.moc"
