// What each count must give on small, hand-made data: the rules a reader of the results
// relies on, with the expected numbers written out.

#include "test_main.h"

#include "test_db.h"

#include "stats/counting.h"
#include "stats/result_writer.h"
#include "stats/stat_windows.h"

#include "data/dm.h"
#include "data/sql_values.h"

#include <QTest>

using namespace stats;

namespace {

// Flattens a count's rows into "name/item=count" strings so a whole outcome compares in one
// QCOMPARE. The "name/" part is dropped when textb is empty, so a one-column count reads "洗车=3"
// and a customer × item count reads "王五/洗车=1".
QStringList rowsOf(const CountOutcome &out)
{
    QStringList l;
    for (const ResultRow &r : out.rows)
        l << (r.textb.isEmpty() ? QString() : r.textb + QLatin1Char('/')) + r.textc + QLatin1Char('=')
                 + QString::number(r.count);
    return l;
}

// The label of the bracket holding a birth date, or "-" when none does.
QString bracketOf(const QVector<AgeBracket> &brackets, const QDate &born)
{
    // The first bracket whose range holds the date wins. Both bornFrom and bornTo are inclusive,
    // so a birth date equal to either end belongs to that bracket. Because the brackets do not
    // overlap (see bracketsAreContiguous), at most one can match.
    for (const AgeBracket &b : brackets)
        if (born >= b.bornFrom && born <= b.bornTo)
            return b.label;
    return QStringLiteral("-");
}

} // namespace

