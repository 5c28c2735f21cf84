// The keys of a keyset dataset read lazily where an index serves the ordering: the same rows
// in the same order as reading them all, NULLs where SQLite puts them, ties by row key, and
// rows changed or added while the list is open listed once.
#include "data/key_set.h"
#include "data/ordering.h"
#include "data/statement.h"
#include "test_db.h"

#include <QTest>

#include <memory>

using namespace data;

namespace {

// More than the first read and a later one together, and more than a walk along an index
// may visit for the first screen.
constexpr int kRows = 6000;

QVector<qint64> keysOf(TestDb &db, const QString &sql)
{
    QVector<qint64> out;
    Statement st(db.dm().ADO_system.handle(), sql);
    while (st.step())
        out << st.int64(0);
    return out;
}

void fill(TestDb &db)
{
    const QStringList names{QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("阿强"),
                            QStringLiteral("apple"), QStringLiteral("Apple"), QString()};
    db.exec(QStringLiteral("begin"));
    for (int i = 0; i < kRows; ++i) {
        const QString name = names.at(i % names.size());
        db.exec(QStringLiteral("insert into 会员资料 (会员姓名, 会员卡号, 客户类别) values (?, ?, ?)"),
                {name.isNull() ? QVariant() : QVariant(name + QString::number(i % 7)),
                 i % 11 == 0 ? QVariant() : QVariant(QStringLiteral("HY%1").arg((i * 37) % kRows, 5, 10, QLatin1Char('0'))),
                 i % 3 ? QStringLiteral("会员") : QStringLiteral("非会员")});
        db.exec(QStringLiteral("insert into 服务明细表 (服务单号, 服务时间) values (?, ?)"),
                {QString::number(i), i % 13 == 0 ? QVariant()
                                                 : QVariant(QStringLiteral("2011-%1-01 00:00:00").arg(1 + i % 12, 2, 10, QLatin1Char('0')))});
        db.exec(QStringLiteral("insert into 现金日记帐 (日期, 借方) values (?, ?)"),
                {QStringLiteral("2011-06-%1 00:00:00").arg(1 + i % 28, 2, 10, QLatin1Char('0')), i % 5});
    }
    db.exec(QStringLiteral("commit"));
}

} // namespace

class TestKeySet : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> filled;     // read only, shared by the cases that only read

private slots:
    void initTestCase()
    {
        filled = std::make_unique<TestDb>();
        fill(*filled);
    }
    void cleanupTestCase() { filled.reset(); }

    void lazyReadingKeepsTheOrder_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");     // the same rows, read whole
        QTest::addColumn<int>("lazy");             // 1 lazy, 0 read whole, -1 the planner's choice
        QTest::newRow("member list") << "select * from 会员资料 order by 会员姓名 DESC" << "id"
                                     << "select id from 会员资料 order by 会员姓名_排序 desc, id desc" << 1;
        QTest::newRow("ascending, NULLs first") << "select * from 会员资料 order by 会员姓名" << "id"
                                                << "select id from 会员资料 order by 会员姓名_排序, id" << 1;
        QTest::newRow("picker with a filter") << "select * from 会员资料 where 客户类别='会员' order by 会员卡号 DESC" << "id"
                                              << "select id from 会员资料 where 客户类别='会员' order by 会员卡号_排序 desc, id desc"
                                              << -1;
        QTest::newRow("dates, NULLs first") << "select * from 服务明细表 order by 服务时间" << "id"
                                            << "select id from 服务明细表 order by 服务时间, id" << 1;
        QTest::newRow("dates descending, NULLs last") << "select * from 服务明细表 order by 服务时间 DESC" << "id"
                                                      << "select id from 服务明细表 order by 服务时间 desc, id desc" << 1;
        QTest::newRow("table order") << "select * from 会员资料" << "id" << "select id from 会员资料 order by id" << 1;
        QTest::newRow("journal by date and number") << "select * from 现金日记帐 where 借方 > 0 order by 日期, 编号"
                                                    << "编号" << "select 编号 from 现金日记帐 where 借方 > 0 order by 日期, 编号"
                                                    << 1;
        // Walking the name index would visit nearly every row to find a screenful.
        QTest::newRow("few rows qualify") << "select * from 会员资料 where id % 50 = 0 order by 会员姓名" << "id"
                                          << "select id from 会员资料 where id % 50 = 0 order by 会员姓名_排序, id" << 0;
        QTest::newRow("few rows qualify, descending")
            << "select * from 会员资料 where id % 50 = 0 order by 会员姓名 DESC" << "id"
            << "select id from 会员资料 where id % 50 = 0 order by 会员姓名_排序 desc, id desc" << 0;
        QTest::newRow("dates, few rows qualify") << "select * from 服务明细表 where id % 97 = 1 order by 服务时间 DESC" << "id"
                                                 << "select id from 服务明细表 where id % 97 = 1 order by 服务时间 desc, id desc"
                                                 << 0;
        QTest::newRow("no index: sorted once") << "select * from 会员资料 order by 车牌号, 会员姓名" << "id"
                                               << "select id from 会员资料 order by 车牌号 collate PINYIN, 会员姓名_排序" << 0;
    }
    void lazyReadingKeepsTheOrder()
    {
        QFETCH(QString, sql);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QFETCH(int, lazy);
        TestDb &db = *filled;
        sqlite3 *handle = db.dm().ADO_system.handle();
        KeySet keys;
        QString error;
        QVERIFY2(keys.open(handle, programOrdering(handle, sql), {}, key, &error), qPrintable(error));
        const QVector<qint64> whole = keysOf(db, expected);
        QCOMPARE(keys.size(), int(whole.size()));
        if (lazy >= 0)
            QCOMPARE(keys.readCount() < keys.size(), lazy == 1);
        QVector<qint64> walked;
        for (int i = 0; i < keys.size(); ++i)
            walked << keys.at(i);
        QCOMPARE(walked, whole);
        QCOMPARE(keys.at(keys.size()), -1);
    }

    // A row renamed on the first screen keeps its place and is not listed again where its new
    // name sorts; a new row comes at the end, once.
    void rowsChangedWhileOpenAreListedOnce()
    {
        TestDb db;
        fill(db);
        Dataset &q = db.dm().q_hyzlb;
        QVERIFY(TDm1::load(q, {QStringLiteral("select * from 会员资料 "), QStringLiteral("order by 会员姓名 DESC")}));
        QCOMPARE(q.recordCount(), kRows);
        const qint64 renamed = q.currentKey();
        QVERIFY(q.edit());
        QVERIFY(q.setValue(QStringLiteral("会员姓名"), QStringLiteral("aaa")));      // sorts last now
        QVERIFY(q.post());
        QVERIFY(q.append());
        QVERIFY(q.setValue(QStringLiteral("会员姓名"), QStringLiteral("钱七")));
        QVERIFY(q.post());
        const qint64 added = q.currentKey();
        QCOMPARE(q.recordCount(), kRows + 1);
        QVector<qint64> seen;
        for (q.first(); !q.eof(); q.next())
            seen << q.currentKey();
        QCOMPARE(seen.size(), kRows + 1);
        QCOMPARE(seen.count(renamed), 1);
        QCOMPARE(seen.first(), renamed);
        QCOMPARE(seen.last(), added);
        // Opened again, both stand where their names sort.
        QVERIFY(q.requery());
        QVERIFY(q.moveToKey(renamed));
        QCOMPARE(q.asString(QStringLiteral("会员姓名")), QStringLiteral("aaa"));
    }
};

QTEST_GUILESS_MAIN(TestKeySet)
#include "test_key_set.moc"
