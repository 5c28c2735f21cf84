// Older databases are upgraded when they are opened, behind a checked backup copy and in one
// transaction; newer ones are refused; a failed or killed upgrade leaves the file as it was.
#include "test_main.h"

#include "data/collation.h"
#include "data/customer_search.h"
#include "data/connection.h"
#include "data/dm.h"
#include "data/history.h"
#include "data/new_database.h"
#include "data/schema.h"
#include "data/statement.h"
#include "data/upgrade.h"
#include "data/postgres/pg_schema.h"
#include "test_db.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "data/sqlite/sqlite_handle.h"
#include "data/sqlite/sqlite_search_index.h"

#include <sqlite3.h>

using namespace data;

namespace {

// A version-1 database as rotaf-newdb wrote it before version 2 existed, with six customers,
// a service and a complaint added through sqlite3 (vacuumed to 1 KiB pages to stay small).
QString fixture() { return qEnvironmentVariable("ROTAF_SOURCE_DIR") + QStringLiteral("/tests/data/fixtures/rotaf-v1.db"); }

QByteArray digest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Runs statements on a file through a handle of its own; the rows of the last one.
QStringList query(const QString &path, const QString &sql)
{
    sqlite3 *db = nullptr;
    QStringList rows;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        data::sqlite::SqliteHandle handle(db, false);
        Statement st(&handle, sql);
        while (st.step()) {
            QStringList cols;
            for (int c = 0; c < st.columnCount(); ++c)
                cols << st.text(c);
            rows << cols.join(QLatin1Char('|'));
        }
        if (!st.ok())
            rows << QStringLiteral("error: ") + st.error();
    }
    sqlite3_close(db);
    return rows;
}

int version(const QString &path) { return query(path, QStringLiteral("PRAGMA user_version")).value(0).toInt(); }

