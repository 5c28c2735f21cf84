// Backup and restore at the file level: what lands on disk, what is refused, and what a
// crash in the middle of a restore leaves behind.

#include "test_main.h"

#include "admin/backup_file.h"
#include "admin/restore_file.h"
#include "admin_fixtures.h"
#include "data/sqlite/sqlite_handle.h"
#include "test_db.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace fixtures;
using admin::RestoreResult;
using admin::RestoreStage;

// Lets RestoreStage be used as a QTest data column and read back with QFETCH in
// restoreKilledHalfWay.
Q_DECLARE_METATYPE(admin::RestoreStage)

class TestAdminFiles : public QObject {
    Q_OBJECT
private slots:
    void backupReplacesExistingFile();
    void backupRefusesDatabaseItself_data();
    void backupRefusesDatabaseItself();
    void backupDuringOpenTransactionCopiesCommittedState();

    void restoreReplacesAndKeepsSafetyCopy();
    void restoreKilledHalfWay_data();
    void restoreKilledHalfWay();
    void reopenPutsSafetyCopyBack();
};

// A 50000-byte file of 'x' already at the destination must be replaced as a whole. Afterwards the
// result must pass the full check and hold only 东区, and the folder must list nothing but
// backup.db.
void TestAdminFiles::backupReplacesExistingFile()
{
    TestDb db;
    QVERIFY(db.ok());
    db.exec(insertRegion(QStringLiteral("东区")));
    QTemporaryDir out;
    const QString dest = out.path() + QStringLiteral("/backup.db");
    {
        QFile old(dest);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(50000, 'x'));
    }
    QString error;
    QVERIFY2(admin::backupDatabase(db.dm().ADO_system.handle(), dest, &error), qPrintable(error));
    QVERIFY2(data::checkDatabaseFile(dest, true).ok(), qPrintable(data::checkDatabaseFile(dest, true).detail));
    QCOMPARE(regionsIn(dest), QStringList{QStringLiteral("东区")});
    QCOMPARE(entriesOf(out.path()), QStringList{QStringLiteral("backup.db")});   // no temporary left
}

// Each alias names the open database, its journal, a folder or nothing. Each must be refused with
// an error text, while the database bytes, its folder listing and the link stay exactly as they
// were.
void TestAdminFiles::backupRefusesDatabaseItself_data()
{
    QTest::addColumn<QString>("alias");   // how the destination names the database; {db} is its folder
    QTest::newRow("same path") << QStringLiteral("{db}/rotaf.db");
    QTest::newRow("through ..") << QStringLiteral("{db}/sub/../rotaf.db");
    QTest::newRow("through a link") << QStringLiteral("{db}/link.db");
    QTest::newRow("its journal") << QStringLiteral("{db}/rotaf.db-journal");
    QTest::newRow("a folder") << QStringLiteral("{db}/sub");
    QTest::newRow("blank") << QStringLiteral("  ");
}

void TestAdminFiles::backupRefusesDatabaseItself()
{
    QFETCH(QString, alias);
    TestDb db;
    QVERIFY(db.ok());
    db.exec(insertRegion(QStringLiteral("东区")));
    // The sub folder and the link are made before the snapshots below. That way they belong to the
    // expected listing, and the rows through .. and through a link resolve to real paths.
    QVERIFY(QDir(db.dir()).mkdir(QStringLiteral("sub")));
    QVERIFY(QFile::link(db.path(), db.dir() + QStringLiteral("/link.db")));
    const QByteArray before = fileHash(db.path());
    const QStringList entries = entriesOf(db.dir());

    QString error;
    // replace works on the fetched copy in place, so the call gets the resolved path; for example,
    // {db}/sub/../rotaf.db becomes the test folder followed by /sub/../rotaf.db.
    QVERIFY(!admin::backupDatabase(db.dm().ADO_system.handle(), alias.replace(QStringLiteral("{db}"), db.dir()), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(fileHash(db.path()), before);
    QCOMPARE(entriesOf(db.dir()), entries);
    QVERIFY(QFileInfo(db.dir() + QStringLiteral("/link.db")).isSymLink());
    QVERIFY(data::checkDatabaseFile(db.path(), true).ok());
}

// BEGIN runs on the program's own connection and is left open. The backup must hold only the
// committed 已提交 row and must not end the transaction. After COMMIT, the live file holds both rows.
void TestAdminFiles::backupDuringOpenTransactionCopiesCommittedState()
{
    TestDb db;
    QVERIFY(db.ok());
    db.exec(insertRegion(QStringLiteral("已提交")));
    db.exec(QStringLiteral("BEGIN"));
    db.exec(insertRegion(QStringLiteral("未提交")));
    QTemporaryDir out;
    const QString dest = out.path() + QStringLiteral("/backup.db");
    QString error;
    QVERIFY2(admin::backupDatabase(db.dm().ADO_system.handle(), dest, &error), qPrintable(error));
    QVERIFY(data::checkDatabaseFile(dest, true).ok());
    QCOMPARE(regionsIn(dest), QStringList{QStringLiteral("已提交")});
    // The transaction is the program's own business and carries on untouched.
    QCOMPARE(sqlite3_get_autocommit(data::sqlite::rawOf(db.dm().ADO_system.handle())), 0);
    db.exec(QStringLiteral("COMMIT"));
    QCOMPARE(regionsIn(db.path()), (QStringList{QStringLiteral("已提交"), QStringLiteral("未提交")}));
}

// The connection is closed before restoring. Afterwards the database holds the chosen file's
// region, the old content sits in a safety copy in the same folder as the database, and the
// planted 4096-byte journal and WAL files are gone.
void TestAdminFiles::restoreReplacesAndKeepsSafetyCopy()
{
    TestDb db;
    QVERIFY(db.ok());
    db.exec(insertRegion(QStringLiteral("现在")));
    db.dm().ADO_system.close();
    QTemporaryDir elsewhere;
    const QString source = goodCopy(elsewhere.path(), QStringLiteral("备份"));
    // Leftovers of an earlier crash must not be played back into the restored file.
    for (const QString &journal : {db.path() + QStringLiteral("-journal"), db.path() + QStringLiteral("-wal")}) {
        QFile f(journal);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'j'));
    }

    const RestoreResult r = admin::restoreDatabase(source, db.path());
    QVERIFY2(r.restored(), qPrintable(r.detail));
    QCOMPARE(regionsIn(db.path()), QStringList{QStringLiteral("备份")});
    QVERIFY(data::checkDatabaseFile(db.path(), true).ok());
    QVERIFY(QFileInfo(r.safetyCopy).absolutePath() == QFileInfo(db.path()).absolutePath());
    QCOMPARE(regionsIn(r.safetyCopy), QStringList{QStringLiteral("现在")});
    QVERIFY(!QFileInfo::exists(db.path() + QStringLiteral("-journal")));
    QVERIFY(!QFileInfo::exists(db.path() + QStringLiteral("-wal")));
    QVERIFY(db.dm().ADO_system.open());
    QCOMPARE(regionsIn(source), QStringList{QStringLiteral("备份")});   // the chosen file is only read

    // A second restore keeps the first safety copy too.
    db.dm().ADO_system.close();
    const RestoreResult again = admin::restoreDatabase(source, db.path());
    QVERIFY(again.restored());
    // Distinct names are what keep the second restore from overwriting the first safety copy.
    QVERIFY(again.safetyCopy != r.safetyCopy);
    QVERIFY(QFileInfo::exists(r.safetyCopy));
}

