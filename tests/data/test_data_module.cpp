// The stored forms of every column type, the condition builder with bound values, the
// searches' day range check, transactions, the delivered content, and the refusals when a
// file is not this system's database.
#include "test_main.h"

#include "data/condition_builder.h"
#include "data/connection.h"
#include "data/day_range.h"
#include "data/new_database.h"
#include "data/password_hash.h"
#include "data/scratch_table.h"
#include "data/sql_values.h"
#include "data/statement.h"
#include "data/transaction.h"
#include "test_db.h"

#include <QCryptographicHash>
#include <QFile>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <limits>
#include <stdexcept>

#include "data/sqlite/sqlite_handle.h"

#include <sqlite3.h>

using namespace data;

// Each slot builds its own TestDb and reads through the data module's member datasets, so no slot
// sees rows written by another. The assertions rely on each TestDb starting with only the
// delivered content: one operator, ten reminder rows and otherwise empty tables. A slot whose name
// ends in _data only fills a table of rows, and QTest runs the slot of the same name once per row.
class TestDataModule : public QObject {
    Q_OBJECT

    static QByteArray digest(const QString &path)
    {
        // The result of open() is not checked; both callers reach this only after QFile::exists
        // reported the path.
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }

    // Rows of the customer table whose name satisfies a built condition.
    static QStringList namesWhere(TDm1 &dm, const ConditionBuilder &c)
    {
        // The condition's text holds placeholders, and c.values() binds them by position, the same
        // pairing every other search in these tests uses.
        Dataset &q = dm.q_hyzlb;
        QStringList out;
        // An error comes back as a one-element list starting with "error: ", so a QCOMPARE against
        // the expected names prints the message instead of only reporting a mismatch.
        if (!TDm1::load(q, {QStringLiteral("select * from 会员资料"), QStringLiteral("where ") + c.text(),
                            QStringLiteral("order by 会员姓名")},
                        c.values()))
            return {QStringLiteral("error: ") + q.lastError()};
        // first(), eof() and next() are the dataset's walk over every loaded row; an empty result
        // leaves eof() true at once and the list empty.
        for (q.first(); !q.eof(); q.next())
            out << q.asString(QStringLiteral("会员姓名"));
        return out;
    }

private slots:
    // rotaf-newdb takes an option it does not know for no file to make ("--help" made one).
    void newDatabaseToolMakesNoFileOfAnOption_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<int>("exitCode");
        // Asking for help is a success with exit code 0, while an option the tool does not know
        // exits with 2. Both rows must still print a usage text.
        QTest::newRow("--help") << "--help" << 0;
        QTest::newRow("-h") << "-h" << 0;
        QTest::newRow("unknown") << "--size" << 2;
    }
    void newDatabaseToolMakesNoFileOfAnOption()
    {
        QFETCH(QString, argument);
        QFETCH(int, exitCode);
        QTemporaryDir dir;
        QProcess tool;
        // The tool runs in an empty temporary directory, so a file it makes under a relative name
        // appears there and is caught by the listing at the end.
        tool.setWorkingDirectory(dir.path());
        tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/rotaf-newdb"), {argument});
        QVERIFY(tool.waitForFinished(30000));
        QCOMPARE(tool.exitCode(), exitCode);
        // The usage text may go to either stream, so both are read and either one containing
        // "usage" passes.
        QVERIFY(tool.readAllStandardOutput().contains("usage") || tool.readAllStandardError().contains("usage"));
        // NoDotAndDotDot with AllEntries lists every file and directory except "." and "..", so an
        // empty list means the tool left nothing behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }

    void reminderRowsInTheirOrder()
    {
        TestDb db;
        QVERIFY(db.ok());
        Dataset &q = db.dm().q_change;
        // There is no order by, so the comparison also checks that the rows come back in the order
        // the delivered table holds them.
        QVERIFY(TDm1::load(q, {QStringLiteral("select * from 提醒功能初始表")}));
        QStringList items;
        for (q.first(); !q.eof(); q.next())
            items << q.asString(QStringLiteral("项目"));
        QCOMPARE(items, deliveredReminderItems());
        QCOMPARE(items.size(), 10);
    }

    void deliveredOperatorHoldsEveryPermission()
    {
        TestDb db;
        Dataset &q = db.dm().q_qxb;
        QVERIFY(TDm1::load(q, {QStringLiteral("select * from 权限表 order by 姓名")}));
        // Exactly one operator is delivered; a second row would make the loop below check only the
        // first.
        QCOMPARE(q.recordCount(), 1);
        // Each permission column of the delivered operator must read as true; the flag's name is
        // the failure message.
        for (const QString &flag : permissionFields())
            QVERIFY2(q.asBool(flag), qPrintable(flag));
        // The 33 of the operator table, and queuing and sending reminder messages.
        QCOMPARE(permissionFields().size(), 34);
        QCOMPARE(permissionFields().constLast(), QStringLiteral("短信发送权"));
        // The delivered operator has an empty password, which passwordMatches accepts only for
        // empty input (see passwordsAreHashedAndCaseBlind).
        QVERIFY(q.asString(QStringLiteral("操作口令")).isEmpty());
    }

    void dayRangeCoversWholeDays_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("inside");
        // The four rows sit one second inside and one second outside each end: the first and last
        // seconds of June are in, and the neighbouring seconds of May 31 and July 1 are out.
        QTest::newRow("first second of the first day") << "2011-06-01 00:00:00" << true;
        QTest::newRow("last second of the last day") << "2011-06-30 23:59:59" << true;
        QTest::newRow("day before") << "2011-05-31 23:59:59" << false;
        QTest::newRow("day after") << "2011-07-01 00:00:00" << false;
    }
    void dayRangeCoversWholeDays()
    {
        QFETCH(QString, stored);
        QFETCH(bool, inside);
        TestDb db;
        // The stored time is bound as a parameter, so it reaches the column exactly as written in
        // the data row.
        db.exec(QStringLiteral("insert into 服务明细表 (服务单号, 服务时间) values ('A', ?)"), {stored});
        ConditionBuilder c;
        c.dayRange(QStringLiteral("服务时间"), QDate(2011, 6, 1), QDate(2011, 6, 30));
        Dataset &q = db.dm().q_serve_mxb;
        QVERIFY(TDm1::load(q, {QStringLiteral("select * from 服务明细表"), QStringLiteral("where ") + c.text()},
                           c.values()));
        QCOMPARE(q.recordCount(), inside ? 1 : 0);
    }

    void monthRangeFollowsTheMonthEnd_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("lastDay");
        QTest::newRow("31-day month") << 2011 << 12 << 31;
        QTest::newRow("30-day month") << 2011 << 9 << 30;
        // The leap-year rows follow the Gregorian rules: 2012 is divisible by 4, 1900 is divisible
        // by 100 but not by 400 and so is common, and 2000 is divisible by 400 and so is leap.
        QTest::newRow("leap February") << 2012 << 2 << 29;
        QTest::newRow("common February") << 2011 << 2 << 28;
        QTest::newRow("century not leap") << 1900 << 2 << 28;
        QTest::newRow("400-year leap") << 2000 << 2 << 29;
    }
    void monthRangeFollowsTheMonthEnd()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, lastDay);
        // monthEnd gives the last day number, and monthRange must build its end bound from the
        // same day.
        QCOMPARE(monthEnd(year, month), lastDay);
        ConditionBuilder c;
        c.monthRange(QStringLiteral("日期"), year, month);
        // The second bound value is the last second of the month as text with a zero-padded month;
        // for 2011 and 9 it is "2011-09-30 23:59:59".
        QCOMPARE(c.values().at(1).toString(),
                 QStringLiteral("%1-%2-%3 23:59:59").arg(year).arg(month, 2, 10, QLatin1Char('0')).arg(lastDay));
    }

    void containsMatchesTypedWildcardsLiterally_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        // A plain character matches every name that contains it. Each later row types one
        // character that LIKE or SQL treat specially and must find only the name holding that
        // character literally.
        QTest::newRow("plain text") << "张" << QStringList{"100%张", "O'张", "张_三", "张三", "张\\三"};
        QTest::newRow("percent is a percent sign") << "%" << QStringList{"100%张"};
        QTest::newRow("underscore is an underscore") << "_" << QStringList{"张_三"};
        QTest::newRow("backslash") << "\\" << QStringList{"张\\三"};
        QTest::newRow("quote") << "'" << QStringList{"O'张"};
        // The lower-case "o'" still finds "O'张", so contains() compares without regard to case for
        // these letters.
        QTest::newRow("case-insensitive") << "o'" << QStringList{"O'张"};
    }
    void containsMatchesTypedWildcardsLiterally()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        TestDb db;
        // Each of the five names carries one of the special characters: underscore, percent sign,
        // quote and backslash.
        for (const char *n : {"张三", "张_三", "100%张", "O'张", "张\\三"})
            db.exec(QStringLiteral("insert into 会员资料 (会员姓名) values (?)"), {QString::fromUtf8(n)});
        ConditionBuilder c;
        c.contains(QStringLiteral("会员姓名"), typed);
        QStringList names = namesWhere(db.dm(), c);
        // Both lists are sorted on the Qt side, so the comparison does not depend on how the
        // database orders these names.
        names.sort();
        found.sort();
        QCOMPARE(names, found);
    }

    void conditionsChainWithAnd()
    {
        TestDb db;
        // Only 甲 is both in the 会员 category and not disabled; 乙 fails the yes/no test and 丙 fails
        // the equality.
        db.exec(QStringLiteral("insert into 会员资料 (会员姓名, 停用, 客户类别) values ('甲', 0, '会员'), ('乙', 1, '会员'),"
                               " ('丙', 0, '非会员')"));
        ConditionBuilder c;
        c.equals(QStringLiteral("客户类别"), QStringLiteral("会员"));
        c.yesNo(QStringLiteral("停用"), false);
        // Each added condition is wrapped in parentheses and joined with "and" and no spaces, so
        // two conditions read "(first)and(second)".
        QVERIFY(c.text().startsWith(QLatin1String("(")));
        QVERIFY(c.text().contains(QLatin1String(")and(")));
        QCOMPARE(namesWhere(db.dm(), c), QStringList{QStringLiteral("甲")});
    }

    void currencySumsStayExact()
    {
        TestDb db;
        // 0.1 + 0.2 in binary floating point is not 0.3; in ten-thousandths it is.
        for (const char *amount : {"0.10", "0.20", "1234567.89", "-0.30"}) {
            // Amounts are stored as whole ten-thousandths: 0.10 becomes 1000, 0.20 becomes 2000,
            // -0.30 becomes -3000 and 1234567.89 becomes 12345678900.
            const auto v = currencyFromText(QString::fromLatin1(amount));
            QVERIFY(v);
            db.exec(QStringLiteral("insert into 现金日记帐 (借方) values (?)"), {*v});
        }
        Dataset &q = db.dm().q_search;
        QVERIFY(TDm1::load(q, {QStringLiteral("select sum(借方) as s from 现金日记帐")}));
        // The integer sum is 1000 + 2000 + 12345678900 - 3000 = 12345678900, which prints back as
        // "1234567.89" with nothing lost to rounding.
        QCOMPARE(currencyToText(q.asInteger(QStringLiteral("s"))), QStringLiteral("1234567.89"));
        ConditionBuilder c;
        // The range takes both ends inclusively, so 0.10 and 0.20 count, while -0.30 and the large
        // amount fall outside, giving 2.
        c.moneyRange(QStringLiteral("借方"), *currencyFromText(QStringLiteral("0.1")),
                     *currencyFromText(QStringLiteral("0.2")));
        QVERIFY(TDm1::load(q, {QStringLiteral("select count(*) as n from 现金日记帐 where ") + c.text()}, c.values()));
        QCOMPARE(q.asInteger(QStringLiteral("n")), 2);
    }

    void currencyTextRoundTrips_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<QString>("shown");
        // Whole amounts show two decimals, and a fourth decimal is shown only when it is needed,
        // as in "0.0001" stored as 1.
        QTest::newRow("whole") << "12" << qint64(120000) << "12.00";
        QTest::newRow("cents") << "12.5" << qint64(125000) << "12.50";
        QTest::newRow("four decimals") << "0.0001" << qint64(1) << "0.0001";
        QTest::newRow("negative") << "-3.25" << qint64(-32500) << "-3.25";
    }
    void currencyTextRoundTrips()
    {
        QFETCH(QString, text);
        QFETCH(qint64, stored);
        QFETCH(QString, shown);
        // value_or(-999) turns a refused parse into a number the comparison can print, instead of
        // reading an empty optional.
        QCOMPARE(currencyFromText(text).value_or(-999), stored);
        QCOMPARE(currencyToText(stored), shown);
    }

    // One rule for every value a window or an import hands the data module: it is stored as
    // what it means, whatever its C++ type, or refused with an error naming the field and
    // never stored as NULL or 0. `stored` is SQLite's quote() of the column after the row
    // was posted; a refused value leaves the column as the new row had it.
    void valuesAreStoredStrictly_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("stored");
        // The three tables supply the column kinds under test: currency in 现金日记帐, number, date and
        // yes/no in 会员资料, and integer in 提醒功能初始表.
        const QString cash = QStringLiteral("现金日记帐"), members = QStringLiteral("会员资料"),
                      reminders = QStringLiteral("提醒功能初始表");
        const QString debit = QStringLiteral("借方");
        auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };
        // Currency: the same amount whatever the type; four decimals, half to even.
        row("money int") << cash << debit << QVariant(100) << true << "1000000";
        row("money qint64") << cash << debit << QVariant(qint64(100)) << true << "1000000";
        row("money double") << cash << debit << QVariant(100.0) << true << "1000000";
        row("money text") << cash << debit << QVariant(QStringLiteral("100")) << true << "1000000";
        row("money exact") << cash << debit << QVariant::fromValue(Money::fromTenThousandths(1000000)) << true
                           << "1000000";
        // In binary 0.1 + 0.2 is 0.30000000000000004; rounded to four decimals it becomes 0.3,
        // stored as 3000.
        row("money 0.1+0.2") << cash << debit << QVariant(0.1 + 0.2) << true << "3000";
        row("money five decimals up") << cash << debit << QVariant(1.23456) << true << "12346";
        // Text keeps the exact digits: 1.23455 is exactly 12345.5 ten-thousandths and rounds to
        // the even 12346, while 1.23445 is 12344.5 and rounds to the even 12344.
        row("money half to even, odd") << cash << debit << QVariant(QStringLiteral("1.23455")) << true << "12346";
        row("money half to even, even") << cash << debit << QVariant(QStringLiteral("1.23445")) << true << "12344";
        row("money negative") << cash << debit << QVariant(QStringLiteral("-0.5")) << true << "-5000";
        // Blank text means no amount and is accepted as NULL, unlike text that is not a number.
        row("money empty text") << cash << debit << QVariant(QStringLiteral(" ")) << true << "NULL";
        row("money not a number") << cash << debit << QVariant(QStringLiteral("abc")) << false << "NULL";
        row("money grouping") << cash << debit << QVariant(QStringLiteral("1,000")) << false << "NULL";
        // The largest qint64 times 10000 cannot be held in ten-thousandths, so it is refused, not
        // wrapped.
        row("money out of range") << cash << debit << QVariant(std::numeric_limits<qint64>::max()) << false << "NULL";
        row("money infinite") << cash << debit << QVariant(qInf()) << false << "NULL";
        // Number.
        row("number text") << members << "实收会费" << QVariant(QStringLiteral("12.5")) << true << "12.5";
        // A number column stores a real, which quote() writes with a decimal point, so 3 shows as
        // "3.0".
        row("number int") << members << "实收会费" << QVariant(3) << true << "3.0";
        row("number not a number") << members << "实收会费" << QVariant(QStringLiteral("12元")) << false << "NULL";
        row("number nan text") << members << "实收会费" << QVariant(QStringLiteral("nan")) << false << "NULL";
        // Integer.
        row("integer text") << reminders << "期限" << QVariant(QStringLiteral(" 42 ")) << true << "42";
        row("integer whole double") << reminders << "期限" << QVariant(3.0) << true << "3";
        row("integer fraction") << reminders << "期限" << QVariant(3.5) << false << "NULL";
        row("integer fraction text") << reminders << "期限" << QVariant(QStringLiteral("4.2")) << false << "NULL";
        row("integer not a number") << reminders << "期限" << QVariant(QStringLiteral("三十")) << false << "NULL";
        // Dates.
        row("date text") << members << "出生日期" << QVariant(QStringLiteral("2011-6-3")) << true
                         << "'2011-06-03 00:00:00'";
        row("date no such day") << members << "出生日期" << QVariant(QStringLiteral("2011-02-30")) << false << "NULL";
        row("date not a date") << members << "出生日期" << QVariant(QStringLiteral("明天")) << false << "NULL";
        // An integer that looks like a date is refused; a date must arrive as a date or as date
        // text.
        row("date a number") << members << "出生日期" << QVariant(20110603) << false << "NULL";
        // Yes/no.
        row("yes/no true") << members << "停用" << QVariant(true) << true << "1";
        // -1 is accepted as true and stored as 1. Any other number or text is refused, and the
        // column keeps the new row's 0.
        row("yes/no older true") << members << "停用" << QVariant(-1) << true << "1";
        row("yes/no other number") << members << "停用" << QVariant(2) << false << "0";
        row("yes/no other text") << members << "停用" << QVariant(QStringLiteral("abc")) << false << "0";
    }
    void valuesAreStoredStrictly()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(bool, accepted);
        QFETCH(QString, stored);
        TestDb db;
        Dataset &q = db.dm().q_change;
        QVERIFY(TDm1::load(q, {QStringLiteral("select * from ") + table}));
        // The row is appended to a dataset loaded with the whole table, so the values the new row
        // starts with stay visible in `stored` when the tested value is refused.
        QVERIFY(q.append());
        QCOMPARE(q.setValue(field, value), accepted);
        if (!accepted)
            QVERIFY2(q.lastError().contains(field), qPrintable(q.lastError()));
        // The row is posted even when the tested value was refused, so the lookup below sees
        // exactly what the refusal left in the column.
        expectOk(q.setValue(QStringLiteral("操作员"), QStringLiteral("甲")), q);
        QVERIFY2(q.post(), qPrintable(q.lastError()));
        Dataset &s = db.dm().q_search;
        // quote() shows the stored type: text in single quotes, integers bare, reals with a
        // decimal point and NULL as NULL. currentKey() is bound as the rowid of the posted row.
        QVERIFY(TDm1::load(s, {QStringLiteral("select quote(%1) as v from %2 where rowid = ?").arg(field, table)},
                           {q.currentKey()}));
        QCOMPARE(s.asString(QStringLiteral("v")), stored);
    }

    void moneyReadsBackAsTheSameAmount()
    {
        TestDb db;
        Dataset &q = db.dm().q_xjrjz;
        QVERIFY(TDm1::load(q, {QStringLiteral("select * from 现金日记帐")}));
        QVERIFY(q.append());
        QVERIFY(q.setValue(QStringLiteral("借方"), QStringLiteral("12.5")));
        // The value read from 借方 is fed back into 贷方, so the form the dataset hands out must be
        // accepted as the same amount.
        QVERIFY(q.setValue(QStringLiteral("贷方"), q.value(QStringLiteral("借方"))));
        // The two Money amounts add exactly, 125000 + 125000 = 250000 ten-thousandths, which shows
        // as "25.00".
        QVERIFY(q.setValue(QStringLiteral("余额"),
                             QVariant::fromValue(q.asCurrency(QStringLiteral("借方")) + q.asCurrency(QStringLiteral("贷方")))));
        QVERIFY2(q.post(), qPrintable(q.lastError()));
        QCOMPARE(q.asCurrency(QStringLiteral("贷方")), Money::fromTenThousandths(125000));
        QCOMPARE(q.asString(QStringLiteral("余额")), QStringLiteral("25.00"));
        QCOMPARE(q.value(QStringLiteral("余额")).toLongLong(), 250000);
    }

    void typedValuesRoundTrip()
    {
        TestDb db;
        Dataset &q = db.dm().q_hyzlb;
        QVERIFY(TDm1::load(q, {QStringLiteral("select * from 会员资料")}));
        QVERIFY(q.append());
        // A quote inside the name must survive storing and reading back unchanged.
        QVERIFY(q.setValue(QStringLiteral("会员姓名"), QStringLiteral("王'五")));
        QVERIFY(q.setValue(QStringLiteral("出生日期"), QDate(1980, 2, 29)));
        QVERIFY(q.setValue(QStringLiteral("停用"), true));
        QVERIFY(q.setValue(QStringLiteral("实收会费"), 12.5));
        QVERIFY(q.setValue(QStringLiteral("操作日期"), QDateTime(QDate(2026, 12, 13), QTime(9, 5, 7))));
        QVERIFY2(q.post(), qPrintable(q.lastError()));
        // Stored forms as other tools see them.
        QVERIFY(TDm1::load(db.dm().q_search,
                           {QStringLiteral("select 出生日期 || '' as birth, 操作日期 || '' as stamp, typeof(停用) as t from 会员资料")}));
        QCOMPARE(db.dm().q_search.asString(QStringLiteral("birth")), QStringLiteral("1980-02-29 00:00:00"));
        QCOMPARE(db.dm().q_search.asString(QStringLiteral("stamp")), QStringLiteral("2026-12-13 09:05:07"));
        QCOMPARE(db.dm().q_search.asString(QStringLiteral("t")), QStringLiteral("integer"));
        // requery() loads the row again, so the typed readers below parse the stored forms instead
        // of returning the values just set.
        QVERIFY(q.requery());
        QCOMPARE(q.asDate(QStringLiteral("出生日期")), QDate(1980, 2, 29));
        QCOMPARE(q.asBool(QStringLiteral("停用")), true);
        QCOMPARE(q.asFloat(QStringLiteral("实收会费")), 12.5);
        QCOMPARE(q.asString(QStringLiteral("会员姓名")), QStringLiteral("王'五"));
        QCOMPARE(q.asDateTime(QStringLiteral("操作日期")), QDateTime(QDate(2026, 12, 13), QTime(9, 5, 7)));
    }

    // Whatever form a window hands a date in, the row is posted with the one stored form; an
    // empty or invalid date is no date.
    void datesTakeTheStoredForm_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("stored");
        // An invalid QVariant is what reading a NULL returns, since a NULL concatenated with '' is
        // still NULL.
        const QVariant none;
        QTest::newRow("invalid QDate") << "出生日期" << QVariant(QDate()) << none;
        QTest::newRow("invalid QDateTime") << "操作日期" << QVariant(QDateTime()) << none;
        QTest::newRow("empty text") << "出生日期" << QVariant(QString()) << none;
        QTest::newRow("short date text") << "出生日期" << QVariant(QStringLiteral("2011-6-3"))
                                         << QVariant(QStringLiteral("2011-06-03 00:00:00"));
        // A time given for a date column is dropped to midnight, and a date given for a date-time
        // column gets midnight added.
        QTest::newRow("date-time text into a date") << "出生日期" << QVariant(QStringLiteral("2011-06-30 14:05:09"))
                                                    << QVariant(QStringLiteral("2011-06-30 00:00:00"));
        QTest::newRow("day into a date-time") << "操作日期" << QVariant(QStringLiteral("2011-6-30"))
                                              << QVariant(QStringLiteral("2011-06-30 00:00:00"));
        // Missing seconds become ":00" and the hour is zero-padded to two digits.
        QTest::newRow("short time") << "操作日期" << QVariant(QStringLiteral("2011-6-30 9:05"))
                                    << QVariant(QStringLiteral("2011-06-30 09:05:00"));
    }
    void datesTakeTheStoredForm()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QVariant, stored);
        TestDb db;
        Dataset &q = db.dm().q_hyzlb;
        QVERIFY(TDm1::load(q, {QStringLiteral("select * from 会员资料")}));
        QVERIFY(q.append());
        QVERIFY(q.setValue(QStringLiteral("会员姓名"), QStringLiteral("甲")));
        QVERIFY(q.setValue(field, value));
        QVERIFY2(q.post(), qPrintable(q.lastError()));
        Dataset &s = db.dm().q_search;
        QVERIFY(TDm1::load(s, {QStringLiteral("select ") + field + QStringLiteral(" || '' as v from 会员资料")}));
        QCOMPARE(s.value(QStringLiteral("v")), stored);
    }

    void aMalformedDateIsRejectedByTheFile()
    {
        TestDb db;
        // Written straight through SQL, past the dataset's conversion, the unpadded date and the
        // -1 that setValue would have turned into 1 are both refused by the database file itself.
        QVERIFY(!db.dm().ADO_system.exec(QStringLiteral("insert into 会员资料 (出生日期) values ('2011-6-30')")));
        QVERIFY(!db.dm().ADO_system.exec(QStringLiteral("insert into 会员资料 (停用) values (-1)")));
    }

    void textEqualityIgnoresCase()
    {
        TestDb db;
        db.exec(QStringLiteral("insert into 公司员工 (员工姓名) values ('Alice')"));
        ConditionBuilder c;
        // Equality on text matches "Alice" when "ALICE" is asked for.
        c.equals(QStringLiteral("员工姓名"), QStringLiteral("ALICE"));
        QVERIFY(TDm1::load(db.dm().q_search, {QStringLiteral("select * from 公司员工 where ") + c.text()}, c.values()));
        QCOMPARE(db.dm().q_search.recordCount(), 1);
    }

    void scratchRunReplacesThePreviousResult()
    {
        TestDb db;
        // Each run goes through begin(), add() and finish(), and its result lands in the module's
        // q_tongyong. Going by the checks below, the third field of an added row fills textc, the
        // eighth fills datea and the ninth fills numbera.
        ScratchRun first(db.dm());
        QVERIFY(first.begin());
        QVERIFY(first.add({QStringLiteral("1"), QString(), QStringLiteral("A级"), {}, {}, {}, {}, {}, 3}));
        QVERIFY(first.finish(QStringLiteral("order by texta")));
        ScratchRun second(db.dm());
        QVERIFY(second.begin());
        QVERIFY(second.add({QStringLiteral("2"), QString(), QStringLiteral("B级"), {}, {}, {}, {}, QDate(2011, 1, 2), 5}));
        // A row without a due date (an invalid date) is stored without one.
        QVERIFY(second.add({QStringLiteral("1"), QString(), QStringLiteral("C级"), {}, {}, {}, {}, QDate()}));
        QVERIFY(second.finish(QStringLiteral("order by texta")));
        Dataset &q = db.dm().q_tongyong;
        // Two rows means the first run's A级 row is gone: the second run replaced it instead of
        // adding to it.
        QCOMPARE(q.recordCount(), 2);
        // After "order by texta" the row with texta "1" comes first, and it is the C级 row of the
        // second run.
        QCOMPARE(q.asString(QStringLiteral("textc")), QStringLiteral("C级"));
        q.last();
        // The last row is the one keyed "2", whose due date and number were stored as given.
        QCOMPARE(q.asDate(QStringLiteral("datea")), QDate(2011, 1, 2));
        QCOMPARE(q.asInteger(QStringLiteral("numbera")), 5);
    }

    void dayRangesAreCheckedAlike_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("check");
        // Blank text counts as empty, so two blank boxes mean no range at all rather than an
        // incomplete one.
        QTest::newRow("both empty") << "" << "" << int(DayRangeCheck::Empty);
        QTest::newRow("both blank") << " " << "  " << int(DayRangeCheck::Empty);
        QTest::newRow("a month") << "2011-6-1" << "2011-06-30" << int(DayRangeCheck::Range);
        // A range of a single day is valid; only an end before the start is Reversed.
        QTest::newRow("one day") << "2011-6-30" << "2011-6-30" << int(DayRangeCheck::Range);
        QTest::newRow("reversed") << "2011-6-30" << "2011-6-1" << int(DayRangeCheck::Reversed);
        QTest::newRow("no end") << "2011-6-1" << "" << int(DayRangeCheck::Incomplete);
        QTest::newRow("no start") << "" << "2011-6-1" << int(DayRangeCheck::Incomplete);
        // Text that is no date, or a day the month lacks such as 2011-2-30, counts as a missing
        // end, the same as an empty box.
        QTest::newRow("text that is no date") << "2011-6-1" << "六月底" << int(DayRangeCheck::Incomplete);
        QTest::newRow("a day the month lacks") << "2011-2-30" << "2011-3-1" << int(DayRangeCheck::Incomplete);
    }
    void dayRangesAreCheckedAlike()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, check);
        // The enum is compared as an int because that is the column type the data rows were added
        // with.
        QCOMPARE(int(checkDayRange(TypedDate::fromText(from), TypedDate::fromText(to))), check);
    }

    // Written only by commit(); rolled back however else the scope ends, also when the commit
    // itself is refused.
    void transactionWritesOnlyWhenCommitted_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("rows");
        QTest::newRow("committed") << "commit" << 1;
        QTest::newRow("scope left without a commit") << "leave" << 0;
        QTest::newRow("exception") << "throw" << 0;
        QTest::newRow("commit kept waiting by a reader") << "busy commit" << 0;
    }
    void transactionWritesOnlyWhenCommitted()
    {
        QFETCH(QString, end);
        QFETCH(int, rows);
        TestDb db;
        data::Handle *handle = db.dm().ADO_system.handle();
        sqlite3 *reader = nullptr;
        // The try block surrounds the Transaction's scope, so a thrown exception unwinds through
        // its destructor before the catch is reached.
        try {
            Transaction tx(db.dm().ADO_system);
            QVERIFY(tx.ok());
            db.exec(QStringLiteral("insert into 公司员工 (员工姓名) values ('张三')"));
            if (end == QLatin1String("commit")) {
                QVERIFY(tx.commit());
            } else if (end == QLatin1String("throw")) {
                throw std::runtime_error("stopped half way");
            } else if (end == QLatin1String("busy commit")) {
                // Another program reading the file keeps the commit from writing; the wait
                // for it is cut to nothing.
                sqlite3_busy_timeout(data::sqlite::rawOf(handle), 0);
                // A second SQLite connection on the same file begins a transaction and reads, so
                // it holds a shared lock until the ROLLBACK below.
                QCOMPARE(sqlite3_open(db.path().toUtf8().constData(), &reader), SQLITE_OK);
                QCOMPARE(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM 公司员工;", nullptr, nullptr, nullptr),
                         SQLITE_OK);
                // With the busy wait set to zero, the commit fails at once and reports the Busy
                // kind. The transaction then ends as if no commit had been made, so no row is
                // written.
                QVERIFY(!tx.commit());
                QCOMPARE(tx.error().kind, DbError::Kind::Busy);
            }
        } catch (const std::runtime_error &) {
        }
        // The reader is closed only after the transaction's scope has ended, so the refused commit
        // is the only ending tried while the reader holds its lock.
        if (reader) {
            sqlite3_exec(reader, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(reader);
        }
        // Autocommit being on shows that no transaction is left open on the handle, whichever way
        // the scope ended.
        QVERIFY(sqlite3_get_autocommit(data::sqlite::rawOf(handle)));
        Statement count(handle, QStringLiteral("select count(*) from 公司员工"));
        QVERIFY(count.step());
        QCOMPARE(int(count.int64(0)), rows);
    }

    // A transaction begun inside another is refused, loudly, and leaves the open one alone.
    void nestedTransactionIsRefused()
    {
        TestDb db;
        data::Handle *handle = db.dm().ADO_system.handle();
        Transaction outer(db.dm().ADO_system);
        QVERIFY(outer.ok());
        db.exec(QStringLiteral("insert into 公司员工 (员工姓名) values ('张三')"));
        {
            // QTest fails the test if the expected critical message is not logged, so the refusal
            // must also be announced, not only returned.
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^data::Transaction refused")));
            // The inner transaction is begun on the same handle while the outer one is still open.
            Transaction inner(handle);
            QVERIFY(!inner.ok());
            QVERIFY(inner.error().isError());
            QVERIFY(!inner.commit());
        }
        // After the inner object is destroyed, the outer transaction is still open: the refused
        // inner one neither rolled back nor committed it.
        QVERIFY(!sqlite3_get_autocommit(data::sqlite::rawOf(handle)));
        QVERIFY(outer.commit());
        Statement count(handle, QStringLiteral("select count(*) from 公司员工"));
        QVERIFY(count.step());
        // The row inserted under the outer transaction is kept by its commit.
        QCOMPARE(int(count.int64(0)), 1);
    }

    void openingRefusesWhatIsNotThisSystemsDatabase_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("failure");
        // The three rows cover no file at all, a file that is not an SQLite database, and an
        // SQLite database made by some other program.
        QTest::newRow("missing") << QByteArray() << int(OpenFailure::Missing);
        QTest::newRow("text file") << QByteArray("姓名,电话\n") << int(OpenFailure::NotDatabase);
        QTest::newRow("other program") << QByteArray("other") << int(OpenFailure::OtherSchema);
    }
    void openingRefusesWhatIsNotThisSystemsDatabase()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, failure);
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/rotaf.db");
        if (content == "other") {
            // An SQLite file of some other program.
            QVERIFY(QProcess::execute(QStringLiteral("sqlite3"), {path, QStringLiteral("create table t(x); insert into t values(1);")}) == 0);
        } else if (!content.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content.toStdString().c_str());
        }
        const bool existed = QFile::exists(path);
        // The file's hash is taken before the open so that the check after it can prove the
        // refused open changed no byte.
        const QByteArray before = existed ? digest(path) : QByteArray();
        TDm1 dm;
        dm.ADO_system.setPath(path);
        QVERIFY(!dm.ADO_system.open());
        // Each failure kind is compared as an int because that is how the data rows were added.
        QCOMPARE(int(dm.ADO_system.failure()), failure);
        QCOMPARE(QFile::exists(path), existed);     // never created
        if (existed)
            QCOMPARE(digest(path), before);         // never altered
    }

    void passwordsAreHashedAndCaseBlind()
    {
        // The password holds a quote, a space, a percent sign and an underscore, characters that
        // SQL text or LIKE would treat specially.
        const QString stored = hashPassword(QStringLiteral("abc' %_"));
        // The stored form is an encoded Argon2id hash, recognised by its "$argon2id$" prefix.
        QVERIFY(stored.startsWith(QLatin1String("$argon2id$")));
        QVERIFY(!stored.contains(QLatin1String("ABC")));
        // Matching ignores letter case: the upper-case and lower-case forms of the same password
        // both match.
        QVERIFY(passwordMatches(stored, QStringLiteral("ABC' %_")));
        QVERIFY(passwordMatches(stored, QStringLiteral("abc' %_")));
        QVERIFY(!passwordMatches(stored, QStringLiteral("ABC")));
        // An empty stored password matches only empty input, which lets the delivered operator
        // sign in with no password; a hash never matches empty input.
        QVERIFY(passwordMatches(QString(), QString()));
        QVERIFY(!passwordMatches(QString(), QStringLiteral("X")));
        QVERIFY(!passwordMatches(stored, QString()));
    }
};

ROTAF_TEST_MAIN(TestDataModule)
#include "test_data_module.moc"
