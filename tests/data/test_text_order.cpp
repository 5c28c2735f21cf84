// Text sorts as on a Chinese desktop in every ordering the program runs, while the file
// stays one a stock sqlite3 reads and sorts.
#include "test_main.h"

#include "data/collation.h"
#include "data/ordering.h"
#include "data/statement.h"
#include "test_db.h"

#include <QProcess>
#include <QTest>

using namespace data;

class TestTextOrder : public QObject {
    Q_OBJECT

    // Stored in an order that is neither the expected one nor code-point order.
    static QStringList names()
    {
        return {QStringLiteral("张三"), QStringLiteral("Banana"), QStringLiteral("李四"), QStringLiteral("apple"),
                QStringLiteral("王五"), QStringLiteral("2号"),    QStringLiteral("赵六"), QStringLiteral("APPLE"),
                QStringLiteral("阿强"), QStringLiteral("10号")};
    }
    // Digits first, Latin letters without regard to case (lower case first between texts
    // that differ only in case), then Chinese by pinyin.
    static QStringList pinyinOrder()
    {
        return {QStringLiteral("10号"), QStringLiteral("2号"),  QStringLiteral("apple"), QStringLiteral("APPLE"),
                QStringLiteral("Banana"), QStringLiteral("阿强"), QStringLiteral("李四"),  QStringLiteral("王五"),
                QStringLiteral("张三"), QStringLiteral("赵六")};
    }
    static QStringList reversed(QStringList l)
    {
        std::reverse(l.begin(), l.end());
        return l;
    }
    static void fill(TestDb &db)
    {
        int n = 0;
        for (const QString &name : names()) {
            db.exec(QStringLiteral("insert into 公司员工 (员工姓名, 身份证号) values (?, ?)"), {name, QString::number(n % 3)});
            db.exec(QStringLiteral("insert into 会员资料 (会员姓名, 责任人) values (?, ?)"), {name, name});
            ++n;
        }
    }
    static QStringList column(Dataset &q, const QString &field)
    {
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.asString(field);
        return out;
    }

private slots:
    void collatorOrdersAsAChineseDesktop()
    {
        QStringList sorted = names();
        std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) { return collation::compare(a, b) < 0; });
        QCOMPARE(sorted, pinyinOrder());
        // Two different texts never compare equal, also when they differ only in case or width.
        QVERIFY(collation::compare(QStringLiteral("apple"), QStringLiteral("APPLE")) != 0);
        QVERIFY(collation::compare(QStringLiteral("Ａ"), QStringLiteral("A")) != 0);
        QCOMPARE(collation::compare(QStringLiteral("张三"), QStringLiteral("张三")), 0);
        // The key orders bytewise as the collator does.
        for (int i = 1; i < pinyinOrder().size(); ++i)
            QVERIFY(collation::sortKey(pinyinOrder().at(i - 1)) < collation::sortKey(pinyinOrder().at(i)));
    }

    // The lists' fixed "order by", title-click sorts, pick lists and distinct lists: each
    // statement shape the windows use.
    void everyOrderingFollowsPinyin_data()
    {
        QTest::addColumn<QStringList>("sql");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("fixed order line") << QStringList{"select * from 公司员工 ", "order by 员工姓名"} << "员工姓名"
                                          << pinyinOrder();
        QTest::newRow("descending") << QStringList{"select * from 会员资料 ", "order by 会员姓名 DESC"} << "会员姓名"
                                    << reversed(pinyinOrder());
        QTest::newRow("title click") << QStringList{"select * from 公司员工 ", " ORDER BY 员工姓名 DESC "} << "员工姓名"
                                     << reversed(pinyinOrder());
        QTest::newRow("second column") << QStringList{"select * from 公司员工 ", " ORDER BY 身份证号, 员工姓名 "} << "员工姓名"
                                       << QStringList{"10号", "apple", "张三", "赵六", "APPLE", "Banana", "王五", "2号", "阿强", "李四"};
        QTest::newRow("one line") << QStringList{"select * from 公司员工 order by 员工姓名"} << "员工姓名" << pinyinOrder();
        QTest::newRow("quoted and qualified") << QStringList{"select * from 公司员工", "order by 公司员工.\"员工姓名\" desc"}
                                              << "员工姓名" << reversed(pinyinOrder());
        // Equality stays blind to case: "APPLE" is the same person in charge as "apple".
        QStringList distinct = pinyinOrder();
        distinct.removeOne(QStringLiteral("APPLE"));
        QTest::newRow("distinct list") << QStringList{"select distinct 责任人 from 会员资料 order by 责任人"} << "责任人"
                                       << distinct;
        QTest::newRow("column not returned") << QStringList{"select 责任人, id from 会员资料", "order by 会员姓名"} << "责任人"
                                             << pinyinOrder();
        QTest::newRow("where with order by in a literal")
            << QStringList{"select * from 公司员工 where 员工姓名 <> 'x order by y'", "order by 员工姓名 limit 3"}
            << "员工姓名" << pinyinOrder().mid(0, 3);
    }
    void everyOrderingFollowsPinyin()
    {
        QFETCH(QStringList, sql);
        QFETCH(QString, field);
        QFETCH(QStringList, expected);
        TestDb db;
        fill(db);
        Dataset &q = db.dm().q_search;
        QVERIFY2(TDm1::load(q, sql), qPrintable(q.lastError()));
        QCOMPARE(column(q, field), expected);
        QCOMPARE(q.sql(), sql);     // the statement as written stays for the title sort to replace
    }

    // Names that differ only in case (also where the capital has the higher code point, as
    // ẞ, or is a title case, as ǅ), in width, and missing names, twice some of them: each
    // engine lists them as the file's collation orders them, missing names first in rising
    // order, rows of one name by key. On the server the names compare without case.
    void everyEngineListsAsTheFile_data()
    {
        addEngineColumn();
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<bool>("whole");   // read whole through the statement, not as a list
        for (const data::Engine e : engines()) {
            engineRow(e, "by a sort-keyed column") << "select * from 会员资料 order by 会员姓名" << false << false;
            engineRow(e, "falling") << "select * from 会员资料 order by 会员姓名 DESC" << true << false;
            engineRow(e, "by a column without sort key") << "select * from 会员资料 order by 责任人" << false << false;
            engineRow(e, "falling, without sort key") << "select * from 会员资料 order by 责任人 desc" << true << false;
            engineRow(e, "read whole") << "select id, 会员姓名 from 会员资料 order by 会员姓名" << false << true;
        }
    }
    void everyEngineListsAsTheFile()
    {
        QFETCH(data::Engine, engine);
        QFETCH(QString, sql);
        QFETCH(bool, descending);
        QFETCH(bool, whole);
        TestDb db(engine);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        // (Not among them: texts that differ in case and also in width, as "A" and "ａ". The
        // server compares their lower case forms first, which puts "a" before "ａ"; the file
        // weighs case and width letter by letter and puts "ａ" before "A".)
        const QStringList texts{"abc", "ABC", "aBc", QString(), "Abc", "ß", "ẞ", "ss", "ǅ", "Ǆ", "ǆ", "ａ", "Ａ", "b",
                                "B", "Σ", "σ", "ς", "Я", "я", "张三", "abc", QString(), "ⅻ", "Ⅻ", "ｂＣ", "ｂｃ"};
        QVector<QPair<qint64, QString>> rows;
        for (const QString &t : texts) {
            rows.append({rows.size() + 1, t});
            db.exec(QStringLiteral("insert into 会员资料 (id, 会员姓名, 责任人) values (?, ?, ?)"),
                    {rows.last().first, t.isNull() ? QVariant() : QVariant(t), t.isNull() ? QVariant() : QVariant(t)});
        }
        std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
            if (a.second.isNull() || b.second.isNull())
                return a.second.isNull() && !b.second.isNull();
            return collation::compare(a.second, b.second) < 0;
        });
        if (descending)
            std::reverse(rows.begin(), rows.end());
        QStringList expected;
        for (const auto &r : rows)
            expected << QString::number(r.first) + QLatin1Char(' ') + r.second;
        QStringList got;
        data::Handle *handle = db.dm().ADO_system.handle();
        if (whole) {
            Statement st(handle, programOrdering(handle, sql));
            while (st.step())
                got << st.text(0) + QLatin1Char(' ') + st.text(1);
            QVERIFY2(st.ok(), qPrintable(st.error()));
        } else {
            Dataset &q = db.dm().q_search;
            QVERIFY2(TDm1::load(q, {sql}), qPrintable(q.lastError()));
            for (q.first(); !q.eof(); q.next())
                got << QString::number(q.currentKey()) + QLatin1Char(' ') + q.asString(QStringLiteral("会员姓名"));
            q.close();
        }
        QCOMPARE(got, expected);
    }

    // An ordering that the name's key index serves only in part (a second column after the
    // name) reads the table in its own order and sorts once, instead of walking the index
    // and reading the table a row at a time; one the index serves whole still walks it.
    void anIndexThatServesPartOfTheOrderIsNotWalked_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<bool>("walked");
        QTest::addColumn<QStringList>("expected");
        const QStringList byNameAndPlate{"apple/B1", "apple/b2", "李四/A9", "李四/粤B", "张三/a1", "张三/沪C"};
        QTest::newRow("name and plate") << "会员姓名, 车牌号" << false << byNameAndPlate;
        QStringList descending = byNameAndPlate;
        std::reverse(descending.begin(), descending.end());
        QTest::newRow("both descending") << "会员姓名 DESC, 车牌号 DESC" << false << descending;
        QTest::newRow("name and card key") << "会员姓名, 会员卡号" << false
                                           << QStringList{"apple/b2", "apple/B1", "李四/粤B", "李四/A9", "张三/沪C", "张三/a1"};
        QTest::newRow("name alone") << "会员姓名 DESC" << true << QStringList();
        QTest::newRow("name, then the row key") << "会员姓名, id" << true << QStringList();
    }
    void anIndexThatServesPartOfTheOrderIsNotWalked()
    {
        QFETCH(QString, order);
        QFETCH(bool, walked);
        QFETCH(QStringList, expected);
        TestDb db;
        // Cards in the reverse of the plates' order, so each column decides differently.
        const QStringList rows{"张三/沪C/1", "李四/A9/6", "apple/b2/2", "张三/a1/5", "李四/粤B/3", "apple/B1/4"};
        for (const QString &row : rows) {
            const QStringList v = row.split(QLatin1Char('/'));
            db.exec(QStringLiteral("insert into 会员资料 (会员姓名, 车牌号, 会员卡号) values (?, ?, ?)"), {v[0], v[1], v[2]});
        }
        data::Handle *handle = db.dm().ADO_system.handle();
        const QString sql = programOrdering(handle, QStringLiteral("select 会员姓名, 车牌号 from 会员资料 order by ") + order);
        QStringList plan;
        Statement explain(handle, QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        while (explain.step())
            plan << explain.text(3);
        QCOMPARE(plan.join(QLatin1Char('\n')).contains(QStringLiteral("USING INDEX 会员资料_会员姓名_排序")), walked);
        if (expected.isEmpty())
            return;
        QStringList got;
        Statement rowsInOrder(handle, sql);
        while (rowsInOrder.step())
            got << rowsInOrder.text(0) + QLatin1Char('/') + rowsInOrder.text(1);
        QCOMPARE(got, expected);
    }

    // Nothing the program stores needs the collation: a stock sqlite3 checks the file and
    // sorts it, in its own order.
    void aStockShellReadsAndSortsTheFile()
    {
        TestDb db;
        fill(db);
        Dataset &q = db.dm().q_hyzlb;
        QVERIFY(TDm1::load(q, {QStringLiteral("select * from 会员资料 "), QStringLiteral("order by 会员姓名 DESC")}));
        QVERIFY(q.edit());
        QVERIFY(q.setValue(QStringLiteral("会员姓名"), QStringLiteral("钱七")));
        QVERIFY(q.post());
        db.dm().ADO_system.close();
        QProcess shell;
        shell.start(QStringLiteral("sqlite3"),
                    {db.path(), QStringLiteral("pragma integrity_check; select count(*) from 会员资料 where 会员姓名 = '钱七';"
                                               "select 会员姓名 from 会员资料 order by 会员姓名 limit 1;")});
        QVERIFY(shell.waitForFinished(30000));
        QCOMPARE(shell.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(shell.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 (QStringList{"ok", "1", "10号"}));
    }
};

ROTAF_TEST_MAIN(TestTextOrder)
#include "test_text_order.moc"