// Columns, indexes and triggers of a file, in an order that does not depend on how they came.
QStringList schemaOf(const QString &path)
{
    QStringList out;
    for (const QString &table : query(path, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'")))
        for (const QString &col : query(path, QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info('%1')").arg(table)))
            out << table + QStringLiteral(": ") + col;
    out << query(path, QStringLiteral("SELECT m.name, m.tbl_name, group_concat(i.name) FROM sqlite_master m, "
                                      "pragma_index_info(m.name) i WHERE m.type='index' GROUP BY m.name"));
    out << query(path, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type='trigger'"));
    out.sort();
    return out;
}

QString copyOfFixture(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("rotaf.db"));
    QFile::copy(fixture(), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// The fixture brought to `target` by the steps of each version before it, as a program of
// that version would have left it.
bool stepTo(const QString &path, int target)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
              && collation::registerOn(db);
    for (int v = 1; ok && v < target; ++v)
        for (const UpgradeStatement &s : upgradeStatements(v)) {
            data::sqlite::SqliteHandle handle(db, false);
            Statement st(&handle, s.sql, s.values);
            ok = ok && st.ok() && st.run();
        }
    ok = ok && sqlite3_exec(db, QStringLiteral("PRAGMA user_version = %1").arg(target).toUtf8().constData(), nullptr,
                            nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The names of the indexes the given statements create.
QStringList indexNames(const QStringList &statements)
{
    QStringList names;
    const QRegularExpression named(QStringLiteral("^CREATE INDEX \"([^\"]+)\""));
    for (const QString &sql : statements)
        names << named.match(sql).captured(1);
    return names;
}

// Takes what version 6 added out of a file of today's schema.
void undoVersion6(const QString &path)
{
    query(path, QStringLiteral("DROP TABLE \"%1\"").arg(outboxTable()));
    for (const auto &added : version6Columns())
        query(path, QStringLiteral("ALTER TABLE \"%1\" DROP COLUMN \"%2\"").arg(added.first, added.second.name));
}

// Takes what version 8 added (the search index) out of a file of today's schema.
void undoVersion8(const QString &path)
{
    for (const QString &name : data::sqlite::searchIndexTriggers())
        query(path, QStringLiteral("DROP TRIGGER \"%1\"").arg(name));
    for (const QString &name : data::sqlite::searchIndexTables())
        query(path, QStringLiteral("DROP TABLE \"%1\"").arg(name));
}

// A server database's text column of a catalog query, or the error that ran it.
QStringList serverCatalog(data::Handle *db, const QString &sql)
{
    QStringList out;
    Statement st(db, sql);
    while (st.step())
        out << st.text(0);
    if (!st.ok())
        out << QStringLiteral("error: ") + st.error();
    return out;
}

// The indexes of a server database as the server tells them, by name.
QStringList serverIndexes(data::Handle *db)
{
    return serverCatalog(db, QStringLiteral("SELECT indexname || ': ' || indexdef FROM pg_indexes "
                                            "WHERE schemaname = current_schema() ORDER BY indexname"));
}

// The server's indexes as version 8 made them: each column in the server's default order of
// NULLs, and no case order beside a list's column.
void undoOrderVersionOnServer(TestDb &db)
{
    static const QRegularExpression named(QStringLiteral("^CREATE INDEX (\"[^\"]+\") "));
    static const QRegularExpression caseOrder(QStringLiteral(",\\(\\(\"[^\"]+\"\\)::text COLLATE \"PINYIN\"\\)"));
    for (const QString &sql : postgres::indexStatements()) {
        const QRegularExpressionMatch m = named.match(sql);
        if (!m.hasMatch())
            continue;
        db.exec(QStringLiteral("DROP INDEX ") + m.captured(1));
        db.exec(QString(sql).remove(QStringLiteral(" NULLS FIRST")).remove(caseOrder));
    }
}

// The server's own functions as they stand, each with its body.
QStringList serverFunctions(data::Handle *db)
{
    return serverCatalog(db, QStringLiteral("SELECT proname || ': ' || prosrc FROM pg_proc WHERE proname LIKE 'rotaf%' ORDER BY 1"));
}

// The server's schema as the upgrade tests compare it: its indexes, its functions and
// whether the scratch table is written to the write-ahead log.
QStringList serverSchema(data::Handle *db)
{
    return serverIndexes(db) + serverFunctions(db)
           + serverCatalog(db, QStringLiteral("SELECT relname || ': ' || relpersistence FROM pg_class "
                                              "WHERE relname = 'rotaf_scratch'"));
}

// Version 9 had no index of the services and complaints by date holding the stamp, and its
// scratch table was logged.
void undoCountVersionOnServer(TestDb &db)
{
    db.exec(QStringLiteral("DROP INDEX \"服务明细表_服务时间_操作员\", \"投诉明细表_投诉时间_操作员\""));
    db.exec(QStringLiteral("ALTER TABLE rotaf_scratch SET LOGGED"));
}

// Version 8 spelt a name in pinyin through a join with the whole character table.
void undoPinyinOnServer(TestDb &db)
{
    db.exec(QStringLiteral("CREATE OR REPLACE FUNCTION rotaf_pinyin(t text, initials boolean) RETURNS text LANGUAGE sql STABLE AS $$"
                           "SELECT coalesce(string_agg(coalesce(CASE WHEN initials THEN p.\"首字母\" ELSE p.\"全拼\" END, s.c), '' "
                           "ORDER BY s.n), '') FROM string_to_table(t, NULL) WITH ORDINALITY AS s(c, n) "
                           "LEFT JOIN \"拼音\" p ON p.\"字\" = s.c COLLATE \"C\"$$"));
}

QString helper() { return QCoreApplication::applicationDirPath() + QStringLiteral("/rotaf-test-dbhelper"); }

} // namespace

class TestUpgrade : public QObject {
    Q_OBJECT

private slots:
    void theFixtureIsVersion1()
    {
        QCOMPARE(version(fixture()), 1);
        QCOMPARE(query(fixture(), QStringLiteral("SELECT count(*) FROM 会员资料")), QStringList{"6"});
    }

    void openingUpgradesBehindACheckedCopy()
    {
        QTemporaryDir dir;
        const QString path = copyOfFixture(dir);
        const QStringList rowsBefore = query(path, QStringLiteral("SELECT * FROM 会员资料 ORDER BY id"));
        {
            TDm1 dm;
            dm.ADO_system.setPath(path);
            QVERIFY2(dm.ADO_system.open(), qPrintable(dm.ADO_system.lastError()));
            // The list opens in pinyin order of the name, served by the sort key made for every row.
            QVERIFY(TDm1::load(dm.q_hyzlb, {QStringLiteral("select * from 会员资料 "), QStringLiteral("order by 会员姓名 DESC")}));
            QStringList names;
            for (dm.q_hyzlb.first(); !dm.q_hyzlb.eof(); dm.q_hyzlb.next())
                names << dm.q_hyzlb.asString(QStringLiteral("会员姓名"));
            QCOMPARE(names, (QStringList{"张三", "王五", "李四", "阿强", "apple", ""}));
        }
        QCOMPARE(version(path), kSchemaVersion);
        QCOMPARE(query(path, QStringLiteral("SELECT count(*) FROM 会员资料 WHERE 会员姓名_排序 IS NULL")), QStringList{"0"});
        // The copy beside the file is the version-1 file, whole.
        const QStringList copies = QDir(dir.path()).entryList({QStringLiteral("rotaf.db.*.bak")});
        QCOMPARE(copies.size(), 1);
        QVERIFY(QRegularExpression(QStringLiteral("^rotaf\\.db\\.\\d{8}-\\d{6}\\.bak$")).match(copies.first()).hasMatch());
        const QString copy = dir.filePath(copies.first());
        QCOMPARE(version(copy), 1);
        QCOMPARE(query(copy, QStringLiteral("SELECT * FROM 会员资料 ORDER BY id")), rowsBefore);
        QCOMPARE(query(copy, QStringLiteral("PRAGMA integrity_check")), QStringList{"ok"});
        // An upgraded file is what a new database of this version is.
        const QString fresh = dir.filePath(QStringLiteral("new.db"));
        QVERIFY(createDatabase(fresh));
        QCOMPARE(schemaOf(path), schemaOf(fresh));
        // And a stock sqlite3 still reads it.
        QProcess shell;
        shell.start(QStringLiteral("sqlite3"), {path, QStringLiteral("pragma integrity_check; select 会员姓名 from 会员资料 "
                                                                     "where 会员姓名 is not null order by 会员姓名_排序 limit 1;")});
        QVERIFY(shell.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(shell.readAllStandardOutput()), QStringLiteral("ok\napple\n"));
    }

    void aVersion2FileGetsTheReminderIndex()
    {
        // A file of version 2 as it was written: today's schema without what versions 3, 4 and 5 added.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rotaf.db"));
        QVERIFY(createDatabase(path));
        query(path, QStringLiteral("INSERT INTO 会员资料 (会员卡号, 会员姓名, 客户类别, 停用) VALUES "
                                   "('A1', '甲', '会员', 0), ('A2', '乙', '会员', 1), ('A3', '丙', '非会员', 0)"));
        query(path, QStringLiteral("DROP INDEX \"%1\"").arg(reminderIndexName()));
        for (const QString &name : indexNames(version4Indexes() + version5Indexes()))
            query(path, QStringLiteral("DROP INDEX IF EXISTS \"%1\"").arg(name));
        for (const QString &name : history::triggerNames())
            query(path, QStringLiteral("DROP TRIGGER \"%1\"").arg(name));
        query(path, QStringLiteral("DROP TABLE \"%1\"").arg(history::kTable));
        query(path, QStringLiteral("DROP TABLE \"%1\"").arg(history::kOperatorTable));
        undoVersion6(path);
        undoVersion8(path);
        query(path, QStringLiteral("PRAGMA user_version = 2"));
        {
            Connection c;
            c.setPath(path);
            QVERIFY2(c.open(), qPrintable(c.lastError()));
            QVERIFY(!c.upgradeBackup().isEmpty());
            QCOMPARE(version(c.upgradeBackup()), 2);
        }
        QCOMPARE(version(path), kSchemaVersion);
        const QString fresh = dir.filePath(QStringLiteral("new.db"));
        QVERIFY(createDatabase(fresh));
        QCOMPARE(schemaOf(path), schemaOf(fresh));
        // Only the active members are in it.
        QCOMPARE(query(path, QStringLiteral("SELECT 会员卡号 FROM 会员资料 INDEXED BY \"%1\" "
                                            "WHERE 客户类别 = '会员' AND 停用 = 0").arg(reminderIndexName())),
                 QStringList{"A1"});
        QCOMPARE(query(path, QStringLiteral("PRAGMA integrity_check")), QStringList{"ok"});
    }

    // Version 6: every customer on file takes reminder messages, each item gets its delivered
    // wording, and the flag for sending goes to the operators who hold every other flag.
    void aVersion5FileGetsTheOutbox()
    {
        QTemporaryDir dir;
        const QString path = copyOfFixture(dir);
        QVERIFY(stepTo(path, 5));
        QStringList all;
        for (const QString &flag : permissionFields())
            if (flag != smsPermission())
                all << QStringLiteral("\"%1\" = 1").arg(flag);
        query(path, QStringLiteral("UPDATE 权限表 SET %1").arg(all.join(QLatin1Char(','))));
        query(path, QStringLiteral("INSERT INTO 权限表 (姓名, 日常业务五) VALUES ('只看提醒', 1)"));
        {
            Connection c;
            c.setPath(path);
            QVERIFY2(c.open(), qPrintable(c.lastError()));
        }
        QCOMPARE(version(path), kSchemaVersion);
        QCOMPARE(query(path, QStringLiteral("SELECT DISTINCT 短信提醒 FROM 会员资料")), QStringList{"1"});
        QCOMPARE(query(path, QStringLiteral("SELECT 短信内容 FROM 提醒功能初始表 ORDER BY id")), deliveredMessageTemplates());
        QCOMPARE(query(path, QStringLiteral("SELECT 姓名, 短信发送权 FROM 权限表 ORDER BY id")),
                 (QStringList{QStringLiteral("系统管理员|1"), QStringLiteral("只看提醒|0")}));
        QCOMPARE(query(path, QStringLiteral("SELECT count(*) FROM 短信发件箱")), QStringList{"0"});
        // A new customer takes messages unless the clerk says otherwise.
        query(path, QStringLiteral("INSERT INTO 会员资料 (会员姓名) VALUES ('新客户')"));
        QCOMPARE(query(path, QStringLiteral("SELECT 短信提醒 FROM 会员资料 WHERE 会员姓名 = '新客户'")), QStringList{"1"});
    }

    // Version 8: the customers on file are in the search index at once, by every form of
    // their name, and the index follows what is written from then on, the history leaving it out.
    void aVersion7FileGetsTheSearchIndex()
    {
        QTemporaryDir dir;
        const QString path = copyOfFixture(dir);
        QVERIFY(stepTo(path, kHistoryVersion));
        {
            Connection c;
            c.setPath(path);
            QVERIFY2(c.open(), qPrintable(c.lastError()));
            customersearch::Finder finder(c.handle());
            QVector<customersearch::Hit> hits;
            for (const QString &typed : {QStringLiteral("张三"), QStringLiteral("zs"), QStringLiteral("zhangsan"), QStringLiteral("a12345"),
                                         QStringLiteral("Ａ０００１")}) {
                QVERIFY(finder.find(typed, 10, QDate(2027, 1, 1), &hits));
                QCOMPARE(hits.size(), 1);
                QCOMPARE(hits.first().card, QStringLiteral("A0001"));
            }
            QVERIFY(finder.find(QStringLiteral("APP"), 10, QDate(2027, 1, 1), &hits));
            QCOMPARE(hits.size(), 1);
            QCOMPARE(hits.first().name, QStringLiteral("apple"));
        }
        QCOMPARE(version(path), kSchemaVersion);
        QCOMPARE(query(path, QStringLiteral("SELECT count(*) FROM 客户检索")), QStringList{"6"});
        query(path, QStringLiteral("UPDATE 会员资料 SET 会员姓名 = '赵六' WHERE 会员卡号 = 'A0006'"));
        QCOMPARE(query(path, QStringLiteral("SELECT 全拼 FROM 客户检索 WHERE id = 6")), QStringList{"zhaoliu"});
        QCOMPARE(query(path, QStringLiteral("SELECT DISTINCT 表名 FROM 修改记录")), QStringList{"会员资料"});
        QCOMPARE(query(path, QStringLiteral("INSERT INTO 客户检索_全文(客户检索_全文) VALUES ('integrity-check')")), QStringList{});
    }

    void everyOlderVersionIsUpgradedToANewDatabase_data()
    {
        QTest::addColumn<int>("from");
        for (int v = 1; v < kSchemaVersion; ++v)
            QTest::newRow(qPrintable(QStringLiteral("version %1").arg(v))) << v;
    }
    void everyOlderVersionIsUpgradedToANewDatabase()
    {
        QFETCH(int, from);
        QTemporaryDir dir;
        const QString path = copyOfFixture(dir);
        QVERIFY(stepTo(path, from));
        QCOMPARE(version(path), from);
        const QStringList services = query(path, QStringLiteral("SELECT * FROM 服务明细表 ORDER BY id"));
        {
            Connection c;
            c.setPath(path);
            QVERIFY2(c.open(), qPrintable(c.lastError()));
        }
        QCOMPARE(version(path), kSchemaVersion);
        const QString fresh = dir.filePath(QStringLiteral("new.db"));
        QVERIFY(createDatabase(fresh));
        QCOMPARE(schemaOf(path), schemaOf(fresh));
        QCOMPARE(query(path, QStringLiteral("SELECT * FROM 服务明细表 ORDER BY id")), services);
        QCOMPARE(query(path, QStringLiteral("PRAGMA integrity_check")), QStringList{"ok"});
    }

    // Version 9 on the server: the indexes of the lists are made again so that they give the
    // file's order; its pinyin function, slow in version 8, is the new one too. Version 10:
    // the indexes the counts by month read, and the scratch table kept out of the write-ahead
    // log. A database upgraded from either has exactly the indexes, functions and scratch
    // table of one made new. (The file's schema does not change; the test above takes files
    // of versions 8 and 9 to today's.)
    void anOlderServerGetsTodaysSchema_data()
    {
        QTest::addColumn<int>("from");
        QTest::newRow("version 8") << kOrderVersion - 1;
        QTest::newRow("version 9") << kCountVersion - 1;
    }
    void anOlderServerGetsTodaysSchema()
    {
        QFETCH(int, from);
        TestDb fresh(Engine::Postgres);
        QVERIFY2(fresh.ok(), qPrintable(fresh.error()));
        const QStringList made = serverSchema(fresh.dm().ADO_system.handle());
        TestDb db(Engine::Postgres);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        db.exec(QStringLiteral("BEGIN"));
        if (from < kOrderVersion) {
            undoOrderVersionOnServer(db);
            undoPinyinOnServer(db);
        }
        undoCountVersionOnServer(db);
        db.exec(QStringLiteral("UPDATE rotaf_schema SET version = %1").arg(from));
        db.exec(QStringLiteral("COMMIT"));
        QVERIFY(serverSchema(db.dm().ADO_system.handle()) != made);
        // An upgrade waits for the other seats: the fixture's own leaves first.
        db.dm().ADO_system.close();
        Connection c;
        c.setServer(db.path());
        QVERIFY2(c.open(), qPrintable(c.lastError()));
        Statement version(c.handle(), QStringLiteral("SELECT version FROM rotaf_schema"));
        QVERIFY(version.step());
        QCOMPARE(version.int64(0), qint64(kSchemaVersion));
        QCOMPARE(serverSchema(c.handle()), made);
    }

    // Across several versions an index that a later version replaces is never built: each
    // costs a pass and a sort of its table. (What the upgrade leaves is the test above's.)
    void noIndexIsBuiltToBeDropped_data() { everyOlderVersionIsUpgradedToANewDatabase_data(); }
    void noIndexIsBuiltToBeDropped()
    {
        QFETCH(int, from);
        QTemporaryDir dir;
        const QString path = copyOfFixture(dir);
        QVERIFY(stepTo(path, from));
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        QVERIFY(collation::registerOn(db));
        struct Seen {
            QStringList built;
            QStringList dropped;
        } seen;
        sqlite3_set_authorizer(
            db,
            [](void *data, int action, const char *name, const char *, const char *, const char *) {
                auto *s = static_cast<Seen *>(data);
                if (action == SQLITE_CREATE_INDEX)
                    s->built << QString::fromUtf8(name);
                else if (action == SQLITE_DROP_INDEX)
                    s->dropped << QString::fromUtf8(name);
                return SQLITE_OK;
            },
            &seen);
        const UpgradeOutcome outcome = [&] {
            data::sqlite::SqliteHandle handle(db, false);
            return upgradeDatabase(&handle, path, from);
        }();
        sqlite3_close(db);
        QVERIFY2(outcome.ok, qPrintable(outcome.error));
        // The order's version changes only the server's indexes: from 8 the file builds none.
        QCOMPARE(!seen.built.isEmpty(), from < kOrderVersion - 1);
        for (const QString &index : seen.built)
            QVERIFY2(!seen.dropped.contains(index), qPrintable(index));
        QCOMPARE(version(path), kSchemaVersion);
    }

    void aNewerDatabaseIsRefusedUntouched()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rotaf.db"));
        QVERIFY(createDatabase(path));
        query(path, QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion + 1));
        const QByteArray before = digest(path);
        Connection c;
        c.setPath(path);
        QVERIFY(!c.open());
        QCOMPARE(c.failure(), OpenFailure::NewerSchema);
        QCOMPARE(digest(path), before);
        QCOMPARE(checkDatabaseFile(path).failure, OpenFailure::NewerSchema);
        QVERIFY(checkDatabaseFile(fixture()).ok());     // an older one may be restored
    }

    void aFailedStepLeavesTheFileAsItWas()
    {
        QTemporaryDir dir;
        const QString path = copyOfFixture(dir);
        // A name a step creates is taken already, so that step fails after others have run.
        query(path, QStringLiteral("CREATE INDEX \"投诉明细表_会员卡号\" ON 投诉明细表(投诉单号)"));
        const QByteArray before = digest(path);
        Connection c;
        c.setPath(path);
        QVERIFY(!c.open());
        QCOMPARE(c.failure(), OpenFailure::UpgradeFailed);
        QVERIFY2(c.lastError().contains(QStringLiteral("投诉明细表_会员卡号")), qPrintable(c.lastError()));
        c.close();
        QCOMPARE(digest(path), before);
        QCOMPARE(version(path), 1);
    }

    void aKilledUpgradeLeavesTheFileAsItWas_data()
    {
        QTest::addColumn<int>("step");
        const int steps = int(upgradeSteps(1).size()) + 1;      // and the version mark
        QTest::newRow("after the first step") << 1;
        QTest::newRow("after the sort keys were made") << 4;
        QTest::newRow("before the version is written") << steps - 1;
    }
    void aKilledUpgradeLeavesTheFileAsItWas()
    {
        QFETCH(int, step);
        QTemporaryDir dir;
        const QString path = copyOfFixture(dir);
        const QByteArray before = digest(path);
        QProcess victim;
        victim.start(helper(), {QStringLiteral("die-upgrading"), path, QString::number(step)});
        QVERIFY(victim.waitForFinished(60000));
        QCOMPARE(victim.exitStatus(), QProcess::CrashExit);
        // The next opener rolls the interrupted transaction back: the file is the old one.
        QCOMPARE(query(path, QStringLiteral("PRAGMA integrity_check")), QStringList{"ok"});
        QCOMPARE(digest(path), before);
        // The program opens it then, taking over the lock the killed one left, and upgrades it.
        QVERIFY(QFile::exists(path + QStringLiteral(".lock")));
        Connection c;
        c.setPath(path);
        QVERIFY2(c.open(), qPrintable(c.lastError()));
        c.close();
        QCOMPARE(version(path), kSchemaVersion);
    }
};

ROTAF_TEST_MAIN(TestUpgrade)
#include "test_upgrade.moc"
