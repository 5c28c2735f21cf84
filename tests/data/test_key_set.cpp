// The keys of a keyset dataset read lazily where an index serves the ordering: the same rows
// in the same order as reading them all, NULLs first in rising order, ties by row key, and
// rows changed or added while the list is open listed once. Rows asked for from the end are
// read from the end without reading those before them. Every case on the file and on the
// server (names that differ only in case among them, which the server orders by a term of
// their own): both read lazily.
#include "test_main.h"

#include "data/key_set.h"
#include "data/ordering.h"
#include "data/statement.h"
#include "test_db.h"

#include <QRegularExpression>
#include <QTest>

#include <map>
#include <memory>
#include <optional>

using namespace data;

namespace {

constexpr int kRows = 3000;     // more than the first read and a later one together

// The rows of an ordering written out in full. "collate PINYIN" is the file's collation; the
// server's text columns compare without case, so there it is the text itself, case and all,
// in the server's pinyin collation: the same order, told apart by case as on the file.
QVector<qint64> keysOf(TestDb &db, QString sql)
{
    QVector<qint64> out;
    if (db.dm().ADO_system.handle()->engine() == data::Engine::Postgres)
        sql.replace(QRegularExpression(QStringLiteral("(\\S+) collate PINYIN")), QStringLiteral("\\1::text collate \"PINYIN\""));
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
    // A server's statistics and visibility, as its autovacuum keeps them: its planner weighs
    // walking a list's index against sorting by them.
    if (db.dm().ADO_system.handle()->engine() == data::Engine::Postgres)
        db.exec(QStringLiteral("VACUUM ANALYZE"));
}

// Which rows to ask for, in turn, of a list of n rows, after its last row.
QVector<int> walk(const QString &how, int n)
{
    QVector<int> rows;
    if (how == QLatin1String("then from the start")) {
        for (int i = 0; i < n; ++i)
            rows << i;
    } else if (how == QLatin1String("backwards from the last")) {
        for (int i = n - 1; i >= 0; --i)
            rows << i;
    } else if (how == QLatin1String("both ends towards the middle")) {
        for (int i = 0; i < (n + 1) / 2; ++i)
            rows << n - 1 - i << i;
    } else if (how == QLatin1String("the middle outwards")) {
        for (int d = 0; d <= n / 2; ++d)
            rows << qMax(0, n / 2 - d) << qMin(n - 1, n / 2 + d);
    }
    return rows;
}

// Counts the rows the connection's statements give while it lives.
class ReadCounter {
public:
    explicit ReadCounter(const data::Handle *db)
        : m_db(db)
        , m_start(db->rowsStepped())
    {
    }
    qint64 rows() const { return m_db->rowsStepped() - m_start; }

private:
    const data::Handle *m_db;
    qint64 m_start;
};

// The changes a case makes to the shared database, rolled back when the case ends.
class Undone {
public:
    explicit Undone(TestDb &db)
        : m_db(db)
    {
        m_db.exec(QStringLiteral("begin"));
    }
    ~Undone() { m_db.exec(QStringLiteral("rollback")); }
    Undone(const Undone &) = delete;
    Undone &operator=(const Undone &) = delete;

private:
    TestDb &m_db;
};

// Whether `part` lists keys of `whole` in the same order, every one once.
bool inOrder(const QVector<qint64> &part, const QVector<qint64> &whole)
{
    qsizetype at = 0;
    for (qint64 key : part) {
        at = whole.indexOf(key, at);
        if (at < 0)
            return false;
        ++at;
    }
    return true;
}

} // namespace

class TestKeySet : public QObject {
    Q_OBJECT

    // One filled database per engine, shared; a case that changes it rolls its changes back.
    std::map<data::Engine, std::unique_ptr<TestDb>> m_filled;

    // The filled database of the row's engine, or null (the test failed) when it cannot be had.
    TestDb *filled()
    {
        QFETCH(data::Engine, engine);
        std::unique_ptr<TestDb> &db = m_filled[engine];
        if (!db) {
            db = std::make_unique<TestDb>(engine);
            if (!db->ok()) {
                QTest::qFail(qPrintable(db->error()), __FILE__, __LINE__);
                db.reset();
                return nullptr;
            }
            fill(*db);
        }
        return db.get();
    }

private slots:
    void cleanupTestCase() { m_filled.clear(); }

