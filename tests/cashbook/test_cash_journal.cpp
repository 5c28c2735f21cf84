// The cash journal's database work without windows: the settlement month and its edges,
// typed amounts, the rebalance of a month and the delete that carries it (on both engines),
// and the search condition with bound values.
#include "test_main.h"

#include "cashbook/amount.h"
#include "cashbook/cash_search.h"
#include "cashbook/journal.h"
#include "cashbook/settlement_month.h"

#include "data/statement.h"
#include "test_db.h"

#include <QRegularExpression>
#include <QTest>

using namespace cashbook;

namespace {

// Inserts one entry at midnight of day and returns the largest 编号, which is the new entry's only
// while numbers keep increasing. Amounts are raw integers in ten-thousandths, so 10000 is 1.00.
// balance defaults to 0.
qint64 insertEntry(TestDb &db, const QString &day, qint64 debit, qint64 credit, const QString &summary = {},
                   qint64 balance = 0)
{
    db.exec(QStringLiteral("INSERT INTO 现金日记帐 (日期, 摘要, 借方, 贷方, 余额) VALUES (?, ?, ?, ?, ?)"),
            {day + QStringLiteral(" 00:00:00"), summary, debit, credit, balance});
    data::Statement st(db.dm().ADO_system.handle(), QStringLiteral("SELECT max(编号) FROM 现金日记帐"));
    st.step();
    return st.int64(0);
}

// 编号 -> 余额 of every entry.
QMap<qint64, qint64> balances(TestDb &db)
{
    QMap<qint64, qint64> out;
    data::Statement st(db.dm().ADO_system.handle(), QStringLiteral("SELECT 编号, 余额 FROM 现金日记帐"));
    while (st.step())
        out.insert(st.int64(0), st.int64(1));
    return out;
}

// Lists the dataset's dates in ISO form, in the order the dataset holds them.
QStringList daysOf(data::Dataset &q)
{
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.asDate(QStringLiteral("日期")).toString(Qt::ISODate);
    return out;
}

} // namespace

// Registers the criteria type so it can be a QTest data column.
Q_DECLARE_METATYPE(CashSearchCriteria)

class TestCashJournal : public QObject {
    Q_OBJECT

private slots:
    void settlementMonthEnds_data()
    {
        QTest::addColumn<QDate>("accounting");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::newRow("February of a leap year") << QDate(2012, 2, 14) << "2012-2-1" << "2012-2-29";
        QTest::newRow("February of a common year") << QDate(2011, 2, 28) << "2011-2-1" << "2011-2-28";
        // 1900 is divisible by 100 but not by 400, so its February ends on the 28th; 2000 is
        // divisible by 400 and ends on the 29th.
        QTest::newRow("century not divisible by 400") << QDate(1900, 2, 1) << "1900-2-1" << "1900-2-28";
        QTest::newRow("century divisible by 400") << QDate(2000, 2, 1) << "2000-2-1" << "2000-2-29";
        QTest::newRow("thirty days") << QDate(2011, 11, 30) << "2011-11-1" << "2011-11-30";
        QTest::newRow("thirty-one days") << QDate(2011, 12, 31) << "2011-12-1" << "2011-12-31";
    }
    void settlementMonthEnds()
    {
        QFETCH(QDate, accounting);
        QFETCH(QString, start);
        QFETCH(QString, end);
        const SettlementMonth m(accounting);
        // Start and end texts are unpadded, e.g. "2012-2-1".
        QCOMPARE(m.startText(), start);
        QCOMPARE(m.endText(), end);
        // The last day lies inside the month; the day after it and the day before the first lie
        // outside.
        QVERIFY(m.contains(m.last()));
        QVERIFY(!m.contains(m.last().addDays(1)));
        QVERIFY(!m.contains(m.first().addDays(-1)));
    }

