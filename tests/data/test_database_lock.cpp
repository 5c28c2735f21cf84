// One running program per database: a second one is refused before it touches the file, the
// lock of a killed one is taken over, and waits for an outside reader end in a write, not in
// "database is locked".
#include "test_main.h"

#include "data/connection.h"
#include "data/new_database.h"
#include "data/statement.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <atomic>
#include <thread>

using namespace data;

namespace {

QByteArray digest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Another running program holding the database open.
struct OtherProgram {
    QProcess process;
    explicit OtherProgram(const QString &path)
    {
        process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/rotaf-test-dbhelper"),
                      {QStringLiteral("hold"), path});
    }
    bool holds()
    {
        while (process.state() != QProcess::NotRunning && !process.canReadLine())
            process.waitForReadyRead(30000);
        return process.readLine() == "held\n";
    }
    void kill()
    {
        process.kill();
        process.waitForFinished(30000);
    }
};

} // namespace

class TestDatabaseLock : public QObject {
    Q_OBJECT

private slots:
    void aSecondProgramIsRefusedAndTouchesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rotaf.db"));
        QVERIFY(createDatabase(path));
        OtherProgram other(path);
        QVERIFY(other.holds());
        const QByteArray before = digest(path);
        const QDateTime modified = QFileInfo(path).lastModified();
        Connection c;
        c.setPath(path);
        QVERIFY(!c.open());
        QCOMPARE(c.failure(), OpenFailure::InUse);
        QCOMPARE(digest(path), before);
        QCOMPARE(QFileInfo(path).lastModified(), modified);
        QVERIFY(!QFile::exists(path + QStringLiteral("-journal")));
        other.kill();
    }

    void theLockOfAKilledProgramIsTakenOver()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rotaf.db"));
        QVERIFY(createDatabase(path));
        OtherProgram other(path);
        QVERIFY(other.holds());
        other.kill();
        QVERIFY(QFile::exists(path + QStringLiteral(".lock")));
        Connection c;
        c.setPath(path);
        QVERIFY2(c.open(), qPrintable(c.lastError()));
        // Connections of one program share its lock; it goes with the last of them.
        Connection second;
        second.setPath(path);
        QVERIFY(second.open());
    }

    // A sqlite3 shell or an outside backup reading the file holds a shared lock for a while;
    // the program's write waits for it instead of failing at once.
    void aWriteWaitsForAnOutsideReader()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rotaf.db"));
        QVERIFY(createDatabase(path));
        Connection c;
        c.setPath(path);
        QVERIFY(c.open());
        std::atomic<bool> reading{false};
        std::thread reader([&] {
            sqlite3 *db = nullptr;
            sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
            sqlite3_exec(db, "BEGIN; SELECT count(*) FROM 会员资料;", nullptr, nullptr, nullptr);
            reading = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        });
        while (!reading)
            std::this_thread::yield();
        const bool written = c.exec(QStringLiteral("insert into 公司员工 (员工姓名) values ('甲')"));
        reader.join();
        QVERIFY2(written, qPrintable(c.lastError()));
    }
};

ROTAF_TEST_MAIN(TestDatabaseLock)
#include "test_database_lock.moc"