// Data-driven QTest cases: each X_data slot declares columns and adds rows, and QTest runs the
// slot X once per row, where QFETCH reads the row's values by column name.
class TestCountRules : public QObject {
    Q_OBJECT

private slots:
    // Each step ends in an open row that begins at the first bracket reaching 60. Step 10 gives
    // 50-59 and then 60以上, because 50+9=59. Step 7 gives 48-54 and then 55以上, because a 55 bracket
    // would run to 61.
    void bracketLabels_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("10") << 10
                            << QStringList{"20岁以下", "20岁-29岁", "30岁-39岁", "40岁-49岁", "50岁-59岁", "60岁以上"};
        QTest::newRow("20") << 20 << QStringList{"20岁以下", "20岁-39岁", "40岁-59岁", "60岁以上"};
        QTest::newRow("7") << 7
                           << QStringList{"20岁以下", "20岁-26岁", "27岁-33岁", "34岁-40岁", "41岁-47岁", "48岁-54岁",
                                          "55岁以上"};
        // The step-2 expectation has one under-20 row, twenty pairs from 20-21 to 58-59, and then
        // 60以上: 22 labels in all.
        QStringList two{"20岁以下"};
        for (int a = 20; a < 60; a += 2)
            two << QStringLiteral("%1岁-%2岁").arg(a).arg(a + 1);
        two << QStringLiteral("60岁以上");
        QTest::newRow("2") << 2 << two;
    }

    void bracketLabels()
    {
        QFETCH(int, step);
        QFETCH(QStringList, labels);
        QStringList got;
        // Only the labels are compared here, for one fixed today, so the date plays no part in
        // what is checked.
        for (const AgeBracket &b : ageBrackets(QDate(2011, 6, 30), step))
            got << b.label;
        QCOMPARE(got, labels);
    }

    // Whole ages: a row a-b holds everyone who has had the a-th birthday and not the
    // (b+1)-th, today included; nobody falls between two rows.
    void bracketOfBirthDate_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("born");
        QTest::addColumn<QString>("label");
        const QDate t(2011, 6, 30);
        // Someone born today is age 0 and falls in the youngest bracket. A birth date in the
        // future is in no bracket, so bracketOf answers "-".
        QTest::newRow("born today") << t << t << "20岁以下";
        QTest::newRow("born tomorrow") << t << t.addDays(1) << "-";
        // The 20th birthday falling today already moves the person into 20-29; one day later, they
        // are still under 20.
        QTest::newRow("20 today") << t << QDate(1991, 6, 30) << "20岁-29岁";
        QTest::newRow("20 tomorrow") << t << QDate(1991, 7, 1) << "20岁以下";
        QTest::newRow("29 and a half") << t << QDate(1981, 12, 31) << "20岁-29岁";
        QTest::newRow("30 tomorrow") << t << QDate(1981, 7, 1) << "20岁-29岁";
        QTest::newRow("30 today") << t << QDate(1981, 6, 30) << "30岁-39岁";
        QTest::newRow("59") << t << QDate(1951, 7, 1) << "50岁-59岁";
        QTest::newRow("60 today") << t << QDate(1951, 6, 30) << "60岁以上";
        // The oldest bracket reaches back exactly 100 years, both ends included. Born 1911-06-30,
        // the person is counted; a day earlier, they fall outside every bracket.
        QTest::newRow("100 today") << t << QDate(1911, 6, 30) << "60岁以上";
        QTest::newRow("over 100") << t << QDate(1911, 6, 29) << "-";
        // A birthday on 29 February is reached on 28 February in other years.
        QTest::newRow("leap born, day before") << QDate(2024, 2, 28) << QDate(2004, 2, 29) << "20岁以下";
        // When today is itself 29 February, a leap-day birthday falls on its own date.
        QTest::newRow("leap born, leap day") << QDate(2024, 2, 29) << QDate(2004, 2, 29) << "20岁-29岁";
        // Born 28 February: the 20th birthday was the day before the leap day, so the person is
        // already 20.
        QTest::newRow("today 29 Feb, born 28 Feb") << QDate(2024, 2, 29) << QDate(2004, 2, 28) << "20岁-29岁";
        // Born 1 March: the birthday is still a day away on 29 February 2024.
        QTest::newRow("today 29 Feb, born 1 Mar") << QDate(2024, 2, 29) << QDate(2004, 3, 1) << "20岁以下";
        // In a common year that birthday is 28 February, the day the reminder scan lists it.
        QTest::newRow("leap born, 30 on 28 Feb") << QDate(2030, 2, 28) << QDate(2000, 2, 29) << "30岁-39岁";
        QTest::newRow("leap born, 27 Feb") << QDate(2030, 2, 27) << QDate(2000, 2, 29) << "20岁-29岁";
        QTest::newRow("leap born, 1 Mar") << QDate(2030, 3, 1) << QDate(2000, 2, 29) << "30岁-39岁";
        // The same 28 February rule holds at a decade boundary deep in the table: 50 on 2030-02-28
        // gives 50-59.
        QTest::newRow("leap born, 50 on 28 Feb") << QDate(2030, 2, 28) << QDate(1980, 2, 29) << "50岁-59岁";
        QTest::newRow("born 28 Feb, 30 on 28 Feb") << QDate(2030, 2, 28) << QDate(2000, 2, 28) << "30岁-39岁";
        // An ordinary 1 March birthday is still one day short of 30 on 28 February of a common
        // year.
        QTest::newRow("born 1 Mar, 30 tomorrow") << QDate(2030, 2, 28) << QDate(2000, 3, 1) << "20岁-29岁";
    }

    void bracketOfBirthDate()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, born);
        QFETCH(QString, label);
        // Step 10 gives the brackets whose labels are listed in bracketLabels_data.
        QCOMPARE(bracketOf(ageBrackets(today, 10), born), label);
    }

    void bracketsAreContiguous_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("step");
        // The today values are a leap day, the last day of February in two common years, and the 1
        // March right after one of them. Crossed with steps that do and do not divide the forty
        // years evenly (3 and 13 do not), this makes 25 rows named "date step".
        for (const QDate &d : {QDate(2011, 6, 30), QDate(2024, 2, 29), QDate(2023, 2, 28), QDate(2023, 3, 1),
                               QDate(2030, 2, 28)})
            for (int step : {2, 3, 10, 13, 20})
                QTest::newRow(qPrintable(d.toString(Qt::ISODate) + QStringLiteral(" %1").arg(step))) << d << step;
    }

    void bracketsAreContiguous()
    {
        QFETCH(QDate, today);
        QFETCH(int, step);
        const QVector<AgeBracket> b = ageBrackets(today, step);
        // Together with the loop and the last check, this makes the brackets tile every day from
        // 100 years ago to today with no gap or overlap. The youngest bracket ends today, and each
        // older bracket ends the day before the next younger one begins.
        QCOMPARE(b.first().bornTo, today);
        for (int i = 1; i < b.size(); ++i) {
            QVERIFY(b.at(i).bornFrom <= b.at(i).bornTo);
            QCOMPARE(b.at(i).bornTo.addDays(1), b.at(i - 1).bornFrom);
        }
        QCOMPARE(b.last().bornFrom, today.addYears(-100));
    }

    // 2100 is not a leap year (divisible by 100 but not 400), while 2000 is (divisible by 400).
    // The 2011 rows cover a 30-day and a 31-day month.
    void monthEnds_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<QDate>("last");
        QTest::newRow("2008-02") << 2008 << 2 << QDate(2008, 2, 29);
        QTest::newRow("2100-02") << 2100 << 2 << QDate(2100, 2, 28);
        QTest::newRow("2000-02") << 2000 << 2 << QDate(2000, 2, 29);
        QTest::newRow("2011-04") << 2011 << 4 << QDate(2011, 4, 30);
        QTest::newRow("2011-12") << 2011 << 12 << QDate(2011, 12, 31);
    }

    void monthEnds()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(QDate, last);
        // Both ends of monthRange are inclusive days: the 1st and the month's last day.
        QCOMPARE(monthRange(year, month).to, last);
        QCOMPARE(monthRange(year, month).from, QDate(year, month, 1));
    }

    void rangeChecks_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("error");
        const QDate d(2011, 1, 1);
        // Both ends empty means no date limit, which is valid. One end alone is an error, from ==
        // to is a valid single day, and only from after to counts as reversed.
        QTest::newRow("both empty") << QDate() << QDate() << int(RangeError::None);
        QTest::newRow("from only") << d << QDate() << int(RangeError::OneEnd);
        QTest::newRow("to only") << QDate() << d << int(RangeError::OneEnd);
        QTest::newRow("one day") << d << d << int(RangeError::None);
        QTest::newRow("reversed") << d.addDays(1) << d << int(RangeError::Reversed);
    }

    void rangeChecks()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, error);
        // The RangeError is compared as an int, because the data column was declared as int.
        QCOMPARE(int(checkRange({from, to})), error);
    }

    // 洗车 is counted under 精洗车 too; %, _ and ' in names are themselves; whole days at
    // both ends; rows without a stamp are not counted; every item gets a row.
    void serviceItems()
    {
        TestDb db;
        // The names include LIKE wildcards (% and _) and a quote. "500保养" and "axb" would match
        // the patterns 50% and a_b if these were read as wildcards, and the quote would break a
        // statement built by pasting text.
        for (const char *item : {"洗车", "精洗车", "50%", "a_b", "O'Clean", "无人"})
            db.exec(QStringLiteral("insert into 服务项目 (服务项目) values (?)"), {QString::fromUtf8(item)});
        // The expected counts trace as follows. 洗车=3 is the 12:00 record plus the two 精洗车 records,
        // which contain 洗车. The 12-31 23:59:59 and 01-02 00:00:00 records fall outside the day.
        // 50%=1 and a_b=1 leave out 500保养 and axb.
        const QList<QPair<const char *, const char *>> services{
            {"精洗车", "2011-01-01 00:00:00"}, {"精洗车", "2011-01-01 23:59:59"}, {"洗车", "2011-01-01 12:00:00"},
            {"洗车", "2010-12-31 23:59:59"},   {"洗车", "2011-01-02 00:00:00"},   {"50%保养", "2011-01-01 08:00:00"},
            {"500保养", "2011-01-01 08:00:00"}, {"a_b", "2011-01-01 08:00:00"},   {"axb", "2011-01-01 08:00:00"},
            {"O'Clean", "2011-01-01 08:00:00"}};
        for (const auto &s : services)
            db.exec(QStringLiteral("insert into 服务明细表 (服务内容,服务时间,操作员) values (?,?,'甲')"),
                    {QString::fromUtf8(s.first), QString::fromUtf8(s.second)});
        // This 洗车 record lies inside the day but has no 操作员, and the expected 洗车=3 shows it is not
        // counted.
        db.exec(QStringLiteral("insert into 服务明细表 (服务内容,服务时间) values ('洗车','2011-01-01 09:00:00')"));
        // The category settings and the date field come from the window's configuration, so the
        // test counts exactly as that window does.
        const StatWindowConfig &c = *statWindow(QStringLiteral("TForm_tj_serve"));
        const CountOutcome out = countCategories(db.dm().ADO_system.handle(), c.category,
                                                 dayCondition(c.dateField, {QDate(2011, 1, 1), QDate(2011, 1, 1)}));
        QVERIFY2(out.ok, qPrintable(out.error.operatorText()));
        QCOMPARE(rowsOf(out), (QStringList{"洗车=3", "精洗车=2", "50%=1", "a_b=1", "O'Clean=1", "无人=0"}));
    }

    // Per customer: every customer in name order, stopped ones included; customers of one
    // name share the count of all records under that name.
    void perCustomer()
    {
        TestDb db;
        // Two customers are named 张三, and one of them is stopped (停用=1). Both still get a row.
        db.exec(QStringLiteral("insert into 会员资料 (会员姓名,停用,客户类别) values ('王五',0,'会员'),('张三',1,'会员'),"
                               "('李四',0,'非会员'),('张三',0,'会员')"));
        // The record for 赵六 has no customer row, so it adds no row to the result.
        for (const char *n : {"张三", "张三", "李四", "赵六"})
            db.exec(QStringLiteral("insert into 投诉明细表 (会员姓名,投诉时间,操作员) values (?,'2011-05-05 10:00:00','甲')"),
                    {QString::fromUtf8(n)});
        const StatWindowConfig &c = *statWindow(QStringLiteral("TForm_tj_accuse_hy"));
        const CountOutcome out = countCategories(db.dm().ADO_system.handle(), c.category,
                                                 dayCondition(c.dateField, {QDate(2011, 1, 1), QDate(2011, 12, 31)}));
        QVERIFY2(out.ok, qPrintable(out.error.operatorText()));
        // The names come in the order 李四, 王五, 张三. 王五 has no records but still gets 0, and each 张三
        // row carries the two records filed under that name.
        QCOMPARE(rowsOf(out), (QStringList{"李四=1", "王五=0", "张三=2", "张三=2"}));
    }

    // Customer × item: active customers only, pairs with records only.
    void customerItems()
    {
        TestDb db;
        // 张三 is stopped, so that customer's 洗车 record must not appear.
        db.exec(QStringLiteral("insert into 会员资料 (会员姓名,停用) values ('王五',0),('张三',1),('李四',0)"));
        db.exec(QStringLiteral("insert into 服务项目 (服务项目) values ('洗车'),('精洗车'),('保养')"));
        const QList<QPair<const char *, const char *>> services{
            {"王五", "精洗车"}, {"王五", "保养"}, {"张三", "洗车"}, {"李四", "洗车"}, {"李四", "洗车"}};
        for (const auto &s : services)
            db.exec(QStringLiteral("insert into 服务明细表 (会员姓名,服务内容,服务时间,操作员) values (?,?,'2011-05-05 10:00:00','甲')"),
                    {QString::fromUtf8(s.first), QString::fromUtf8(s.second)});
        const CountOutcome out = countCustomerItems(db.dm().ADO_system.handle(), {QDate(2011, 1, 1), QDate(2011, 12, 31)});
        QVERIFY2(out.ok, qPrintable(out.error.operatorText()));
        // 王五/洗车=1 comes from the 精洗车 record, matched by containment as in serviceItems. Pairs with
        // no records, such as 李四/精洗车, give no row.
        QCOMPARE(rowsOf(out), (QStringList{"王五/洗车=1", "王五/精洗车=1", "王五/保养=1", "李四/洗车=2"}));
    }

    // The sex count: rows 男 and 女 take exactly those texts; 全部 takes every stamped record.
    void sexes()
    {
        TestDb db;
        // Six members: the texts 男, 男, 女, null and M all carry an operator, and a third 男 has
        // none.
        db.exec(QStringLiteral("insert into 会员资料 (性别,操作员) values ('男','甲'),('男','甲'),('女','甲'),(null,'甲'),"
                               "('M','甲'),('男',null)"));
        const CountOutcome out = countSexes(db.dm().ADO_system.handle(), {});
        // 男=2 leaves out the 男 without an operator, and M is not 男. 全部=5 counts every stamped
        // member, including the null and M ones. The empty condition sets no limit.
        QCOMPARE(rowsOf(out), (QStringList{"男=2", "女=1", "全部=5"}));
    }

    // Twelve rows whatever the counts, the year text as chosen; a content is matched exactly.
    void months()
    {
        TestDb db;
        // The timestamps sit on month edges. The last second of 29 February 2008 counts in
        // February, the first second of March counts in March, and 2007-12-31 lies outside the
        // year.
        for (const char *t : {"2008-02-29 23:59:59", "2008-03-01 00:00:00", "2008-01-31 23:59:59", "2007-12-31 23:59:59"})
            db.exec(QStringLiteral("insert into 服务明细表 (服务时间,服务内容,操作员) values (?,'洗车','甲')"),
                    {QString::fromUtf8(t)});
        db.exec(QStringLiteral("insert into 服务明细表 (服务时间,服务内容,操作员) values ('2008-02-01 00:00:00','精洗车','甲')"));
        const StatWindowConfig &c = *statWindow(QStringLiteral("TForm_tj_serve_yf"));
        data::Handle *h = db.dm().ADO_system.handle();
        // February holds 2: the 29 February 洗车 record and the 1 February 精洗车 record.
        QStringList all{"2008年/01月=1", "2008年/02月=2", "2008年/03月=1"};
        for (int m = 4; m <= 12; ++m)
            all << QStringLiteral("2008年/%1=0").arg(monthText(m));
        QCOMPARE(rowsOf(countMonths(h, c.monthly, 2008, QStringLiteral("2008年"), QString())), all);
        // With content 洗车, February drops to 1 because 精洗车 is not counted here. Unlike the
        // category count, a month count matches its content exactly.
        QCOMPARE(rowsOf(countMonths(h, c.monthly, 2008, QStringLiteral("2008年"), QStringLiteral("洗车"))).mid(0, 3),
                 (QStringList{"2008年/01月=1", "2008年/02月=1", "2008年/03月=1"}));
        // A year with no records still gives all twelve rows, each at 0.
        QCOMPARE(rowsOf(countMonths(h, c.monthly, 2005, QStringLiteral("2005年"), QString())).size(), 12);
    }

    // An empty category table gives no rows: the window then leaves its grid as it was.
    void emptyCategories()
    {
        TestDb db;
        const CountOutcome out =
            countCategories(db.dm().ADO_system.handle(), statWindow(QStringLiteral("TForm_tj_level"))->category, {});
        QVERIFY(out.ok);
        QVERIFY(out.rows.isEmpty());
    }

    // From ten rows on the grid reads 1, 2, … 10, 11, not 1, 10, 11, 2.
    void rowsInNumberOrder()
    {
        TestDb db;
        QVector<ResultRow> rows;
        // Twelve rows named 类0 to 类11 with counts 0 to 11. Twelve rows are enough to reach
        // two-digit numbers.
        for (int i = 0; i < 12; ++i)
            rows.append({QString(), QStringLiteral("类%1").arg(i), i});
        data::DbError error;
        // Passing numbered=true makes writeResult fill texta with 1 to n. The window's order line
        // is what sorts them on the way back.
        QVERIFY2(writeResult(db.dm(), rows, true, statWindow(QStringLiteral("TForm_tj_level"))->orderLine(), &error),
                 qPrintable(error.operatorText()));
        data::Dataset &q = db.dm().q_tongyong;
        QCOMPARE(q.recordCount(), 12);
        QStringList numbers;
        for (q.first(); !q.eof(); q.next())
            numbers << q.asString(QStringLiteral("texta"));
        // texta is read back as text, yet 10, 11 and 12 must come after 9.
        QCOMPARE(numbers, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}));
    }
};

ROTAF_TEST_MAIN(TestCountRules)
#include "test_count_rules.moc"