    void monthListHoldsTheMonthOnly_data()
    {
        QTest::addColumn<QDate>("accounting");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("2012") << QDate(2012, 2, 10) << QStringList{"2012-02-01", "2012-02-29"};
        QTest::newRow("2011") << QDate(2011, 2, 10) << QStringList{"2011-02-01", "2011-02-28"};
    }
    void monthListHoldsTheMonthOnly()
    {
        QFETCH(QDate, accounting);
        QFETCH(QStringList, shown);
        TestDb db;
        const int y = accounting.year();
        // Entries go on either side of February as well as inside it. QDate(2011, 2, 29) is
        // invalid, so 2011 gets four entries and 2012 five.
        for (const QDate &d : {QDate(y, 1, 31), QDate(y, 2, 1), QDate(y, 2, 28), QDate(y, 2, 29), QDate(y, 3, 1)})
            if (d.isValid())
                insertEntry(db, d.toString(Qt::ISODate), 10000, 0);
        QVERIFY(openMonth(db.dm().q_xjrjz, SettlementMonth(accounting)));
        QStringList expected = shown;
        // Only 2012 has a 2012-02-28 entry between the first and the 29th, so it is inserted into
        // the expected list.
        if (y == 2012)
            expected.insert(1, QStringLiteral("2012-02-28"));
        QCOMPARE(daysOf(db.dm().q_xjrjz), expected);
        // The last piece of the dataset's SQL must be the date-then-number order.
        QCOMPARE(db.dm().q_xjrjz.sql().last(), QStringLiteral("order by 日期,编号"));
    }

