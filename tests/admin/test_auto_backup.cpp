// The automatic backup copies: each one checked before it gets its name, a damaged one caught
// and removed, consistent while another connection writes, private, optionally compressed,
// kept by the rotation over a year of days, and made at the first login of a day and at the
// end of a program that changed something.

#include "test_main.h"

#include "admin/auto_backup.h"
#include "admin/auto_backup_run.h"
#include "admin_fixtures.h"
#include "data/connection.h"
#include "platform/places.h"
#include "scripted_ui.h"
#include "test_db.h"

#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <sys/stat.h>
#include <thread>

using namespace fixtures;
using admin::AutoBackupSettings;
using admin::CopyStage;

// Lets QTest::addColumn<CopyStage> and QFETCH store the stage enum in data rows, as
// aKilledCopyLeavesNoCopyUnderAFinalName needs.
Q_DECLARE_METATYPE(admin::CopyStage)

namespace {

// Only the folder and compression are set; the keep counts and every other field stay as
// AutoBackupSettings builds them, and those values decide the rotation that
// theRotationKeepsItsCopiesOverAYear checks.
AutoBackupSettings settingsIn(const QString &folder, bool compress = false)
{
    AutoBackupSettings s;
    s.folder = folder;
    s.compress = compress;
    return s;
}

// Lists only files that listAutoCopies accepts as copies, in its order. entriesOf lists everything
// in the folder, so comparing the two tells leftover work files apart from finished copies.
QStringList copyNames(const QString &folder)
{
    QStringList names;
    for (const admin::AutoCopy &c : admin::listAutoCopies(folder))
        names << QFileInfo(c.path).fileName();
    return names;
}

// A copy as a database file to read: compressed ones unpacked beside the folder.
QString readable(const QString &copy, const QString &scratch)
{
    QString error;
    // Compressed copies are unpacked to scratch/unpacked.db. An empty result means the unpack
    // failed, and the warning shows why the checks that follow fail.
    const QString plain = admin::unpackedCopy(copy, scratch + QStringLiteral("/unpacked.db"), &error);
    if (plain.isEmpty())
        qWarning("unpack: %s", qPrintable(error));
    return plain;
}

// Flips bytes in the middle of the file's pages.
void flipPageBytes(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    const QByteArray header = f.read(100);
    // SQLite stores the page size big-endian at header bytes 16 and 17. With 4096-byte pages and a
    // 40960-byte file there are 10 pages, and pages 1, 3, 5, 7 and 9 get 64 bytes written from 8
    // bytes past their start.
    const int pageSize = (quint8(header[16]) << 8) | quint8(header[17]);
    const qint64 pages = f.size() / pageSize;
    // Page 0 holds the file header and is left alone, so the file still opens and only the copy's
    // check can find the damage.
    for (qint64 p = 1; p < pages; p += 2) {
        f.seek(p * pageSize + 8);
        f.write(QByteArray(64, char(0x5A)));
    }
}

} // namespace