// Each row gives the stage after which the child dies, and whether the new file is then expected
// in place. Only a death after Replaced leaves the new content; every earlier stage must leave the
// old file byte for byte.
void TestAdminFiles::restoreKilledHalfWay_data()
{
    QTest::addColumn<RestoreStage>("killedAfter");
    QTest::addColumn<bool>("newInPlace");
    QTest::newRow("copy written") << RestoreStage::CopyWritten << false;
    QTest::newRow("safety copy kept") << RestoreStage::SafetyCopyKept << false;
    QTest::newRow("just before the rename") << RestoreStage::JournalsRemoved << false;
    QTest::newRow("just after the rename") << RestoreStage::Replaced << true;
}

// diesInChild returns 0 only when the stage callback called _exit(0). A restore that ran to its
// end would give 3 and a crash would give -1, so the QCOMPARE also proves the stage was reached.
// Whatever the stage, the file left behind must pass the full check and open again.
void TestAdminFiles::restoreKilledHalfWay()
{
    QFETCH(RestoreStage, killedAfter);
    QFETCH(bool, newInPlace);
    TestDb db;
    QVERIFY(db.ok());
    db.exec(insertRegion(QStringLiteral("旧")));
    db.dm().ADO_system.close();
    const QByteArray oldBytes = fileHash(db.path());
    QTemporaryDir elsewhere;
    const QString source = goodCopy(elsewhere.path(), QStringLiteral("新"));

    // The restore runs in a child process that dies at once after the given step.
    QCOMPARE(diesInChild([&] {
                 // The third argument is called with each stage the restore passes; here it ends
                 // the child at the chosen one.
                 admin::restoreDatabase(source, db.path(), [killedAfter](RestoreStage stage) {
                     if (stage == killedAfter)
                         ::_exit(0);
                 });
             }),
             0);

    QVERIFY(data::checkDatabaseFile(db.path(), true).ok());
    if (newInPlace)
        QCOMPARE(regionsIn(db.path()), QStringList{QStringLiteral("新")});
    else
        QCOMPARE(fileHash(db.path()), oldBytes);
    QVERIFY(db.dm().ADO_system.open());
}

// Three cases run on one connection. A good file opens (Opened). A foreign SQLite file in place
// makes the safety copy go back and the connection open on it (SafetyCopyBack), with the safety
// file still present. With an empty safety path the result is Failed, with an error text and the
// connection left closed.
void TestAdminFiles::reopenPutsSafetyCopyBack()
{
    TestDb db;
    QVERIFY(db.ok());
    db.exec(insertRegion(QStringLiteral("原来")));
    data::Connection &connection = db.dm().ADO_system;
    connection.close();
    const QString safety = db.path() + QStringLiteral(".bak");
    QVERIFY(QFile::copy(db.path(), safety));

    QCOMPARE(admin::reopenAfterRestore(connection, safety), admin::Reopen::Opened);
    connection.close();

    // What was put in place will not open: the safety copy goes back.
    const QString foreign = foreignDatabase(db.dir());
    // QFile::copy does not overwrite an existing file, so the database file is removed first.
    QFile::remove(db.path());
    QVERIFY(QFile::copy(foreign, db.path()));
    QCOMPARE(admin::reopenAfterRestore(connection, safety), admin::Reopen::SafetyCopyBack);
    QVERIFY(connection.isOpen());
    QCOMPARE(regionsIn(db.path()), QStringList{QStringLiteral("原来")});
    QVERIFY(QFileInfo::exists(safety));
    connection.close();

    // Without a safety copy there is nothing to fall back on.
    QFile::remove(db.path());
    QVERIFY(QFile::copy(foreign, db.path()));
    QString error;
    QCOMPARE(admin::reopenAfterRestore(connection, QString(), &error), admin::Reopen::Failed);
    QVERIFY(!error.isEmpty());
    QVERIFY(!connection.isOpen());
}

ROTAF_TEST_MAIN(TestAdminFiles)
#include "test_admin_files.moc"
