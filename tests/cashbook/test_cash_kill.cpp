// A rebalance and a delete with its rebalance, killed at random moments: a child process
// works on a month of a few thousand entries and is sent SIGKILL mid-work. Whatever moment
// the kill hits, the reopened file is intact and every balance of the month is consistent:
// all of them the running sum of the entries that remain, or (for a rebalance) all of them
// still as they were before it; entries of other months are never touched.
#include "test_main.h"

#include "cashbook/journal.h"
#include "data/statement.h"
#include "test_db.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include <csignal>

#ifndef CASH_KILL_CHILD
#error "CASH_KILL_CHILD names the child program"
#endif

namespace {

constexpr int kEntries = 3000;
const QDate kMonth(2011, 6, 1);

struct Check {
    int entries = 0;
    int right = 0;          // balance equals the running sum
    int marked = 0;         // balance -1: as the round before the rebalance left it
    int othersTouched = 0;  // entries of other months whose balance changed
    QString integrity;
};

Check inspect(data::Handle *db)
{
    Check c;
    data::Statement st(db, QStringLiteral(
        "SELECT 余额, SUM(借方 - 贷方) OVER (ORDER BY 日期, 编号 ROWS UNBOUNDED PRECEDING) FROM 现金日记帐 "
        "WHERE 日期 BETWEEN '2011-06-01 00:00:00' AND '2011-06-30 23:59:59'"));
    while (st.step()) {
        ++c.entries;
        if (st.int64(0) == st.int64(1))
            ++c.right;
        else if (st.int64(0) == -1)
            ++c.marked;
    }
    data::Statement others(db, QStringLiteral("SELECT count(*) FROM 现金日记帐 WHERE 余额 <> 777 AND "
                                              "日期 NOT BETWEEN '2011-06-01 00:00:00' AND '2011-06-30 23:59:59'"));
    others.step();
    c.othersTouched = int(others.int64(0));
    data::Statement integrity(db, QStringLiteral("PRAGMA integrity_check"));
    integrity.step();
    c.integrity = integrity.text(0);
    return c;
}

} // namespace

class TestCashKill : public QObject {
    Q_OBJECT

    // Starts the child and waits for it to open the database; false when it would not start.
    static bool start(QProcess &child, const QString &mode, const QString &path, int rounds)
    {
        child.start(QStringLiteral(CASH_KILL_CHILD),
                    {mode, path, QString::number(kMonth.year()), QString::number(kMonth.month()), QString::number(rounds)});
        if (!child.waitForStarted())
            return false;
        while (!child.canReadLine())
            if (!child.waitForReadyRead(30000))
                return false;
        return child.readLine().trimmed() == "ready";
    }

    // Runs the child undisturbed for a few rounds: how long one round takes, in microseconds.
    static qint64 roundTime(const QString &mode, const QString &path)
    {
        QProcess child;
        if (!start(child, mode, path, 3))
            return -1;
        QElapsedTimer t;
        t.start();
        child.waitForFinished(60000);
        return child.exitCode() == 0 ? t.nsecsElapsed() / 3000 : -1;
    }

private slots:
    void killedMidWork_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("rebalance") << QStringLiteral("rebalance");
        QTest::newRow("delete with its rebalance") << QStringLiteral("delete");
    }
    void killedMidWork()
    {
        QFETCH(QString, mode);
        TestDb db;
        QVERIFY(db.ok());
        // The month in random dates and amounts, and entries around it that must stay as they are.
        QRandomGenerator rng(20110601);
        data::Connection &c = db.dm().ADO_system;
        QVERIFY(c.transaction());
        for (int i = 0; i < kEntries; ++i) {
            const QDate day = kMonth.addDays(rng.bounded(30));
            const bool income = rng.bounded(2) == 0;
            const qint64 amount = rng.bounded(1, 10000000);
            db.exec(QStringLiteral("INSERT INTO 现金日记帐 (日期, 摘要, 借方, 贷方, 余额) VALUES (?, ?, ?, ?, 0)"),
                    {day.toString(Qt::ISODate) + QStringLiteral(" 00:00:00"), income ? QStringLiteral("收入") : QStringLiteral("支出"),
                     income ? amount : 0, income ? 0 : amount});
        }
        for (const char *day : {"2011-05-31 00:00:00", "2011-07-01 00:00:00"})
            db.exec(QStringLiteral("INSERT INTO 现金日记帐 (日期, 借方, 贷方, 余额) VALUES (?, 1, 0, 777)"),
                    {QString::fromLatin1(day)});
        QVERIFY(c.commit());
        QVERIFY(cashbook::rebalanceMonth(c, cashbook::SettlementMonth(kMonth)).ok);
        const QString path = db.path();
        c.release();    // the child has the file to itself (and its lock); the test looks at it between kills

        const qint64 perRound = roundTime(mode, path);
        QVERIFY2(perRound > 0, "the child does not run");
        int hotJournals = 0;
        int remaining = kEntries - (mode == QLatin1String("delete") ? 3 : 0);
        for (int round = 0; round < 12; ++round) {
            QProcess child;
            QVERIFY(start(child, mode, path, 1000));
            // Spread over the first rounds of the child's work, so kills fall inside statements,
            // inside commits and between transactions.
            const qint64 delay = qint64(rng.bounded(quint64(perRound * 4)));
            QElapsedTimer t;
            t.start();
            while (t.nsecsElapsed() / 1000 < delay && child.state() == QProcess::Running)
                QThread::usleep(50);
            QVERIFY2(child.state() == QProcess::Running, qPrintable(QString::fromUtf8(child.readAllStandardError())));
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished(30000));
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
            const QFileInfo journal(path + QStringLiteral("-journal"));
            if (journal.exists() && journal.size() > 0)
                ++hotJournals;

            // Opening the file again rolls a torn transaction back.
            QVERIFY(c.open());
            const Check k = inspect(c.handle());
            c.release();
            QCOMPARE(k.integrity, QStringLiteral("ok"));
            QCOMPARE(k.othersTouched, 0);
            if (mode == QLatin1String("delete")) {
                QCOMPARE(k.right, k.entries);
                QVERIFY(k.entries <= remaining);
                remaining = k.entries;
            } else {
                QVERIFY2((k.right == k.entries) || (k.marked == k.entries),
                         qPrintable(QStringLiteral("%1 right, %2 as before, of %3").arg(k.right).arg(k.marked).arg(k.entries)));
                QCOMPARE(k.entries, kEntries);
            }
        }
        qInfo("%d of 12 kills fell inside a transaction", hotJournals);
        // Some kills must have hit a transaction under way, or the test proved nothing.
        QVERIFY2(hotJournals > 0, "no kill fell inside a transaction");
    }
};

ROTAF_TEST_MAIN(TestCashKill)
#include "test_cash_kill.moc"
