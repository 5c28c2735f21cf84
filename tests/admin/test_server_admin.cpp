// The maintenance commands on a server database: backup is a dump by pg_dump to the chosen
// file (the window says so), restore is pg_restore in one transaction, refused for a file that
// is not a dump of this system's database and while another seat is connected; initialisation
// waits for the others too; automatic copies are dumps; 在线操作员 lists the seats. After a
// restore the logged-in operator is still the one the history names, on both engines.
#include "test_main.h"

#include "admin/auto_backup_run.h"
#include "admin/backup.h"
#include "admin/backup_file.h"
#include "admin/initialize.h"
#include "admin/restore.h"
#include "admin/seat_list.h"
#include "admin/server_backup.h"
#include "admin_fixtures.h"
#include "data/history.h"
#include "data/postgres/pg_backup.h"
#include "data/schema.h"
#include "data/seats.h"
#include "data/session.h"
#include "data/statement.h"
#include "pg_cluster.h"
#include "scripted_ui.h"
#include "test_db.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace fixtures;

namespace {

// Runs a query on the fixture's system connection and returns the first column of its first row as
// text. When no row comes back, it returns the statement's error in angle brackets instead. A
// failed query then shows up in a QCOMPARE message as something readable, rather than as an empty
// string that could be mistaken for an empty result.
QString one(TestDb &db, const QString &sql)
{
    data::Statement st(db.dm().ADO_system.handle(), sql);
    return st.step() ? st.text(0) : QStringLiteral("<%1>").arg(st.error());
}

// Joins every region name into one string, in id order and separated by commas. A table holding
// the single row 备份 reads "备份", so one comparison checks the whole table's state, including that
// no second row was left behind.
QString regions(TestDb &db) { return one(db, QStringLiteral("SELECT string_agg(区域名称, ',' ORDER BY id) FROM 会员区域")); }

// A second seat on the server database of db, logged in as 出纳乙.
std::unique_ptr<data::Connection> secondSeat(TestDb &db)
{
    // A new connection of its own is opened on the same server database, not the fixture's
    // connection. This way the server holds two separate sessions.
    auto c = std::make_unique<data::Connection>();
    c->setServer(db.path());
    // Returns nullptr if either opening the connection or announcing the seat as 出纳乙 fails.
    // Callers check the pointer before they rely on a second seat being present.
    if (!c->open() || !data::announceSeat(c->handle(), QStringLiteral("出纳乙")))
        return nullptr;
    return c;
}

// Runs the restore window on `file`, answering Yes.
void restoreThroughTheWindow(platform::ScriptedUi &ui, const QString &file)
{
    // The file choice and the Yes answer are queued on the scripted UI before runRestore starts.
    // They are then waiting when the modal window and its confirmation ask for them.
    ui.chooseFile(file);
    ui.answer(true);
    ui.onModal<admin::TForm_restore>([](QDialog *d) {
        auto *form = static_cast<admin::TForm_restore *>(d);
        form->SpeedButton1->click();
        form->bitbtn_restore->click();
    });
    // The parent is null, and nothing is returned. Each caller reads the outcome afterwards from
    // the messages the scripted UI recorded, usually through lastText().
    admin::runRestore(nullptr);
}

} // namespace