    void lazyReadingKeepsTheOrder_data()
    {
        addEngineColumn();
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");     // the same rows, read whole
        QTest::addColumn<int>("lazy");             // 1 lazy, 0 read whole, -1 the planner's choice
        QTest::addColumn<QString>("change");       // made before, undone after
        for (const data::Engine e : engines()) {
            engineRow(e, "member list") << "select * from 会员资料 order by 会员姓名 DESC" << "id"
                                        << "select id from 会员资料 order by 会员姓名 collate PINYIN desc nulls last, id desc" << 1 << QString();
            engineRow(e, "ascending, NULLs first") << "select * from 会员资料 order by 会员姓名" << "id"
                                                   << "select id from 会员资料 order by 会员姓名 collate PINYIN nulls first, id" << 1 << QString();
            engineRow(e, "picker with a filter")
                << "select * from 会员资料 where 客户类别='会员' order by 会员卡号 DESC" << "id"
                << "select id from 会员资料 where 客户类别='会员' order by 会员卡号 collate PINYIN desc nulls last, id desc" << -1 << QString();
            engineRow(e, "dates, NULLs first") << "select * from 服务明细表 order by 服务时间" << "id"
                                               << "select id from 服务明细表 order by 服务时间 nulls first, id" << 1 << QString();
            engineRow(e, "dates descending, NULLs last") << "select * from 服务明细表 order by 服务时间 DESC" << "id"
                                                         << "select id from 服务明细表 order by 服务时间 desc nulls last, id desc" << 1 << QString();
            engineRow(e, "table order") << "select * from 会员资料" << "id" << "select id from 会员资料 order by id" << 1 << QString();
            engineRow(e, "journal by date and number") << "select * from 现金日记帐 where 借方 > 0 order by 日期, 编号"
                                                       << "编号" << "select 编号 from 现金日记帐 where 借方 > 0 order by 日期, 编号"
                                                       << 1 << QString();
            // Walking the name index would visit nearly every row to find a screenful.
            engineRow(e, "few rows qualify")
                << "select * from 会员资料 where id % 50 = 0 order by 会员姓名" << "id"
                << "select id from 会员资料 where id % 50 = 0 order by 会员姓名 collate PINYIN nulls first, id" << 0 << QString();
            engineRow(e, "few rows qualify, descending")
                << "select * from 会员资料 where id % 50 = 0 order by 会员姓名 DESC" << "id"
                << "select id from 会员资料 where id % 50 = 0 order by 会员姓名 collate PINYIN desc nulls last, id desc" << 0 << QString();
            engineRow(e, "dates, few rows qualify")
                << "select * from 服务明细表 where id % 97 = 1 order by 服务时间 DESC" << "id"
                << "select id from 服务明细表 where id % 97 = 1 order by 服务时间 desc nulls last, id desc" << 0 << QString();
            engineRow(e, "no index: sorted once")
                << "select * from 会员资料 order by 车牌号, 会员姓名" << "id"
                << "select id from 会员资料 order by 车牌号 collate PINYIN nulls first, 会员姓名 collate PINYIN nulls first, id" << 0 << QString();
            // A thousand names of each case, so that the reads' chunks end among names that
            // differ only in case, and a region of missing names longer than the first read.
            const QString ties = QStringLiteral("update 会员资料 set 会员姓名 = case id % 3 when 0 then NULL when 1 then 'x' else 'X' end");
            engineRow(e, "case ties and NULLs across chunks") << "select * from 会员资料 order by 会员姓名" << "id"
                                                              << "select id from 会员资料 order by 会员姓名 collate PINYIN nulls first, id" << 1 << ties;
            engineRow(e, "case ties and NULLs across chunks, descending")
                << "select * from 会员资料 order by 会员姓名 DESC" << "id"
                << "select id from 会员资料 order by 会员姓名 collate PINYIN desc nulls last, id desc" << 1 << ties;
        }
    }
    void lazyReadingKeepsTheOrder()
    {
        QFETCH(QString, sql);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QFETCH(int, lazy);
        QFETCH(QString, change);
        TestDb *shared = filled();
        if (!shared)
            return;
        TestDb &db = *shared;
        std::optional<Undone> undone;
        if (!change.isEmpty()) {
            undone.emplace(db);
            db.exec(change);
        }
        data::Handle *handle = db.dm().ADO_system.handle();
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

    // The same rows in the same places whichever end they are asked for from; the last row
    // (where a new row is added) does not read every key before it.
    void readingFromTheEndKeepsTheOrder_data() { lazyReadingKeepsTheOrder_data(); }
    void readingFromTheEndKeepsTheOrder()
    {
        QFETCH(QString, sql);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QFETCH(int, lazy);
        QFETCH(QString, change);
        TestDb *shared = filled();
        if (!shared)
            return;
        TestDb &db = *shared;
        std::optional<Undone> undone;
        if (!change.isEmpty()) {
            undone.emplace(db);
            db.exec(change);
        }
        data::Handle *handle = db.dm().ADO_system.handle();
        // Opening fills the sort keys the expected order reads.
        KeySet keys;
        QString error;
        QVERIFY2(keys.open(handle, programOrdering(handle, sql), {}, key, &error), qPrintable(error));
        const QVector<qint64> whole = keysOf(db, expected);
        const int n = int(whole.size());
        QCOMPARE(keys.indexOf(whole.last()), n - 1);
        if (lazy == 1)
            QVERIFY(keys.readCount() < n);
        QCOMPARE(keys.indexOf(whole.at(n / 2)), n / 2);
        QCOMPARE(keys.indexOf(whole.first()), 0);
        QCOMPARE(keys.indexOf(-1), -1);
        for (const QString &how : {QStringLiteral("then from the start"), QStringLiteral("backwards from the last"),
                                  QStringLiteral("both ends towards the middle"),
                                  QStringLiteral("the middle outwards")}) {
            KeySet walked;
            QVERIFY2(walked.open(handle, programOrdering(handle, sql), {}, key, &error), qPrintable(error));
            QCOMPARE(walked.size(), n);
            // Each walk starts on the last row.
            QCOMPARE(walked.at(n - 1), whole.last());
            if (lazy == 1)
                QVERIFY(walked.readCount() < n / 2);
            for (int row : walk(how, n))
                QVERIFY2(walked.at(row) == whole.at(row), qPrintable(QStringLiteral("%1: row %2").arg(how).arg(row)));
            QVERIFY(walked.isComplete());
            QCOMPARE(walked.at(n), -1);
        }
    }

    // Rows deleted or added by someone else between the reads from the two ends: the list
    // keeps its size and every row read keeps its place; a deleted row shows empty, an added
    // one stays out until the list is opened again, nothing is listed twice.
    void rowsChangedBehindTheListKeepTheirPlaces_data()
    {
        addEngineColumn();
        QTest::addColumn<int>("deleted");
        QTest::addColumn<int>("added");
        for (const data::Engine e : engines()) {
            engineRow(e, "deleted in the middle") << 10 << 0;
            engineRow(e, "added in the middle") << 0 << 10;
            engineRow(e, "both") << 7 << 3;
        }
    }
    void rowsChangedBehindTheListKeepTheirPlaces()
    {
        QFETCH(int, deleted);
        QFETCH(int, added);
        TestDb *shared = filled();
        if (!shared)
            return;
        TestDb &db = *shared;
        const Undone undone(db);
        data::Handle *handle = db.dm().ADO_system.handle();
        const QString sql = QStringLiteral("select * from 服务明细表 order by 服务时间");
        const QString order = QStringLiteral("select id from 服务明细表 order by 服务时间 nulls first, id");
        const QVector<qint64> before = keysOf(db, order);
        const int n = int(before.size());
        KeySet keys;
        QString error;
        QVERIFY(keys.open(handle, programOrdering(handle, sql), {}, QStringLiteral("id"), &error));
        QCOMPARE(keys.at(n - 1), before.last());
        QCOMPARE(keys.at(0), before.first());
        const int middle = n / 2;
        QVERIFY(keys.readCount() <= middle - deleted);  // the rows touched are not read yet
        for (int i = 0; i < deleted; ++i)
            db.exec(QStringLiteral("delete from 服务明细表 where id = ?"), {before.at(middle + i)});
        for (int i = 0; i < added; ++i)
            db.exec(QStringLiteral("insert into 服务明细表 (服务单号, 服务时间) values (?, ?)"),
                    {QStringLiteral("N%1").arg(i), QStringLiteral("2011-06-15 00:00:00")});
        const QVector<qint64> after = keysOf(db, order);

        QVector<qint64> listed;
        int empty = 0;
        for (int row = 0; row < n; ++row) {
            const qint64 k = keys.at(row);
            if (k < 0)
                ++empty;
            else
                listed << k;
        }
        QCOMPARE(keys.size(), n);
        QCOMPARE(keys.at(0), before.first());
        QCOMPARE(keys.at(n - 1), before.last());
        QCOMPARE(empty, qMax(0, deleted - added));
        QVERIFY(inOrder(listed, after));
        QCOMPARE(listed.size(), n - empty);
    }

    // "增加" goes to the last row and adds one there: the rows before it are not read, and
    // rows added, changed and removed meanwhile are each listed once, in their places.
    void addingAtTheEndReadsOnlyTheEnd_data() { addEngineRows(); }
    void addingAtTheEndReadsOnlyTheEnd()
    {
        TestDb *shared = filled();
        if (!shared)
            return;
        TestDb &db = *shared;
        const Undone undone(db);
        data::Handle *handle = db.dm().ADO_system.handle();
        const QString order = QStringLiteral("select id from 服务明细表 order by 服务时间 nulls first, id");
        const QVector<qint64> whole = keysOf(db, order);
        Dataset &q = db.dm().q_serve_mxb;
        QVERIFY(TDm1::load(q, {QStringLiteral("select * from 服务明细表 "), QStringLiteral("order by 服务时间")}));
        qint64 added = -1;
        {
            const ReadCounter reads(handle);
            q.last();
            QCOMPARE(q.currentKey(), whole.last());
            // The last row now sorts into rows not read yet; it stays where it was shown.
            QVERIFY(q.edit());
            QVERIFY(q.setValue(QStringLiteral("服务时间"), QStringLiteral("2011-02-15 00:00:00")));
            QVERIFY(q.post());
            QVERIFY(q.moveTo(q.recordCount() - 2));
            QCOMPARE(q.currentKey(), whole.at(kRows - 2));
            QVERIFY(q.remove());
            q.last();
            QVERIFY(q.append());
            QVERIFY(q.setValue(QStringLiteral("服务单号"), QStringLiteral("NEW")));
            QVERIFY(q.setValue(QStringLiteral("服务时间"), QStringLiteral("2011-02-16 00:00:00")));
            QVERIFY(q.post());
            added = q.currentKey();
            QCOMPARE(q.asString(QStringLiteral("服务单号")), QStringLiteral("NEW"));
            QVERIFY2(reads.rows() < kRows / 2, qPrintable(QString::number(reads.rows())));
        }
        QVector<qint64> expected = whole;
        expected.removeAt(kRows - 2);
        expected << added;
        QVector<qint64> seen;
        for (q.first(); !q.eof(); q.next())
            seen << q.currentKey();
        QCOMPARE(seen, expected);
        // Opened again, the changed and the new row stand where they sort, found at once.
        QVERIFY(q.requery());
        QCOMPARE(q.currentKey(), added);
        QCOMPARE(q.asString(QStringLiteral("服务单号")), QStringLiteral("NEW"));
        q.close();
    }

    // A row renamed on the first screen keeps its place and is not listed again where its new
    // name sorts; a new row comes at the end, once.
    void rowsChangedWhileOpenAreListedOnce_data() { addEngineRows(); }
    void rowsChangedWhileOpenAreListedOnce()
    {
        QFETCH(data::Engine, engine);
        TestDb db(engine);
        QVERIFY2(db.ok(), qPrintable(db.error()));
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

ROTAF_TEST_MAIN(TestKeySet)
#include "test_key_set.moc"