class TestAutoBackup : public QObject {
    Q_OBJECT
private slots:
    void aCopyIsCheckedPrivateAndNamedByItsTime_data()
    {
        QTest::addColumn<bool>("compress");
        QTest::newRow("plain") << false;
        QTest::newRow("compressed") << true;
    }
    void aCopyIsCheckedPrivateAndNamedByItsTime()
    {
        QFETCH(bool, compress);
        TestDb db;
        QVERIFY(db.ok());
        db.exec(insertRegion(QStringLiteral("东区")));
        QTemporaryDir folder;
        // With umask 022 a plain new file would come out 0644, so the later 0600 shows the copy is
        // made private by its own code. The old umask is put back right after.
        const mode_t was = ::umask(022);
        // The pinned time 2026-12-13 09:30:05 gives the name rotaf-20261213-093005, with .zst
        // added when compressed.
        const admin::CopyOutcome out = admin::makeAutoCopy(db.path(), settingsIn(folder.path(), compress),
                                                           QDateTime(QDate(2026, 12, 13), QTime(9, 30, 5)));
        ::umask(was);
        QVERIFY2(out.ok, qPrintable(out.error));
        QCOMPARE(entriesOf(folder.path()),
                 QStringList{compress ? QStringLiteral("rotaf-20261213-093005.db.zst") : QStringLiteral("rotaf-20261213-093005.db")});
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(out.path).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), 0600);
        const QString plain = readable(out.path, folder.path());
        QVERIFY(data::checkDatabaseFile(plain, true).ok());
        QCOMPARE(regionsIn(plain), QStringList{QStringLiteral("东区")});
        const QVector<admin::AutoCopy> listed = admin::listAutoCopies(folder.path());
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed.first().compressed, compress);
        // The listing reads the time back from the name, to the second.
        QCOMPARE(listed.first().made, QDateTime(QDate(2026, 12, 13), QTime(9, 30, 5)));
    }

    void aCopyMadeWhileAnotherConnectionWritesIsConsistent()
    {
        TestDb db;
        QVERIFY(db.ok());
        // Closes the fixture's own connection, so the only other connection to the file is the
        // writer thread's.
        db.dm().ADO_system.close();
        QTemporaryDir folder;
        // The writer keeps one scratch row per staff row, each pair in one transaction, as
        // fast as a clerk never types (a breath between saves, so readers get their turn).
        std::atomic<bool> stop{false};
        std::atomic<int> pairs{0};
        // If a QVERIFY returns early, this guard's destructor stops and joins the writer.
        // Destroying a joinable std::thread would call std::terminate.
        struct Joined {
            std::atomic<bool> &stop;
            std::thread &thread;
            ~Joined()
            {
                stop = true;
                if (thread.joinable())
                    thread.join();
            }
        };
        std::thread writer([&] {
            sqlite3 *w = nullptr;
            sqlite3_open_v2(QFile::encodeName(db.path()).constData(), &w, SQLITE_OPEN_READWRITE, nullptr);
            // The writer waits up to 10 s for a lock held by the copy instead of failing the
            // transaction.
            sqlite3_busy_timeout(w, 10000);
            while (!stop) {
                // BEGIN IMMEDIATE takes the write lock at the start, and both inserts commit
                // together, so any consistent snapshot adds the same number of rows to both
                // tables. A failed pair is rolled back, so the next loop starts outside a
                // transaction.
                if (sqlite3_exec(w, "BEGIN IMMEDIATE; INSERT INTO 通用 (texta) VALUES ('服务');"
                                    "INSERT INTO 公司员工 (员工姓名) VALUES ('员工'); COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK)
                    ++pairs;
                else
                    sqlite3_exec(w, "ROLLBACK", nullptr, nullptr, nullptr);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            sqlite3_close(w);
        });
        Joined joined{stop, writer};
        QStringList copies;
        for (int i = 0; i < 5; ++i) {
            // Copy i waits until (i + 1) * 20 pairs have been written in total, so copy 2 starts
            // after 60. Every copy is then taken while writes keep coming.
            while (pairs < (i + 1) * 20)
                QThread::msleep(1);
            const admin::CopyOutcome out = admin::makeAutoCopy(db.path(), settingsIn(folder.path()),
                                                               QDateTime(QDate(2026, 1, 1 + i), QTime(9, 0)));
            QVERIFY2(out.ok, qPrintable(out.error));
            copies << out.path;
        }
        stop = true;
        writer.join();
        // The last copy waited for 100 pairs, so a count above 100 shows the writer was still
        // writing while that copy was made.
        QVERIFY(pairs > 100);
        for (const QString &copy : copies) {
            QVERIFY(data::checkDatabaseFile(copy, true).ok());
            // Equal counts in both tables mean no copy caught one insert of a pair without the
            // other.
            QCOMPARE(valueIn(copy, QStringLiteral("SELECT count(*) FROM 通用")), valueIn(copy, QStringLiteral("SELECT count(*) FROM 公司员工")));
        }
    }

    void aDamagedCopyIsCaughtAndRemoved_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("bytes flipped") << QStringLiteral("flip");
        QTest::newRow("a row missing") << QStringLiteral("DELETE FROM 会员区域");
        // Damage of three kinds is tried: garbled pages, a row gone compared with the source, and
        // a changed user_version. The check is expected to refuse all three.
        QTest::newRow("another version") << QStringLiteral("PRAGMA user_version = 1");
    }
    void aDamagedCopyIsCaughtAndRemoved()
    {
        QFETCH(QString, damage);
        TestDb db;
        QVERIFY(db.ok());
        db.exec(insertRegion(QStringLiteral("东区")));
        QTemporaryDir folder;
        // The hook runs at each stage with the file in progress. Damage is put in only at Copied,
        // before the check looks at the file.
        const admin::CopyOutcome out = admin::makeAutoCopy(
            db.path(), settingsIn(folder.path()), QDateTime(QDate(2026, 3, 1), QTime(8, 0)),
            [&](CopyStage stage, const QString &file) {
                if (stage != CopyStage::Copied)
                    return;
                if (damage == QLatin1String("flip"))
                    flipPageBytes(file);
                else
                    QVERIFY(execOn(file, {damage}));
            });
        QVERIFY(!out.ok);
        QVERIFY(!out.error.isEmpty());
        QVERIFY(out.path.isEmpty());
        // The damaged file was removed and nothing got a copy's name, so the folder is left empty.
        QCOMPARE(entriesOf(folder.path()), QStringList());
    }

    void aKilledCopyLeavesNoCopyUnderAFinalName_data()
    {
        QTest::addColumn<CopyStage>("killedAfter");
        QTest::addColumn<bool>("compress");
        QTest::newRow("copied") << CopyStage::Copied << false;
        QTest::newRow("checked") << CopyStage::Checked << false;
        // Kills after the check but before compression begins, so the plain checked file is still
        // under its working name.
        QTest::newRow("checked, to be compressed") << CopyStage::Checked << true;
        QTest::newRow("compressed") << CopyStage::Compressed << true;
    }
    void aKilledCopyLeavesNoCopyUnderAFinalName()
    {
        QFETCH(CopyStage, killedAfter);
        QFETCH(bool, compress);
        TestDb db;
        QVERIFY(db.ok());
        QTemporaryDir folder;
        // ::_exit(0) ends the process at the hook without destructors or cleanup, as a crash at
        // that stage would. The comparison expects that exit status of 0.
        QCOMPARE(diesInChild([&] {
                     admin::makeAutoCopy(db.path(), settingsIn(folder.path(), compress), QDateTime(QDate(2026, 3, 1), QTime(8, 0)),
                                         [killedAfter](CopyStage stage, const QString &) {
                                             if (stage == killedAfter)
                                                 ::_exit(0);
                                         });
                 }),
                 0);
        QCOMPARE(copyNames(folder.path()), QStringList());
        QVERIFY(!entriesOf(folder.path()).isEmpty());     // what the killed copy was writing
        // The next copy clears what the killed one left.
        const admin::CopyOutcome next = admin::makeAutoCopy(db.path(), settingsIn(folder.path(), compress),
                                                            QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
        QVERIFY2(next.ok, qPrintable(next.error));
        // Only the new copy is left, because its run also removed the killed run's work file.
        QCOMPARE(entriesOf(folder.path()), QStringList{QFileInfo(next.path).fileName()});
    }

    void theRotationKeepsItsCopiesOverAYear()
    {
        TestDb db;
        QVERIFY(db.ok());
        QTemporaryDir folder;
        const AutoBackupSettings settings = settingsIn(folder.path());
        // One copy at 18:00 on each day of 2026, 365 in all. The rotation must hold the count to
        // at most 7 + 4 + 12 = 23 after every one of them.
        for (QDate day(2026, 1, 1); day.year() == 2026; day = day.addDays(1)) {
            const admin::CopyOutcome out = admin::makeAutoCopy(db.path(), settings, QDateTime(day, QTime(18, 0)));
            QVERIFY2(out.ok, qPrintable(out.error));
            QVERIFY(admin::listAutoCopies(folder.path()).size() <= 7 + 4 + 12);
        }
        QStringList expected;
        // The last seven days; the Sundays ending the three weeks before; the last day of
        // each month before December.
        for (int d = 31; d >= 25; --d)
            expected << QStringLiteral("rotaf-202612%1-180000.db").arg(d);
        expected << QStringLiteral("rotaf-20261220-180000.db") << QStringLiteral("rotaf-20261213-180000.db");
        for (int m = 11; m >= 1; --m)
            expected << QStringLiteral("rotaf-2026%1%2-180000.db").arg(m, 2, 10, QLatin1Char('0')).arg(QDate(2026, m, 1).daysInMonth());
        QCOMPARE(copyNames(folder.path()), expected);
        // No other file is left beside the kept copies.
        QCOMPARE(entriesOf(folder.path()).size(), expected.size());
    }

    void aWeekOfUseLeavesTheRotationsVerifiedCopies()
    {
        TestDb db;
        QVERIFY(db.ok());
        platform::ScriptedUi ui;
        QTemporaryDir folder;
        QStringList reported;
        // Ten days from 7 to 16 December. Compression is on for even days, so plain and compressed
        // copies share the folder.
        for (QDate day(2026, 12, 7); day <= QDate(2026, 12, 16); day = day.addDays(1)) {
            // A new schedule is made each day. Any failure text it reports lands in reported,
            // which must stay empty.
            admin::AutoBackupSchedule schedule(db.dm().ADO_system, [&](const QString &text) { reported << text; });
            schedule.setSettings(settingsIn(folder.path(), day.day() % 2 == 0));
            ui.pinNow(QDateTime(day, QTime(8, 30)));
            QVERIFY(schedule.afterLogin());
            schedule.wait();
            QVERIFY(schedule.lastOutcome().ok);
            // A second login on the same day makes no copy.
            QVERIFY(!schedule.afterLogin());            // one at the first login of a day
            // A region named after the day marks which day each copy holds. It is also the change
            // that makes atEnd copy.
            db.exec(insertRegion(day.toString(Qt::ISODate)));
            ui.pinNow(QDateTime(day, QTime(17, 45)));
            QVERIFY(schedule.atEnd());
            QVERIFY2(schedule.lastOutcome().ok, qPrintable(schedule.lastOutcome().error));
            // With no change since the end copy, a second atEnd makes no copy.
            QVERIFY(!schedule.atEnd());                 // nothing changed since
        }
        QCOMPARE(reported, QStringList());
        const QVector<admin::AutoCopy> copies = admin::listAutoCopies(folder.path());
        // Only the 17:45 copies of 10 to 16 December remain. The morning copies and the older days
        // were rotated out.
        QCOMPARE(copies.size(), 7);
        QDate day(2026, 12, 16);
        for (const admin::AutoCopy &copy : copies) {
            QCOMPARE(copy.made, QDateTime(day, QTime(17, 45)));
            const QString plain = readable(copy.path, folder.path());
            QVERIFY(data::checkDatabaseFile(plain, true).ok());
            // The copy made on 2026-12-14 has 2026-12-14 as its last region, and the loop walks
            // back one day per copy.
            QCOMPARE(regionsIn(plain).last(), day.toString(Qt::ISODate));
            // A compressed copy was unpacked to its own file, which is removed so the next unpack
            // does not find it.
            if (plain != copy.path)
                QFile::remove(plain);
            day = day.addDays(-1);
        }
    }

    void aFailedCopyIsReportedOnceAndLogged()
    {
        TestDb db;
        QVERIFY(db.ok());
        platform::ScriptedUi ui;
        ui.pinNow(QDateTime(QDate(2026, 5, 4), QTime(8, 0)));
        QTemporaryDir elsewhere;
        // A file stands where the folder should be made.
        const QString blocked = elsewhere.filePath(QStringLiteral("backup"));
        QFile file(blocked);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QString dataFolder = platform::dataDir();
        // The data folder is pointed at the temporary folder so rotaf.log is written there. It is
        // set back before the checks.
        platform::setDataDir(elsewhere.path());
        QStringList reported;
        {
            // The schedule lives only in this block and is destroyed before the data folder is
            // restored.
            admin::AutoBackupSchedule schedule(db.dm().ADO_system, [&](const QString &text) { reported << text; });
            schedule.setSettings(settingsIn(blocked));
            QVERIFY(schedule.afterLogin());
            schedule.wait();
            QVERIFY(!schedule.lastOutcome().ok);
        }
        platform::setDataDir(dataFolder);
        QCOMPARE(reported.size(), 1);
        // The report starts with 自动备份失败：, meaning "automatic backup failed:".
        QVERIFY(reported.first().startsWith(QStringLiteral("自动备份失败：")));
        QFile log(elsewhere.filePath(QStringLiteral("rotaf.log")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The log line is the pinned time as yyyy-MM-dd HH:mm:ss, a space, the reported text and a
        // newline.
        QCOMPARE(QString::fromUtf8(log.readAll()), QStringLiteral("2026-05-04 08:00:00 ") + reported.first() + QLatin1Char('\n'));
    }

    void theSettingsAreRead()
    {
        QTemporaryDir dir;
        QSettings ini(dir.filePath(QStringLiteral("rotaf.ini")), QSettings::IniFormat);
        // An empty ini gives the defaults: automatic on, a backup folder beside the database, keep
        // 7, 4 and 12, and no compression.
        AutoBackupSettings s = AutoBackupSettings::read(ini, QStringLiteral("/data"));
        QVERIFY(s.automatic);
        QCOMPARE(s.folderFor(QStringLiteral("/data/rotaf.db")), QStringLiteral("/data/backup"));
        QCOMPARE(s.keep.daily, 7);
        QCOMPARE(s.keep.weekly, 4);
        QCOMPARE(s.keep.monthly, 12);
        QVERIFY(!s.compress);
        ini.setValue(QStringLiteral("Backup/Automatic"), false);
        ini.setValue(QStringLiteral("Backup/Folder"), QStringLiteral("/mnt/usb/club"));
        ini.setValue(QStringLiteral("Backup/KeepDaily"), 3);
        // The value many is not a number, so KeepWeekly falls back to its default of 4.
        ini.setValue(QStringLiteral("Backup/KeepWeekly"), QStringLiteral("many"));
        ini.setValue(QStringLiteral("Backup/Compress"), true);
        // The text elsewhere is read as Server::Elsewhere.
        ini.setValue(QStringLiteral("Backup/Server"), QStringLiteral("elsewhere"));
        s = AutoBackupSettings::read(ini, QStringLiteral("/data"));
        QVERIFY(!s.automatic);
        QCOMPARE(s.folderFor(QStringLiteral("/data/rotaf.db")), QStringLiteral("/mnt/usb/club"));
        QCOMPARE(s.keep.daily, 3);
        QCOMPARE(s.keep.weekly, 4);     // not a number: the default
        QVERIFY(s.compress);
        QCOMPARE(s.server, AutoBackupSettings::Server::Elsewhere);
    }
};

ROTAF_TEST_MAIN(TestAutoBackup)
#include "test_auto_backup.moc"
