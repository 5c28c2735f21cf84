// Positioning of the dataset through post, cancel and delete, on the keyset cursor; rows that
// cannot be read while the list is open.
#include "test_main.h"

#include "data/statement.h"
#include "test_db.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

#include "data/sqlite/sqlite_handle.h"

#include <sqlite3.h>

using namespace data;

namespace {

// What stops the reads of an open list, and how it is lifted again.
struct Obstacle {
    std::function<void(TestDb &)> put;
    std::function<void(TestDb &)> lift;
};

sqlite3 *otherProgram = nullptr;

int interrupt(void *) { return 1; }

Obstacle obstacle(const QString &name)
{
    if (name == QLatin1String("locked"))
        // Another program writing the file: it holds the lock that keeps readers out.
        return {[](TestDb &db) {
                    QCOMPARE(sqlite3_open(db.path().toUtf8().constData(), &otherProgram), SQLITE_OK);
                    QCOMPARE(sqlite3_exec(otherProgram, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
                },
                [](TestDb &) {
                    sqlite3_exec(otherProgram, "ROLLBACK", nullptr, nullptr, nullptr);
                    sqlite3_close(otherProgram);
                    otherProgram = nullptr;
                }};
    if (name == QLatin1String("renamed"))
        // The table changed under the list (an upgrade run by another program).
        return {[](TestDb &db) { db.exec(QStringLiteral("alter table 公司员工 rename to 公司员工_旧")); },
                [](TestDb &db) { db.exec(QStringLiteral("alter table 公司员工_旧 rename to 公司员工")); }};
    // SQLite stopping every statement, as an I/O error would.
    return {[](TestDb &db) { sqlite3_progress_handler(data::sqlite::rawOf(db.dm().ADO_system.handle()), 1, &interrupt, nullptr); },
            [](TestDb &db) { sqlite3_progress_handler(data::sqlite::rawOf(db.dm().ADO_system.handle()), 0, nullptr, nullptr); }};
}

} // namespace

class TestDataset : public QObject {
    Q_OBJECT

    static void fill(TestDb &db, int n)
    {
        db.exec(QStringLiteral("begin"));
        for (int i = 0; i < n; ++i)
            db.exec(QStringLiteral("insert into 公司员工 (员工姓名, 入职日期) values (?, ?)"),
                    {QStringLiteral("员工%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("2010-01-01 00:00:00")});
        db.exec(QStringLiteral("commit"));
    }
    static Dataset &staff(TestDb &db, const QString &order = QStringLiteral("order by 员工姓名"))
    {
        Dataset &q = db.dm().q_change;
        expectOk(TDm1::load(q, {QStringLiteral("select * from 公司员工 "), order}), q);
        return q;
    }

private slots:
    void navigatesAcrossPages()
    {
        TestDb db;
        fill(db, 700);
        Dataset &q = staff(db, QStringLiteral("order by 员工姓名 DESC"));
        QCOMPARE(q.recordCount(), 700);
        QVERIFY(q.bof());
        QCOMPARE(q.asString(QStringLiteral("员工姓名")), QStringLiteral("员工0699"));
        q.last();
        QVERIFY(q.eof());
        QCOMPARE(q.asString(QStringLiteral("员工姓名")), QStringLiteral("员工0000"));
        QVERIFY(q.moveTo(300));
        QCOMPARE(q.asString(QStringLiteral("员工姓名")), QStringLiteral("员工0399"));
        int visited = 0;
        for (q.first(); !q.eof(); q.next())
            ++visited;
        QCOMPARE(visited, 700);
        QVERIFY(q.locate(QStringLiteral("员工姓名"), QStringLiteral("员工0001")));
        QCOMPARE(q.recNo(), 698);
    }

    void emptyResult()
    {
        TestDb db;
        Dataset &q = staff(db);
        QVERIFY(q.isActive());
        QVERIFY(q.eof() && q.bof());
        QCOMPARE(q.recNo(), -1);
        QVERIFY(!q.edit());
        QVERIFY(q.value(QStringLiteral("员工姓名")).isNull());
    }

    void appendPostStaysOnTheNewRow()
    {
        TestDb db;
        fill(db, 3);
        Dataset &q = staff(db);
        QVERIFY(q.append());
        QCOMPARE(q.recordCount(), 4);
        QCOMPARE(q.recNo(), 3);
        QVERIFY(q.setValue(QStringLiteral("员工姓名"), QStringLiteral("新人")));
        QVERIFY(q.post());
        QCOMPARE(q.state(), Dataset::State::Browse);
        QCOMPARE(q.recNo(), 3);
        QCOMPARE(q.asString(QStringLiteral("员工姓名")), QStringLiteral("新人"));
        QVERIFY(q.requery());
        QCOMPARE(q.recordCount(), 4);
    }

    void cancelDiscardsPendingValues()
    {
        TestDb db;
        fill(db, 3);
        Dataset &q = staff(db);
        QVERIFY(q.moveTo(1));
        QVERIFY(q.edit());
        QVERIFY(q.setValue(QStringLiteral("员工姓名"), QStringLiteral("改名")));
        QCOMPARE(q.asString(QStringLiteral("员工姓名")), QStringLiteral("改名"));
        q.cancel();
        QCOMPARE(q.asString(QStringLiteral("员工姓名")), QStringLiteral("员工0001"));
        QCOMPARE(q.recNo(), 1);
        QVERIFY(q.append());
        q.cancel();
        QCOMPARE(q.recordCount(), 3);
        QCOMPARE(q.recNo(), 2);
    }

    void editPostWritesOnlyThatRow()
    {
        TestDb db;
        fill(db, 3);
        Dataset &q = staff(db);
        QVERIFY(q.moveTo(2));
        QVERIFY(q.edit());
        QVERIFY(q.setValue(QStringLiteral("员工姓名"), QStringLiteral("员工0002'改")));
        QVERIFY(q.post());
        QVERIFY(TDm1::load(db.dm().q_search, {QStringLiteral("select count(*) as n from 公司员工 where 员工姓名 like '%改'")}));
        QCOMPARE(db.dm().q_search.asInteger(QStringLiteral("n")), 1);
    }

    void postFailsWhenTheRowIsGone()
    {
        TestDb db;
        fill(db, 2);
        Dataset &q = staff(db);
        QVERIFY(q.edit());
        QVERIFY(q.setValue(QStringLiteral("员工姓名"), QStringLiteral("x")));
        db.exec(QStringLiteral("delete from 公司员工"));
        QVERIFY(!q.post());
        QVERIFY(!q.lastError().isEmpty());
        QCOMPARE(q.state(), Dataset::State::Edit);
        q.cancel();
        QCOMPARE(q.state(), Dataset::State::Browse);
    }

    void deleteKeepsThePosition_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("after");
        QTest::addColumn<QString>("name");
        QTest::newRow("middle: the next row") << 1 << 1 << "员工0002";
        QTest::newRow("last: the new last row") << 2 << 1 << "员工0001";
        QTest::newRow("first") << 0 << 0 << "员工0001";
    }
    void deleteKeepsThePosition()
    {
        QFETCH(int, at);
        QFETCH(int, after);
        QFETCH(QString, name);
        TestDb db;
        fill(db, 3);
        Dataset &q = staff(db);
        QVERIFY(q.moveTo(at));
        QVERIFY(q.remove());
        QCOMPARE(q.recordCount(), 2);
        QCOMPARE(q.recNo(), after);
        QCOMPARE(q.asString(QStringLiteral("员工姓名")), name);
    }

    void deleteOfTheOnlyRowEmptiesTheList()
    {
        TestDb db;
        fill(db, 1);
        Dataset &q = staff(db);
        QVERIFY(q.remove());
        QCOMPARE(q.recNo(), -1);
        QVERIFY(q.eof());
    }

    void readWholeResultsCannotBeChanged()
    {
        TestDb db;
        fill(db, 2);
        Dataset &q = db.dm().q_search;
        QVERIFY(TDm1::load(q, {QStringLiteral("select count(*) as n from 公司员工")}));
        QCOMPARE(q.asInteger(QStringLiteral("n")), 2);
        QVERIFY(!q.canModify());
        QVERIFY(!q.edit());
        QVERIFY(!q.append());
    }

    void closesWithTheConnection()
    {
        TestDb db;
        fill(db, 1);
        Dataset &q = staff(db);
        QSignalSpy closed(&q, &Dataset::closed);
        db.dm().ADO_system.close();
        QCOMPARE(closed.count(), 1);
        QVERIFY(!q.isActive());
        QVERIFY(!q.open());
    }

    // Leaving a pending row: a changed row is written, an untouched appended row is not, and a
    // row the file refuses keeps the cursor on it instead of moving on with it pending.
    void leavingAPendingRow_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("typed");        // name set on the appended row; empty: none
        QTest::addColumn<int>("rowsAfter");
        QTest::addColumn<bool>("moved");
        QTest::newRow("first, untouched") << "first" << "" << 3 << true;
        QTest::newRow("moveTo, untouched") << "moveTo" << "" << 3 << true;
        QTest::newRow("first, filled in") << "first" << "新人" << 4 << true;
        QTest::newRow("append, filled in") << "append" << "新人" << 4 << true;
        QTest::newRow("first, refused by the file") << "first" << "拒收" << 3 << false;
        QTest::newRow("prior, refused by the file") << "prior" << "拒收" << 3 << false;
        QTest::newRow("append, refused by the file") << "append" << "拒收" << 3 << false;
    }
    void leavingAPendingRow()
    {
        QFETCH(QString, how);
        QFETCH(QString, typed);
        QFETCH(int, rowsAfter);
        QFETCH(bool, moved);
        TestDb db;
        fill(db, 3);
        // A refusal by the file itself (values the dataset refuses never get this far).
        db.exec(QStringLiteral("create trigger refuse before insert on 公司员工 when new.员工姓名 = '拒收' "
                               "begin select raise(abort, 'refused'); end"));
        Dataset &q = staff(db);
        QVERIFY(q.append());
        if (!typed.isEmpty())
            QVERIFY(q.setValue(QStringLiteral("员工姓名"), typed));
        if (how == QLatin1String("first"))
            q.first();
        else if (how == QLatin1String("prior"))
            q.prior();
        else if (how == QLatin1String("moveTo"))
            QVERIFY(q.moveTo(0));
        else
            QCOMPARE(q.append(), moved);
        QVERIFY(TDm1::load(db.dm().q_search, {QStringLiteral("select count(*) as n from 公司员工")}));
        QCOMPARE(int(db.dm().q_search.asInteger(QStringLiteral("n"))), rowsAfter);
        if (moved) {
            QCOMPARE(q.state(), how == QLatin1String("append") ? Dataset::State::Insert : Dataset::State::Browse);
            return;
        }
        QCOMPARE(q.state(), Dataset::State::Insert);
        QCOMPARE(q.recNo(), 3);
        QCOMPARE(q.asString(QStringLiteral("员工姓名")), typed);
        q.cancel();
        QCOMPARE(q.recordCount(), 3);
    }

    // Editing one row and appending another keeps the edit.
    void appendKeepsAnEditedRow()
    {
        TestDb db;
        fill(db, 2);
        Dataset &q = staff(db);
        QVERIFY(q.edit());
        QVERIFY(q.setValue(QStringLiteral("联系电话"), QStringLiteral("123")));
        QVERIFY(q.append());
        q.cancel();
        QVERIFY(TDm1::load(db.dm().q_search, {QStringLiteral("select 联系电话 from 公司员工 where 员工姓名='员工0000'")}));
        QCOMPARE(db.dm().q_search.asString(QStringLiteral("联系电话")), QStringLiteral("123"));
    }

    // A statement without ordering lists rows in the table's order, even where an index holds
    // the row keys in another order.
    void anUnorderedStatementKeepsTheTableOrder()
    {
        TestDb db;
        for (const char *kind : {"非会员", "会员", "非会员"})
            db.exec(QStringLiteral("insert into 会员资料 (客户类别) values (?)"), {QString::fromUtf8(kind)});
        Dataset &q = db.dm().q_hyzlb;
        QVERIFY(TDm1::load(q, {QStringLiteral("select * from 会员资料")}));
        QStringList kinds;
        for (q.first(); !q.eof(); q.next())
            kinds << q.asString(QStringLiteral("客户类别"));
        QCOMPARE(kinds, (QStringList{"非会员", "会员", "非会员"}));
    }

    // Refreshing a result read whole (a count) shows what the table holds now.
    void refreshReadsACountAgain()
    {
        TestDb db;
        fill(db, 2);
        Dataset &q = db.dm().q_search;
        QVERIFY(TDm1::load(q, {QStringLiteral("select count(*) as n from 公司员工")}));
        fill(db, 1);
        QVERIFY(q.refresh());
        QCOMPARE(q.asInteger(QStringLiteral("n")), 3);
    }

    // Before, rows of a long list whose keys or values could not be read later showed as empty
    // rows and nobody was told.
    void unreadableRowsAreReportedOnceAndComeBack_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("another program writing") << "locked" << int(DbError::Kind::Busy) << "database is locked"
                                                 << "数据库正被其他程序占用，请稍后再试。";
        QTest::newRow("table renamed meanwhile") << "renamed" << int(DbError::Kind::Other) << "no such table"
                                                 << "数据库操作失败。";
        QTest::newRow("reads interrupted") << "interrupted" << int(DbError::Kind::Other) << "interrupted"
                                           << "数据库操作失败。";
    }
    void unreadableRowsAreReportedOnceAndComeBack()
    {
        QFETCH(QString, obstacle);
        QFETCH(int, kind);
        QFETCH(QString, detail);
        QFETCH(QString, sentence);
        constexpr int kRows = 3000;     // keys read a chunk at a time, values a page at a time
        TestDb db;
        fill(db, kRows);
        data::Handle *handle = db.dm().ADO_system.handle();
        // A short wait for a busy file, which the reads must leave as they found it.
        sqlite3_busy_timeout(data::sqlite::rawOf(handle), 100);
        QStringList names;
        for (Statement st(handle, QStringLiteral("select 员工姓名 from 公司员工 order by id")); st.step();)
            names << st.text(0);
        Dataset &q = staff(db, QString());
        const int name = q.fieldIndex(QStringLiteral("员工姓名"));
        QSignalSpy failed(&q, &Dataset::readFailed);
        QCOMPARE(q.valueAt(10, name).toString(), names.at(10));

        const Obstacle o = ::obstacle(obstacle);
        o.put(db);
        // A row of a page not read yet, rows whose keys are not read yet, the last row; asked
        // for again as a repaint would.
        const QList<int> rows{300, 2000, 1500, kRows - 1};
        for (int turn = 0; turn < 3; ++turn) {
            for (const int row : rows) {
                QVERIFY(!q.canRead(row));
                QVERIFY(!q.valueAt(row, name).isValid());
            }
            QCoreApplication::processEvents();
        }
        QCOMPARE(q.valueAt(10, name).toString(), names.at(10));   // read before: still shown
        QCOMPARE(q.recordCount(), kRows);
        QCOMPARE(failed.size(), 1);
        const DbError error = failed.first().first().value<DbError>();
        QCOMPARE(int(error.kind), kind);
        QVERIFY2(error.detail.contains(detail), qPrintable(error.detail));
        QVERIFY(error.code != 0);

        // Nothing is done to a row that was not read, and an export says why it stops instead
        // of writing empty rows; the grid is not told a second time.
        QVERIFY(q.moveTo(2000));
        QVERIFY(!q.remove());
        QCOMPARE(q.lastDbError().kind, DbError::Kind::NoCurrentRow);
        QCOMPARE(q.recordCount(), kRows);
        QString exportError;
        int exported = 0;
        QVERIFY(!q.readRows([&exported](const StoredValue *) { ++exported; }, &exportError));
        QVERIFY2(exportError.startsWith(sentence + QStringLiteral("\n\n")), qPrintable(exportError));
        QVERIFY(exported < kRows);
        QCOMPARE(failed.size(), 1);

        // Once the obstacle is gone every row comes back in its place, none lost or listed twice.
        o.lift(db);
        QCoreApplication::processEvents();
        QStringList shown;
        for (int row = 0; row < q.recordCount(); ++row)
            shown << q.valueAt(row, name).toString();
        QCOMPARE(shown, names);
        QCOMPARE(failed.size(), 1);
        Statement timeout(handle, QStringLiteral("PRAGMA busy_timeout"));
        QVERIFY(timeout.step());
        QCOMPARE(timeout.int64(0), 100);
    }

    void aBadStatementReportsTheError()
    {
        TestDb db;
        Dataset &q = db.dm().q_search;
        QVERIFY(!TDm1::load(q, {QStringLiteral("select * from 不存在的表")}));
        QVERIFY(q.lastError().contains(QLatin1String("no such table")));
        QVERIFY(!q.isActive());
    }
};

ROTAF_TEST_MAIN(TestDataset)
#include "test_dataset.moc"