    void typedAmounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("error");
        QTest::addColumn<qint64>("value");
        const int none = int(AmountError::None);
        // Values are in ten-thousandths: "12" gives 120000 and "-3.5" gives -35000.
        QTest::newRow("whole") << "12" << none << qint64(120000);
        QTest::newRow("four decimals") << "0.0001" << none << qint64(1);
        QTest::newRow("negative") << "-3.5" << none << qint64(-35000);
        QTest::newRow("leading point") << ".25" << none << qint64(2500);
        QTest::newRow("blanks around") << " 7 " << none << qint64(70000);
        // Full-width digits and point are read like ASCII ones, so "１２．５" gives 125000.
        QTest::newRow("full-width from an input method") << "１２．５" << none << qint64(125000);
        QTest::newRow("largest") << "999999999.9999" << none << kMaxAmount;
        // Leading zeros are not counted toward the nine integer digits: 999999999 becomes
        // 9999999990000.
        QTest::newRow("leading zeros do not count") << "0000999999999" << none << qint64(9999999990000);
        QTest::newRow("empty") << "  " << int(AmountError::Empty) << qint64(0);
        QTest::newRow("five decimals") << "0.00001" << int(AmountError::TooManyDecimals) << qint64(0);
        // Five decimals are refused even when the fifth is a zero.
        QTest::newRow("five decimals of zeros") << "1.00000" << int(AmountError::TooManyDecimals) << qint64(0);
        // Ten integer digits are one beyond the largest amount.
        QTest::newRow("one beyond") << "1000000000" << int(AmountError::OutOfRange) << qint64(0);
        QTest::newRow("far beyond 64 bits") << "99999999999999999999999" << int(AmountError::OutOfRange) << qint64(0);
        QTest::newRow("letters") << "12a" << int(AmountError::NotANumber) << qint64(0);
        QTest::newRow("exponent") << "1e3" << int(AmountError::NotANumber) << qint64(0);
        QTest::newRow("sign only") << "-" << int(AmountError::NotANumber) << qint64(0);
        QTest::newRow("two points") << "1.2.3" << int(AmountError::NotANumber) << qint64(0);
        QTest::newRow("thousands separator") << "1,000" << int(AmountError::NotANumber) << qint64(0);
    }
    void typedAmounts()
    {
        QFETCH(QString, typed);
        QFETCH(int, error);
        QFETCH(qint64, value);
        const Amount a = parseAmount(typed);
        QCOMPARE(int(a.error), error);
        QCOMPARE(a.value, value);
        // Every accepted amount must survive a round trip through amountText and back.
        if (a.ok())
            QCOMPARE(parseAmount(amountText(a.value)).value, value);
    }

    void amountTexts_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("text");
        // At least two decimals are kept, and up to four when needed: 3000 gives "0.30" and 1
        // gives "0.0001".
        QTest::newRow("cents") << qint64(3000) << "0.30";
        QTest::newRow("ten-thousandths") << qint64(1) << "0.0001";
        QTest::newRow("negative") << qint64(-125000) << "-12.50";
        QTest::newRow("largest") << kMaxAmount << "999999999.9999";
    }
    void amountTexts()
    {
        QFETCH(qint64, value);
        QFETCH(QString, text);
        QCOMPARE(amountText(value), text);
    }

    // addEngineRows gives each test below one row per engine, fetched as engine.
    void firstEntryOfAnEmptyMonth_data() { addEngineRows(); }
    void firstEntryOfAnEmptyMonth()
    {
        QFETCH(data::Engine, engine);
        TestDb db(engine);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        // The January entry's 990000 belongs to another month. February's only entry becomes 5000,
        // its own debit, and not 990000 + 5000. Exactly one balance changes, from 77 to 5000.
        insertEntry(db, QStringLiteral("2012-01-31"), 990000, 0, {}, 990000);
        const qint64 k = insertEntry(db, QStringLiteral("2012-02-29"), 5000, 0, QStringLiteral("收入"), 77);
        const RebalanceResult r = rebalanceMonth(db.dm().ADO_system, SettlementMonth(QDate(2012, 2, 1)));
        QVERIFY2(r.ok, qPrintable(r.error.operatorText()));
        QCOMPARE(r.changed, 1);
        QCOMPARE(balances(db).value(k), 5000);
    }

    void balancesRunByDateThenNumber_data() { addEngineRows(); }
    void balancesRunByDateThenNumber()
    {
        QFETCH(data::Engine, engine);
        TestDb db(engine);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        // Inserted out of date order; two on one date keep the order of their numbers.
        const qint64 late = insertEntry(db, QStringLiteral("2011-06-20"), 0, 30000);
        const qint64 sameA = insertEntry(db, QStringLiteral("2011-06-10"), 100000, 0);
        const qint64 sameB = insertEntry(db, QStringLiteral("2011-06-10"), 0, 20000);
        const qint64 early = insertEntry(db, QStringLiteral("2011-06-01"), 10000, 0);
        const qint64 before = insertEntry(db, QStringLiteral("2011-05-31"), 10000, 0, {}, 123);
        const qint64 after = insertEntry(db, QStringLiteral("2011-07-01"), 10000, 0, {}, 456);
        // late now has no debit and a 3-unit credit.
        db.exec(QStringLiteral("UPDATE 现金日记帐 SET 借方 = NULL WHERE 编号 = ?"), {late});   // an empty amount is zero
        QVERIFY(rebalanceMonth(db.dm().ADO_system, SettlementMonth(QDate(2011, 6, 15))).ok);
        const auto b = balances(db);
        // Running balance = previous + debit − credit, in 日期 then 编号 order: early 10000; sameA
        // +100000 gives 110000; sameB −20000 gives 90000; late −30000 gives 60000.
        QCOMPARE(b.value(early), 10000);
        QCOMPARE(b.value(sameA), 110000);
        QCOMPARE(b.value(sameB), 90000);
        QCOMPARE(b.value(late), 60000);
        QCOMPARE(b.value(before), 123);     // other months are never touched
        QCOMPARE(b.value(after), 456);
        // A second run finds nothing to change.
        QCOMPARE(rebalanceMonth(db.dm().ADO_system, SettlementMonth(QDate(2011, 6, 15))).changed, 0);
    }

    void sumsThatBinaryFloatingPointGetsWrong_data() { addEngineRows(); }
    void sumsThatBinaryFloatingPointGetsWrong()
    {
        QFETCH(data::Engine, engine);
        TestDb db(engine);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        // 0.1 + 0.2 is 0.30000000000000004 in doubles; ten times 0.1 is 0.9999999999999999.
        qint64 last = 0;
        for (int i = 0; i < 10; ++i)
            last = insertEntry(db, QStringLiteral("2011-06-01"), parseAmount(QStringLiteral("0.1")).value, 0);
        const qint64 third = insertEntry(db, QStringLiteral("2011-06-02"), parseAmount(QStringLiteral("0.2")).value, 0);
        const qint64 fourth = insertEntry(db, QStringLiteral("2011-06-03"), 0, parseAmount(QStringLiteral("1.2")).value);
        QVERIFY(rebalanceMonth(db.dm().ADO_system, SettlementMonth(QDate(2011, 6, 1))).ok);
        const auto b = balances(db);
        QCOMPARE(amountText(b.value(last)), QStringLiteral("1.00"));
        QCOMPARE(amountText(b.value(third)), QStringLiteral("1.20"));
        QCOMPARE(b.value(fourth), 0);
    }

    void failedRebalanceChangesNoBalance_data() { addEngineRows(); }
    void failedRebalanceChangesNoBalance()
    {
        QFETCH(data::Engine, engine);
        TestDb db(engine);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        const qint64 a = insertEntry(db, QStringLiteral("2011-06-01"), 10000, 0, {}, 1);
        // 9223372036854775000 is just under the 64-bit maximum of 9223372036854775807. Adding it
        // to the first balance of 10000 already exceeds that maximum, so the rebalance fails on
        // the second row.
        const qint64 b = insertEntry(db, QStringLiteral("2011-06-02"), Q_INT64_C(9223372036854775000), 0, {}, 2);
        insertEntry(db, QStringLiteral("2011-06-03"), Q_INT64_C(9223372036854775000), 0, {}, 3);
        const auto before = balances(db);
        const RebalanceResult r = rebalanceMonth(db.dm().ADO_system, SettlementMonth(QDate(2011, 6, 1)));
        QVERIFY(!r.ok);
        // The sum no longer fits in the balance: each engine says so in its own words.
        QVERIFY2(r.error.detail.contains(QRegularExpression(QStringLiteral("overflow|out of range"))), qPrintable(r.error.detail));
        // The first row, whose new balance 10000 was reached before the overflow, still reads 1.
        QCOMPARE(balances(db), before);     // the first two rows were not left rewritten
        QVERIFY(before.value(a) == 1 && before.value(b) == 2);
    }

    void deleteCarriesTheRebalance_data() { addEngineRows(); }
    void deleteCarriesTheRebalance()
    {
        QFETCH(data::Engine, engine);
        TestDb db(engine);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        // After the rebalance the balances are 1, 6 and 4 units. Deleting the middle entry leaves
        // the last one at 1 − 2 = −1 unit, i.e. −10000.
        insertEntry(db, QStringLiteral("2011-06-01"), 10000, 0);
        const qint64 middle = insertEntry(db, QStringLiteral("2011-06-02"), 50000, 0);
        const qint64 last = insertEntry(db, QStringLiteral("2011-06-03"), 0, 20000);
        const SettlementMonth month(QDate(2011, 6, 1));
        QVERIFY(rebalanceMonth(db.dm().ADO_system, month).ok);
        data::Dataset &q = db.dm().q_xjrjz;
        QVERIFY(openMonth(q, month));
        QVERIFY(q.moveToKey(middle));
        const RebalanceResult r = deleteAndRebalance(q, month);
        QVERIFY2(r.ok, qPrintable(r.error.operatorText()));
        const auto b = balances(db);
        QVERIFY(!b.contains(middle));
        QCOMPARE(b.value(last), -10000);
    }

    void deleteWhoseRebalanceFailsDeletesNothing_data() { addEngineRows(); }
    void deleteWhoseRebalanceFailsDeletesNothing()
    {
        QFETCH(data::Engine, engine);
        TestDb db(engine);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        // The two huge debits overflow on the second row, so the rebalance that follows the delete
        // must fail.
        insertEntry(db, QStringLiteral("2011-06-01"), Q_INT64_C(9223372036854775000), 0, {}, 1);
        insertEntry(db, QStringLiteral("2011-06-02"), Q_INT64_C(9223372036854775000), 0, {}, 2);
        const qint64 victim = insertEntry(db, QStringLiteral("2011-06-03"), 10000, 0, {}, 3);
        const auto before = balances(db);
        const SettlementMonth month(QDate(2011, 6, 1));
        data::Dataset &q = db.dm().q_xjrjz;
        QVERIFY(openMonth(q, month));
        QVERIFY(q.moveToKey(victim));
        QVERIFY(!deleteAndRebalance(q, month).ok);
        // The victim is still present and every balance is unchanged.
        QCOMPARE(balances(db), before);
    }

    // A refused criteria set gives its message and the field to focus on. An accepted one is run
    // against six fixed entries.
    void searchConditions_data()
    {
        QTest::addColumn<CashSearchCriteria>("criteria");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<int>("focus");
        QTest::addColumn<QStringList>("details");   // 明细 of the rows found, in 日期, 编号 order

        const int none = int(SearchFocus::None);
        CashSearchCriteria income;
        income.summary = QStringLiteral("收入");
        // The summary is matched as contained text, so 租赁收入 counts while 支出 does not.
        QTest::newRow("summary contains 收入") << income << QString() << none
                                             << QStringList{"租金", "押金", "100%", "a_b", "O'Brien"};
        CashSearchCriteria percent;
        percent.detail = QStringLiteral("%");
        // A typed % or _ matches only itself, not any text as a LIKE wildcard would.
        QTest::newRow("typed percent is a percent sign") << percent << QString() << none << QStringList{"100%"};
        CashSearchCriteria underscore;
        underscore.detail = QStringLiteral("_");
        QTest::newRow("typed underscore is an underscore") << underscore << QString() << none << QStringList{"a_b"};
        CashSearchCriteria quote;
        quote.detail = QStringLiteral(" o'b ");
        // The typed text is trimmed and matched without regard to case, and the quote inside it
        // does not break the query.
        QTest::newRow("quote and blanks") << quote << QString() << none << QStringList{"O'Brien"};
        CashSearchCriteria debit;
        debit.debitFrom = QStringLiteral("100");
        debit.debitTo = QStringLiteral("200.5");
        // Both ends are included: 押金 at 100 and 100% at 200.5 match. a_b, one ten-thousandth above
        // 200.5, and 租金 at 50 do not.
        QTest::newRow("debit range, both bounds inclusive") << debit << QString() << none
                                                          << QStringList{"押金", "100%"};
        CashSearchCriteria credit;
        credit.creditFrom = QStringLiteral("0.0001");
        credit.creditTo = QStringLiteral("999999999.9999");
        // Only 房租 has a credit; the other entries' credit of 0 is below 0.0001.
        QTest::newRow("credit range") << credit << QString() << none << QStringList{"房租"};
        CashSearchCriteria days;
        days.dateFrom = QStringLiteral("2011-6-2");
        days.dateTo = QStringLiteral("2011-6-2");
        // Equal from and to dates cover that whole day, although entries are stored with a time.
        QTest::newRow("one whole day") << days << QString() << none << QStringList{"押金", "房租"};
        CashSearchCriteria both = days;
        both.summary = QStringLiteral("收入");
        QTest::newRow("conditions chained") << both << QString() << none << QStringList{"押金"};

        CashSearchCriteria oneDebit;
        oneDebit.debitFrom = QStringLiteral("100");
        // A range needs both bounds; focus goes to the first debit field.
        QTest::newRow("one debit bound only") << oneDebit << "借方金额输入错误,请重新输入!" << int(SearchFocus::DebitFrom)
                                            << QStringList{};
        CashSearchCriteria reversed;
        reversed.creditFrom = QStringLiteral("5");
        reversed.creditTo = QStringLiteral("4.9999");
        QTest::newRow("credit bounds reversed") << reversed << "贷方金额输入错误,请重新输入!"
                                               << int(SearchFocus::CreditFrom) << QStringList{};
        CashSearchCriteria fine;
        fine.debitFrom = QStringLiteral("1.00001");
        fine.debitTo = QStringLiteral("2");
        QTest::newRow("five decimals in a bound") << fine << "借方金额最多只能有四位小数,请重新输入!"
                                                 << int(SearchFocus::DebitFrom) << QStringList{};
        CashSearchCriteria oneDay;
        oneDay.dateTo = QStringLiteral("2011-6-2");
        QTest::newRow("one date only") << oneDay << "日期输入错误,请重新输入!" << int(SearchFocus::DateFrom)
                                      << QStringList{};
        CashSearchCriteria noDate;
        noDate.dateFrom = QStringLiteral("2011-2-30");
        noDate.dateTo = QStringLiteral("2011-3-1");
        QTest::newRow("a date that does not exist") << noDate << "日期输入错误,请重新输入!" << int(SearchFocus::DateFrom)
                                                   << QStringList{};
        CashSearchCriteria backwards;
        backwards.dateFrom = QStringLiteral("2011-6-3");
        backwards.dateTo = QStringLiteral("2011-6-2");
        // A start date later than the end date is refused.
        QTest::newRow("dates reversed") << backwards << "日期从大于日期到,请重新输入!" << int(SearchFocus::DateFrom)
                                       << QStringList{};
        CashSearchCriteria blank;
        blank.voucher = QStringLiteral("   ");
        // A voucher of blanks counts as nothing entered.
        QTest::newRow("nothing given") << blank << "查询条件没有输入,请确认!" << none << QStringList{};
    }
    void searchConditions()
    {
        QFETCH(CashSearchCriteria, criteria);
        QFETCH(QString, refusal);
        QFETCH(int, focus);
        QFETCH(QStringList, details);
        const CashSearch s = buildCashSearch(criteria);
        QCOMPARE(s.refusal, refusal);
        QCOMPARE(int(s.focus), focus);
        // Refused criteria are checked only for their message and focus; no database is opened for
        // them.
        if (!s.ok())
            return;
        TestDb db;
        const auto entry = [&db](const char *day, const char *summary, const char *detail, const char *debit,
                                 const char *credit) {
            db.exec(QStringLiteral("INSERT INTO 现金日记帐 (日期, 摘要, 明细, 借方, 贷方) VALUES (?, ?, ?, ?, ?)"),
                    {QString::fromUtf8(day) + QStringLiteral(" 00:00:00"), QString::fromUtf8(summary),
                     QString::fromUtf8(detail), parseAmount(QString::fromUtf8(debit)).value,
                     parseAmount(QString::fromUtf8(credit)).value});
        };
        entry("2011-06-01", "租赁收入", "租金", "50", "0");
        entry("2011-06-02", "收入", "押金", "100", "0");
        entry("2011-06-02", "支出", "房租", "0", "300");
        entry("2011-06-03", "收入", "100%", "200.5", "0");
        entry("2011-06-03", "收入", "a_b", "200.5001", "0");
        entry("2011-06-04", "收入", "O'Brien", "1", "0");
        data::Dataset &q = db.dm().q_xjrjz;
        // The condition's values are bound to the query separately, not pasted into the SQL text.
        q.setSql(searchSql(s.condition), s.condition.values());
        QVERIFY2(q.open(), qPrintable(q.lastError()));
        QStringList found;
        for (q.first(); !q.eof(); q.next())
            found << q.asString(QStringLiteral("明细"));
        QCOMPARE(found, details);
    }
};

ROTAF_TEST_MAIN(TestCashJournal)
#include "test_cash_journal.moc"