// Every slot builds its own TestDb and ScriptedUi and first checks db.ok(), reporting db.error()
// when the database could not be set up. The Postgres cases therefore fail with a reason instead
// of crashing.
class TestServerAdmin : public QObject {
    Q_OBJECT

private slots:
    void backupAndRestoreOnTheServer()
    {
        TestDb db(data::Engine::Postgres);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        // The region inserted before the backup is the marker. After a successful restore,
        // regions() must read back exactly this one name.
        db.exec(insertRegion(QStringLiteral("备份")));
        QTemporaryDir out;
        const QString dump = out.filePath(QStringLiteral("club.dump"));
        {
            // Five bytes are written here first. A backup that left them in place instead of
            // writing a new dump would then fail checkDump below.
            QFile old(dump);    // an older file of that name is replaced
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("older");
        }
        platform::ScriptedUi ui;
        ui.chooseFile(dump);
        QString told;
        // The handler runs while the backup window is modal. The label is read before the buttons
        // are clicked, so the text the operator saw is what gets checked for pg_dump.
        ui.onModal<admin::TForm_backup>([&](QDialog *d) {
            auto *form = static_cast<admin::TForm_backup *>(d);
            told = form->Label_what->text();
            form->SpeedButton1->click();
            form->bitbtn_backup->click();
        });
        admin::runBackup(nullptr);
        // Exactly one message must appear, the success text, with no warning or question before
        // it.
        QCOMPARE(ui.texts(), QStringList{QStringLiteral("备份完毕！")});
        QVERIFY2(told.contains(QStringLiteral("pg_dump")), qPrintable(told));
        // The save request offered to the operator must default to the dump suffix, so a typed
        // name without an extension still ends in .dump.
        QCOMPARE(ui.fileRequests.constFirst().defaultSuffix, QStringLiteral("dump"));
        // Masking with the group-read and other-read bits and comparing with an empty set checks
        // both bits at once. The dump must be readable by its owner only.
        QCOMPARE(QFile::permissions(dump) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        // checkDump inspects the written file itself. Accepting the file is not enough: the
        // version it finds must equal the program's schema version.
        const data::postgres::DumpCheck check = data::postgres::checkDump(dump);
        QVERIFY2(check.ok, qPrintable(check.refusal));
        QCOMPARE(check.version, data::kSchemaVersion);

        // The table is changed to a different single row. If the restore did nothing, regions()
        // would read 现在 and the comparison below would fail.
        db.exec(QStringLiteral("DELETE FROM 会员区域"));
        db.exec(QStringLiteral("INSERT INTO 会员区域 (代码, 区域名称) VALUES ('02', '现在')"));
        platform::ScriptedUi again;
        // A fresh ScriptedUi is used, so its texts hold only what the restore said and not the
        // backup's message.
        restoreThroughTheWindow(again, dump);
        QCOMPARE(again.lastText(), QStringLiteral("恢复完毕！"));
        // The restore must leave the fixture's system connection open. regions() and any later
        // query in this test go through that connection.
        QVERIFY(db.dm().ADO_system.isOpen());
        QCOMPARE(regions(db), QStringLiteral("备份"));
    }

    // The history after a restore names whoever is logged in, not whoever the copy named.
    void theOperatorOutlivesARestore_data() { addEngineRows(); }
    // Runs once for each engine row that addEngineRows supplies, so Sqlite and Postgres both get
    // the same check.
    void theOperatorOutlivesARestore()
    {
        QFETCH(data::Engine, engine);
        TestDb db(engine);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        data::Handle *h = db.dm().ADO_system.handle();
        // The copy is taken while the history's operator is 旧人. If the restore brought back the
        // operator stored in the copy, the next change would be stamped 旧人 instead of the
        // logged-in name.
        QVERIFY(data::history::setOperator(h, QStringLiteral("旧人")));
        QTemporaryDir out;
        // On Sqlite the copy is a database file, and on Postgres it is a dump, so the file's
        // extension follows the engine.
        const QString copy = out.filePath(engine == data::Engine::Sqlite ? QStringLiteral("copy.db") : QStringLiteral("copy.dump"));
        QString error;
        QVERIFY2(admin::backupDatabase(h, copy, &error), qPrintable(error));
        // Before the restore, the history's operator is set back to the logged-in operator. The
        // restore must keep this value, not the one the copy carries.
        QVERIFY(data::history::setOperator(h, data::CurrentOperator().OperatorName));
        platform::ScriptedUi ui;
        restoreThroughTheWindow(ui, copy);
        QCOMPARE(ui.lastText(), QStringLiteral("恢复完毕！"));
        // Inserting a region writes a row to 修改记录. The newest row's operator shows which name the
        // history held after the restore.
        db.exec(insertRegion(QStringLiteral("恢复后")));
        // With ORDER BY id DESC, one() reads only the first row returned, which is the most recent
        // change.
        QCOMPARE(one(db, QStringLiteral("SELECT 操作员 FROM 修改记录 ORDER BY id DESC")), QStringLiteral("系统管理员"));
    }

    // Each row pairs a kind of file with the exact refusal text. Three kinds share one text; only
    // a dump with a newer schema gets its own message.
    void restoreRefusesWhatIsNotOurDump_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        const QString notOurs = QStringLiteral("所选文件不是本系统服务器数据库的备份，未恢复！");
        QTest::newRow("text file") << "text" << notOurs;
        QTest::newRow("a file of this system") << "file" << notOurs;
        QTest::newRow("a dump of another database") << "foreign" << notOurs;
        QTest::newRow("a dump of a newer program") << "newer" << QStringLiteral("所选备份由更新版本的本系统建立，未恢复！");
    }
    void restoreRefusesWhatIsNotOurDump()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        TestDb db(data::Engine::Postgres);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        // The region 现在 is what every refusal must leave untouched.
        db.exec(insertRegion(QStringLiteral("现在")));
        QTemporaryDir out;
        QString file;
        QString error;
        if (kind == QLatin1String("text")) {
            file = textFile(out.path());
        } else if (kind == QLatin1String("file")) {
            // This copy comes from this system but is not a server dump. It is refused with the
            // same text as a plain text file.
            file = goodCopy(out.path(), QStringLiteral("文件"));
        } else if (kind == QLatin1String("foreign")) {
            // A separate database is created so that the dump comes from the real server tools,
            // but holds another program's tables.
            const QString other = pgtest::newDatabase(&error);
            QVERIFY2(!other.isEmpty(), qPrintable(error));
            file = out.filePath(QStringLiteral("other.dump"));
            // Another program's tables, one of them named like ours.
            QCOMPARE(QProcess::execute(data::postgres::serverProgram(QStringLiteral("psql")),
                                       {QStringLiteral("--quiet"), QStringLiteral("--dbname=") + other, QStringLiteral("--command"),
                                        QStringLiteral("CREATE TABLE 会员资料 (x int); CREATE TABLE notes (y text)")}),
                     0);
            // The same dumpDatabase routine is used as for real backups. Only the content differs
            // from a genuine dump, not the file's format.
            QVERIFY2(data::postgres::dumpDatabase(other, file, {}, &error), qPrintable(error));
        } else {
            // The schema version is raised only long enough to dump it, then set back at once. The
            // file claims a newer program, while the live database stays at the current version.
            db.exec(QStringLiteral("UPDATE rotaf_schema SET version = ?"), {data::kSchemaVersion + 1});
            file = out.filePath(QStringLiteral("newer.dump"));
            QVERIFY2(data::postgres::dumpDatabase(db.path(), file, {}, &error), qPrintable(error));
            db.exec(QStringLiteral("UPDATE rotaf_schema SET version = ?"), {data::kSchemaVersion});
        }
        platform::ScriptedUi ui;
        restoreThroughTheWindow(ui, file);
        QCOMPARE(ui.lastText(), message);
        // Whatever the reason for the refusal, the table must still hold only 现在.
        QCOMPARE(regions(db), QStringLiteral("现在"));
    }

    void restoreAndInitialisationWaitForTheOtherSeats()
    {
        TestDb db(data::Engine::Postgres);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        db.exec(insertRegion(QStringLiteral("备份")));
        QTemporaryDir out;
        const QString dump = out.filePath(QStringLiteral("club.dump"));
        QString error;
        // The dump holds 备份, and the table is then changed to 现在. Which of the two names regions()
        // returns tells whether a restore ran.
        QVERIFY2(admin::backupDatabase(db.dm().ADO_system.handle(), dump, &error), qPrintable(error));
        db.exec(QStringLiteral("UPDATE 会员区域 SET 区域名称 = '现在'"));
        // The second seat stays connected until the reset below. While it lives, both the restore
        // and the initialisation must refuse.
        std::unique_ptr<data::Connection> other = secondSeat(db);
        QVERIFY(other);

        platform::ScriptedUi ui;
        restoreThroughTheWindow(ui, dump);
        // The refusal is checked in parts: it must name the other operator and the machine, and
        // end with the not-restored wording. The machine name differs from host to host, so the
        // full text is not compared.
        QVERIFY2(ui.lastText().contains(QStringLiteral("出纳乙")) && ui.lastText().contains(data::thisMachine())
                     && ui.lastText().endsWith(QStringLiteral("未恢复！")),
                 qPrintable(ui.lastText()));
        QCOMPARE(regions(db), QStringLiteral("现在"));

        platform::ScriptedUi init;
        // Yes is queued for the confirmation that the initialisation asks for before its window's
        // buttons are clicked.
        init.answer(true);
        init.onModal<admin::TForm_initialize>([](QDialog *d) {
            auto *form = static_cast<admin::TForm_initialize *>(d);
            form->Button_all->click();
            form->bitbtn_ok->click();
        });
        admin::runInitialize(nullptr);
        // The refusal must name the other seat's operator and the command it blocked.
        QVERIFY2(init.lastText().contains(QStringLiteral("出纳乙")) && init.lastText().contains(QStringLiteral("数据初始化")),
                 qPrintable(init.lastText()));
        // The initialisation was refused too, so the data still reads 现在.
        QCOMPARE(regions(db), QStringLiteral("现在"));

        // Once the other seat has gone, both go ahead.
        other.reset();
        // The server may take a moment to drop the closed session. QTRY_COMPARE keeps retrying
        // until only this seat is counted.
        QTRY_COMPARE(data::connectedSeats(db.dm().ADO_system.handle()).size(), 1);
        platform::ScriptedUi later;
        restoreThroughTheWindow(later, dump);
        QCOMPARE(later.lastText(), QStringLiteral("恢复完毕！"));
        // With the other seat gone, the restore goes ahead and brings back the backed-up region.
        QCOMPARE(regions(db), QStringLiteral("备份"));
    }

    void automaticCopiesOfTheServerAreDumps()
    {
        TestDb db(data::Engine::Postgres);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        QTemporaryDir folder;
        admin::AutoBackupSettings settings;
        settings.folder = folder.path();
        // The schedule works on the fixture's system connection.
        admin::AutoBackupSchedule schedule(db.dm().ADO_system, {});
        schedule.setSettings(settings);
        // wait() is called before lastOutcome() is read, so the outcome checked is the one from
        // the finished run.
        QVERIFY(schedule.afterLogin());
        schedule.wait();
        QVERIFY2(schedule.lastOutcome().ok, qPrintable(schedule.lastOutcome().error));
        QVERIFY(schedule.lastOutcome().path.endsWith(QStringLiteral(".dump")));
        // Exactly one automatic copy is in the folder: the run made one copy and only one.
        QCOMPARE(admin::listAutoCopies(folder.path()).size(), 1);
        QVERIFY(data::postgres::checkDump(schedule.lastOutcome().path).ok);
        // Backed up by other means: none is made, and that is no failure.
        settings.server = admin::AutoBackupSettings::Server::Elsewhere;
        // A time one day ahead is passed. With Server::Elsewhere the call must still report ok,
        // but with an empty path, and the folder must keep its single copy.
        const admin::CopyOutcome none = admin::makeServerCopy(db.path(), db.path(), settings, QDateTime::currentDateTime().addDays(1));
        QVERIFY(none.ok);
        QVERIFY(none.path.isEmpty());
        QCOMPARE(admin::listAutoCopies(folder.path()).size(), 1);
    }

    void onlineOperators_data() { addEngineRows(); }
    void onlineOperators()
    {
        QFETCH(data::Engine, engine);
        TestDb db(engine);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        // Names the fixture's own seat, so the first row of the list is this operator with the
        // local marker.
        data::nameOperatorOn(db.dm().ADO_system.handle(), QStringLiteral("系统管理员"));
        std::unique_ptr<data::Connection> other;
        // Only Postgres gets a second seat. On Sqlite the list holds just this operator.
        if (engine == data::Engine::Postgres)
            QVERIFY(other = secondSeat(db));
        QStringList rows;
        platform::ScriptedUi ui;
        ui.onModal<admin::TForm_online>([&](QDialog *d) {
            auto *form = static_cast<admin::TForm_online *>(d);
            QCOMPARE(form->windowTitle(), QStringLiteral("在线操作员"));
            // Each row is reduced to "name|machine" for a single comparison. Column 2 is only
            // required to be non-empty.
            for (int r = 0; r < form->Grid_seats->rowCount(); ++r) {
                rows << form->Grid_seats->item(r, 0)->text() + QLatin1Char('|') + form->Grid_seats->item(r, 1)->text();
                QVERIFY(!form->Grid_seats->item(r, 2)->text().isEmpty());
            }
            form->bitbtn_return->click();
        });
        admin::runOnlineOperators(nullptr);
        // The own seat comes first, marked （本机）, and the second seat follows it. The order of the
        // rows is part of what is compared.
        QStringList expected{QStringLiteral("系统管理员（本机）|") + data::thisMachine()};
        if (engine == data::Engine::Postgres)
            expected << QStringLiteral("出纳乙|") + data::thisMachine();
        QCOMPARE(rows, expected);
    }
};

ROTAF_TEST_MAIN(TestServerAdmin)
#include "test_server_admin.moc"
