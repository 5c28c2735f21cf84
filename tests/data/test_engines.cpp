// The data layer on both engines, from one table of cases: a database made by the program on
// the file and on a throw-away server holds the same delivered content, gives back what was
// written (texts with quotes, dates, amounts, yes/no), compares text without regard to case,
// orders names in pinyin, undoes an unfinished transaction, lists keys lazily in the order of
// reading them all, keeps a scratch run's rows, and refuses a database of a newer program.
// A server that cannot be started fails these tests.
#include "test_main.h"

#include "data/key_set.h"
#include "data/new_database.h"
#include "data/ordering.h"
#include "data/postgres/pg_migrate.h"
#include "data/postgres/pg_schema.h"
#include "data/scratch_table.h"
#include "data/server_choice.h"
#include "data/sql_values.h"
#include "data/statement.h"
#include "data/transaction.h"
#include "pg_cluster.h"
#include "data/unique_keys.h"
#include "test_db.h"

#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace data;

namespace {

QStringList column(TestDb &db, const QString &sql, const QVariantList &values = {})
{
    QStringList out;
    Statement st(db.dm().ADO_system.handle(), sql, values);
    while (st.step())
        out << st.text(0);
    expectOk(st.ok(), st);
    return out;
}

} // namespace

class TestEngines : public QObject {
    Q_OBJECT

private slots:
    void deliveredContent_data() { addEngineRows(); }
    void deliveredContent()
    {
        QFETCH(data::Engine, engine);
        TestDb db(engine);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        QCOMPARE(db.dm().ADO_system.engine(), engine);
        QCOMPARE(column(db, QStringLiteral("select count(*) from 公司信息")), QStringList{QStringLiteral("1")});
        QCOMPARE(column(db, QStringLiteral("select 姓名 from 权限表 where 系统维护权 = 1")), QStringList{QStringLiteral("系统管理员")});
        QCOMPARE(column(db, QStringLiteral("select 项目 from 提醒功能初始表 order by id")), deliveredReminderItems());
        // Rows added after the delivered ones get new keys.
        db.exec(QStringLiteral("insert into 提醒功能初始表 (项目, 期限) values (?, ?)"), {QStringLiteral("新项目"), 5});
        QCOMPARE(column(db, QStringLiteral("select id from 提醒功能初始表 where 项目 = ?"), {QStringLiteral("新项目")}),
                 QStringList{QStringLiteral("11")});
    }

    void valuesComeBackAsWritten_data() { addEngineRows(); }
    void valuesComeBackAsWritten()
    {
        QFETCH(data::Engine, engine);
        TestDb db(engine);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        const QString text = QStringLiteral("O'Brien \"引号\" 100%_\\");
        db.exec(QStringLiteral("insert into 现金日记帐 (日期, 摘要, 借方, 贷方, 余额) values (?, ?, ?, ?, ?)"),
                {QStringLiteral("2011-06-30 00:00:00"), text, QVariant::fromValue(Money::fromTenThousandths(123456789)),
                 QVariant::fromValue(Money::fromTenThousandths(0)), QVariant()});
        Statement st(db.dm().ADO_system.handle(), QStringLiteral("select 日期, 摘要, 借方, 余额 from 现金日记帐"));
        QVERIFY(st.step());
        QCOMPARE(st.text(0), QStringLiteral("2011-06-30 00:00:00"));
        QCOMPARE(st.text(1), text);
        QCOMPARE(st.value(2), QVariant(qint64(123456789)));
        QVERIFY(st.isNull(3));
        QVERIFY(!st.step());
        // Dates compare as dates, text without regard to case, yes/no as 0 and 1.
        QCOMPARE(column(db, QStringLiteral("select count(*) from 现金日记帐 where 日期 between ? and ?"),
                        {QStringLiteral("2011-06-30 00:00:00"), QStringLiteral("2011-06-30 23:59:59")}),
                 QStringList{QStringLiteral("1")});
        QCOMPARE(column(db, QStringLiteral("select count(*) from 现金日记帐 where 摘要 = ?"), {text.toUpper()}),
                 QStringList{QStringLiteral("1")});
        QCOMPARE(column(db, QStringLiteral("select count(*) from 现金日记帐 where 摘要 like ? escape '\\'"),
                        {QStringLiteral("%o'brien%")}),
                 QStringList{QStringLiteral("1")});
        QCOMPARE(column(db, QStringLiteral("select 自动提醒 from 公司信息")), QStringList{QStringLiteral("1")});
    }

    void namesInPinyinOrder_data() { addEngineRows(); }
    void namesInPinyinOrder()
    {
        QFETCH(data::Engine, engine);
        TestDb db(engine);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        const QStringList names{QStringLiteral("张三"), QStringLiteral("阿强"), QStringLiteral("bob"), QStringLiteral("Alice"),
                                QStringLiteral("李四")};
        for (const QString &name : names)
            db.exec(QStringLiteral("insert into 会员资料 (会员姓名, 客户类别) values (?, '会员')"), {name});
        Handle *h = db.dm().ADO_system.handle();
        const QStringList ordered = column(db, programOrdering(h, QStringLiteral("select 会员姓名 from 会员资料 order by 会员姓名")));
        QCOMPARE(ordered, (QStringList{QStringLiteral("Alice"), QStringLiteral("bob"), QStringLiteral("阿强"),
                                       QStringLiteral("李四"), QStringLiteral("张三")}));
    }

    // A sort the server makes whole orders its text through a faster form than the one an
    // index walk gives in order; both must give one order, case, width, NULLs and empty
    // names included.
    void aWholeSortOrdersAsAnIndexWalk_data() { addEngineRows(); }
    void aWholeSortOrdersAsAnIndexWalk()
    {
        QFETCH(data::Engine, engine);
        TestDb db(engine);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        const QVariantList names{QStringLiteral("bob"), QStringLiteral("Bob"), QStringLiteral("BOB"), QStringLiteral("Ärger"),
                                 QStringLiteral("ärger"), QStringLiteral("Ａlice"), QStringLiteral("alice"), QVariant(), QString(),
                                 QStringLiteral("阿强"), QStringLiteral("张三"), QStringLiteral("Straße"), QStringLiteral("STRASSE"),
                                 QStringLiteral("İz"), QStringLiteral("iz"), QStringLiteral("ΣΟΦΙΑ"), QStringLiteral("σοφια"),
                                 QStringLiteral("张三"), QStringLiteral("bob")};
        for (const QVariant &name : names)
            db.exec(QStringLiteral("insert into 会员资料 (会员姓名, 客户类别) values (?, '非会员')"), {name});
        Handle *h = db.dm().ADO_system.handle();
        const bool server = engine == data::Engine::Postgres;
        if (server)
            db.exec(QStringLiteral("SET enable_seqscan = off"));
        const QString walkedSql = programOrdering(h, QStringLiteral("select id from 会员资料 order by 会员姓名, id"));
        const QStringList walked = column(db, walkedSql);
        if (server)
            // No index, and the sort shared with parallel workers as a big table's is.
            for (const char *setting : {"enable_seqscan = on", "enable_indexscan = off", "enable_indexonlyscan = off",
                                        "enable_bitmapscan = off", "parallel_setup_cost = 0", "parallel_tuple_cost = 0",
                                        "min_parallel_table_scan_size = 0"})
                db.exec(QStringLiteral("SET ") + QLatin1String(setting));
        const QString wholeSql = programOrdering(h, QStringLiteral("select id from 会员资料 where id > 0 order by 会员姓名, id"));
        // On the server the two statements order the names differently written.
        if (server)
            QVERIFY2(!wholeSql.contains(QStringLiteral("order by 会员姓名, id")), qPrintable(wholeSql));
        QCOMPARE(column(db, wholeSql), walked);
        QCOMPARE(walked.size(), names.size());
    }

    void unfinishedTransactionLeavesNothing_data() { addEngineRows(); }
    void unfinishedTransactionLeavesNothing()
    {
        QFETCH(data::Engine, engine);
        TestDb db(engine);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        {
            Transaction tx(db.dm().ADO_system);
            QVERIFY(tx.ok());
            QVERIFY(db.dm().ADO_system.handle()->inTransaction());
            db.exec(QStringLiteral("insert into 公司员工 (员工姓名) values (?)"), {QStringLiteral("临时")});
            // A second transaction on the connection is refused, the first left as it is.
            Transaction nested(db.dm().ADO_system);
            QVERIFY(!nested.ok());
        }
        QVERIFY(!db.dm().ADO_system.handle()->inTransaction());
        QCOMPARE(column(db, QStringLiteral("select count(*) from 公司员工")), QStringList{QStringLiteral("0")});
        // A failed statement inside a transaction reports the engine's kind of failure.
        Statement bad(db.dm().ADO_system.handle(), QStringLiteral("select no_such_column from 公司员工"));
        QVERIFY(!bad.ok());
        QCOMPARE(bad.dbError().kind, DbError::Kind::Other);
    }

    void keysReadLazilyInOrder_data() { addEngineRows(); }
    void keysReadLazilyInOrder()
    {
        QFETCH(data::Engine, engine);
        TestDb db(engine);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        constexpr int kRows = 3000;     // more than the first read and a later one together
        db.exec(QStringLiteral("begin"));
        // Non-members: their card numbers may repeat (a member's is unique on the server).
        Statement add(db.dm().ADO_system.handle(), QStringLiteral("insert into 会员资料 (会员卡号, 客户类别) values (?, '非会员')"));
        for (int i = 0; i < kRows; ++i) {
            add.reset();
            add.bind({i % 7 == 0 ? QVariant() : QVariant(QStringLiteral("%1").arg((i * 7919) % 1000, 4, 10, QLatin1Char('0')))});
            QVERIFY2(add.run(), qPrintable(add.error()));
        }
        db.exec(QStringLiteral("commit"));
        Handle *h = db.dm().ADO_system.handle();
        for (const QString &dir : {QString(), QStringLiteral(" DESC")}) {
            const QString sql = QStringLiteral("select * from 会员资料 order by 会员卡号") + dir;
            KeySet keys;
            QString error;
            QVERIFY2(keys.open(h, programOrdering(h, sql), {}, QStringLiteral("id"), &error), qPrintable(error));
            QCOMPARE(keys.size(), kRows);
            QStringList walked;
            for (int i = 0; i < keys.size(); ++i)
                walked << QString::number(keys.at(i));
            QCOMPARE(walked, column(db, programOrdering(h, QStringLiteral("select id from 会员资料 order by 会员卡号%1, id%1").arg(dir))));
        }
    }

    void scratchRunKeepsItsRows_data() { addEngineRows(); }
    void scratchRunKeepsItsRows()
    {
        QFETCH(data::Engine, engine);
        TestDb db(engine);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        {
            ScratchRun run(db.dm());
            QVERIFY(run.begin());
            QVERIFY(run.add({QStringLiteral("1"), QStringLiteral("甲"), QString(), QString(), QString(), QString(), QString(),
                             QStringLiteral("2011-01-02"), 3.5}));
            QVERIFY(run.add({QStringLiteral("2"), QStringLiteral("乙")}));
            QVERIFY2(run.finish(QStringLiteral("order by id")), qPrintable(run.error().detail));
        }
        QCOMPARE(column(db, QStringLiteral("select textb from 通用 order by id")), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
        QCOMPARE(column(db, QStringLiteral("select datea from 通用 where texta = '1'")), QStringList{QStringLiteral("2011-01-02 00:00:00")});
        QCOMPARE(db.dm().q_tongyong.recordCount(), 2);
        // A run that is not finished leaves the previous result.
        {
            ScratchRun run(db.dm());
            QVERIFY(run.begin());
            QVERIFY(run.add({QStringLiteral("9")}));
        }
        QCOMPARE(column(db, QStringLiteral("select count(*) from 通用")), QStringList{QStringLiteral("2")});
    }

    // Every index of the file is on the server under its name, the unique ones unique there
    // too (the SMS outbox relies on one to never queue a message twice); the file's full-text
    // table of the customer search is the server's trigram index of the same name; and the
    // server has the keys that several seats must not take twice (unique_keys.h), and the
    // indexes of its own that the counts read.
    void theServerHasEveryIndexOfTheFile()
    {
        TestDb file(Engine::Sqlite);
        TestDb server(Engine::Postgres);
        QVERIFY2(server.ok(), qPrintable(server.error()));
        QStringList onFile = column(file, QStringLiteral("select name || case when sql like 'CREATE UNIQUE%' then ' unique' else '' end "
                                                         "from sqlite_master where type = 'index' and sql is not null "
                                                         "union all select name from sqlite_master where sql like 'CREATE VIRTUAL TABLE%'"));
        QStringList onServer = column(server, QStringLiteral("select indexname || case when indexdef like 'CREATE UNIQUE%' then ' unique' "
                                                             "else '' end from pg_indexes where schemaname = current_schema() "
                                                             "and indexname not like '%_pkey' "
                                                             // the seats' scratch rows have an index of their own
                                                             "and tablename <> 'rotaf_scratch'"));
        // The server keeps the first 63 bytes of a name.
        for (QString &name : onFile) {
            const bool unique = name.endsWith(QLatin1String(" unique"));
            QString bare = unique ? name.chopped(7) : name;
            while (bare.toUtf8().size() > 63)
                bare.chop(1);
            name = unique ? bare + QLatin1String(" unique") : bare;
        }
        for (const data::UniqueKey &k : data::uniqueKeys())
            onFile << k.index + QLatin1String(" unique");
        static const QRegularExpression named(QStringLiteral("^CREATE INDEX \"([^\"]+)\""));
        for (const QString &sql : data::postgres::countIndexStatements())
            onFile << named.match(sql).captured(1);
        onFile.sort();
        onServer.sort();
        QCOMPARE(onServer, onFile);
    }

    // The lists the program opens in an order that ties by the row key (the member list by
    // name, the cash journal's month by date) are read along an index on the server, as the
    // file's indexes (which hold the row key) give them: a sort of every row in the server's
    // pinyin collation took seconds at 100k members. So also in the file's order of missing
    // values and of names that differ only in case, as the program writes its orderings.
    void serverListsWalkAnIndex_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("member list by name") << QStringLiteral("select id from 会员资料 order by 会员姓名 desc, id desc");
        QTest::newRow("member list by name, rising") << QStringLiteral("select id from 会员资料 order by 会员姓名");
        QTest::newRow("members by name") << QStringLiteral("select id from 会员资料 where 客户类别 = '会员' order by 会员姓名 DESC");
        QTest::newRow("member list by card") << QStringLiteral("select id from 会员资料 order by 会员卡号, id");
        QTest::newRow("cash month") << QStringLiteral("select 编号 from 现金日记帐 where 日期 between '2011-06-01 00:00:00' "
                                                      "and '2011-06-30 23:59:59' order by 日期, 编号");
        QTest::newRow("services by date") << QStringLiteral("select id from 服务明细表 order by 服务时间 desc, id desc");
    }
    void serverListsWalkAnIndex()
    {
        QFETCH(QString, sql);
        TestDb server(Engine::Postgres);
        QVERIFY2(server.ok(), qPrintable(server.error()));
        // Only an index that gives the order keeps the plan free of a sort now.
        server.exec(QStringLiteral("SET enable_sort = off"));
        const QString plan = column(server, QStringLiteral("EXPLAIN (FORMAT JSON) ")
                                                + programOrdering(server.dm().ADO_system.handle(), sql))
                                 .join(QLatin1Char('\n'));
        QVERIFY2(!plan.contains(QLatin1String("Sort\"")), qPrintable(plan));
        QVERIFY2(plan.contains(QLatin1String("Index")), qPrintable(plan));
    }

    // A text the program runs again and again is prepared on the server once per connection
    // (each preparation cost three more round trips than the run), also while two statements
    // of the text are open at once.
    void serverPreparesATextOnce()
    {
        TestDb server(Engine::Postgres);
        QVERIFY2(server.ok(), qPrintable(server.error()));
        Handle *db = server.dm().ADO_system.handle();
        const QString sql = QStringLiteral("select cast(? as integer) + 1");
        for (int i = 0; i < 3; ++i) {
            Statement st(db, sql, {i});
            QVERIFY(st.step());
            expectOk(st.ok(), st);
        }
        Statement first(db, sql, {1});
        Statement second(db, sql, {2});
        QVERIFY(first.step());
        QVERIFY(second.step());
        QCOMPARE(first.int64(0), 2);
        QCOMPARE(second.int64(0), 3);
        QCOMPARE(column(server, QStringLiteral("select count(*) from pg_prepared_statements where statement = ?"),
                        {QStringLiteral("select cast($1 as integer) + 1")}),
                 QStringList{QStringLiteral("1")});
    }

    // A text the server refuses to prepare is told as its error, and the connection goes on:
    // the next statement runs, and a transaction the refusal broke is rolled back.
    void serverRefusalLeavesTheConnectionUsable_data()
    {
        QTest::addColumn<bool>("inTransaction");
        QTest::newRow("alone") << false;
        QTest::newRow("in a transaction") << true;
    }
    void serverRefusalLeavesTheConnectionUsable()
    {
        QFETCH(bool, inTransaction);
        TestDb server(Engine::Postgres);
        QVERIFY2(server.ok(), qPrintable(server.error()));
        Handle *db = server.dm().ADO_system.handle();
        if (inTransaction)
            server.exec(QStringLiteral("BEGIN"));
        Statement bad(db, QStringLiteral("select * from 无此表"));
        QVERIFY(!bad.ok());
        QVERIFY2(bad.error().contains(QStringLiteral("无此表")), qPrintable(bad.error()));
        if (inTransaction)
            server.exec(QStringLiteral("ROLLBACK"));
        QVERIFY(!db->inTransaction());
        QCOMPARE(column(server, QStringLiteral("select cast(? as integer) * 2"), {21}), QStringList{QStringLiteral("42")});
    }

    // A statement kept prepared reads a table's columns as they are after a change of the
    // table: made on this connection, undone by a rollback, or made by another seat.
    void serverStatementsFollowTheSchema_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("columns");
        QTest::newRow("column added here") << QStringLiteral("here") << 3;
        QTest::newRow("column added and rolled back") << QStringLiteral("rolled back") << 2;
        QTest::newRow("column added by another seat") << QStringLiteral("another seat") << 3;
    }
    void serverStatementsFollowTheSchema()
    {
        QFETCH(QString, change);
        QFETCH(int, columns);
        TestDb server(Engine::Postgres);
        QVERIFY2(server.ok(), qPrintable(server.error()));
        Handle *db = server.dm().ADO_system.handle();
        server.exec(QStringLiteral("create table 变更试验 (id integer primary key, 名称 text)"));
        server.exec(QStringLiteral("insert into 变更试验 values (1, '甲')"));
        const QString read = QStringLiteral("select * from 变更试验");
        const QString alter = QStringLiteral("alter table 变更试验 add column 备注 text default '乙'");
        QCOMPARE(column(server, read), QStringList{QStringLiteral("1")});
        if (change == QLatin1String("here")) {
            server.exec(alter);
        } else if (change == QLatin1String("rolled back")) {
            server.exec(QStringLiteral("BEGIN"));
            server.exec(alter);
            Statement inside(db, read);
            QVERIFY(inside.step());
            QCOMPARE(inside.columnCount(), 3);
            server.exec(QStringLiteral("ROLLBACK"));
        } else {
            DbError error;
            std::unique_ptr<Handle> other = db->openAnother(&error);
            QVERIFY2(other, qPrintable(error.detail));
            Statement st(other.get(), alter);
            QVERIFY2(st.run(), qPrintable(st.error()));
        }
        Statement st(db, read);
        QVERIFY(st.step());
        expectOk(st.ok(), st);
        QCOMPARE(st.columnCount(), columns);
        QCOMPARE(st.text(columns - 1), columns == 3 ? QStringLiteral("乙") : QStringLiteral("甲"));
    }

    void newerDatabaseIsRefused_data() { addEngineRows(); }
    void newerDatabaseIsRefused()
    {
        QFETCH(data::Engine, engine);
        TestDb db(engine);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        db.exec(engine == Engine::Sqlite ? QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion + 1)
                                         : QStringLiteral("update rotaf_schema set version = %1").arg(kSchemaVersion + 1));
        QVERIFY(!db.dm().ADO_system.open());
        QCOMPARE(db.dm().ADO_system.failure(), OpenFailure::NewerSchema);
    }

    // What the settings may name: never a password, and nothing unencrypted to another machine.
    void serverAddressRefusals()
    {
        QString error;
        QVERIFY(!createServerDatabase(QStringLiteral("host=/nonexistent dbname=x password=secret"), false, &error));
        QVERIFY2(error.contains(QStringLiteral(".pgpass")), qPrintable(error));
        QVERIFY2(!error.contains(QStringLiteral("secret")), qPrintable(error));
        Connection c;
        c.setServer(QStringLiteral("postgresql://clerk:secret@example.invalid/club"));
        QVERIFY(!c.open());
        QCOMPARE(c.failure(), OpenFailure::ServerRefused);
        QVERIFY(!c.lastError().contains(QStringLiteral("secret")));
        // An existing database with tables of its own is never taken over.
        const QString server = pgtest::newDatabase(&error);
        QVERIFY2(!server.isEmpty(), qPrintable(error));
        QVERIFY2(createServerDatabase(server, false, &error), qPrintable(error));
        QVERIFY(!createServerDatabase(server, false, &error));
        QVERIFY2(error.contains(QStringLiteral("not empty")), qPrintable(error));
    }

    // --server wins over the settings; only a plain "true" allows an unencrypted connection.
    void serverChoice()
    {
        QTemporaryDir dir;
        QSettings ini(dir.filePath(QStringLiteral("rotaf.ini")), QSettings::IniFormat);
        QCOMPARE(chooseServer({}, ini).conninfo, QString());
        ini.setValue(QStringLiteral("Database/Server"), QStringLiteral("service=club"));
        ini.setValue(QStringLiteral("Database/AllowUnencrypted"), QStringLiteral("yes"));
        QCOMPARE(chooseServer({}, ini).conninfo, QStringLiteral("service=club"));
        QVERIFY(!chooseServer({}, ini).allowUnencrypted);
        QCOMPARE(chooseServer(QStringLiteral("postgresql:///other"), ini).conninfo, QStringLiteral("postgresql:///other"));
        ini.setValue(QStringLiteral("Database/AllowUnencrypted"), QStringLiteral("true"));
        QVERIFY(chooseServer({}, ini).allowUnencrypted);
    }

    // A club's file moved to the server opens with the same lists, counts, reminder items and
    // cash balances; the file is left as it was, and a second move into the now filled server
    // database is refused and leaves it as it is.
    void migratedClubReadsTheSame()
    {
        TestDb file(Engine::Sqlite);
        QVERIFY2(file.ok(), qPrintable(file.error()));
        const QStringList names{QStringLiteral("张三"), QStringLiteral("阿强"), QStringLiteral("bob"), QStringLiteral("Alice"),
                                QStringLiteral("李四"), QString()};
        for (int i = 0; i < 40; ++i)
            file.exec(QStringLiteral("insert into 会员资料 (会员卡号, 会员姓名, 性别, 客户类别, 停用, 保险截止时间, 实收会费, 备注) "
                                     "values (?, ?, ?, ?, ?, ?, ?, ?)"),
                      {QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')), names.at(i % names.size()),
                       i % 3 ? QStringLiteral("男") : QStringLiteral("女"), i % 4 ? QStringLiteral("会员") : QStringLiteral("非会员"),
                       i % 9 == 0 ? 1 : 0, QStringLiteral("2011-%1-15 00:00:00").arg(i % 12 + 1, 2, 10, QLatin1Char('0')),
                       i * 12.5, QStringLiteral("第%1行\t\n\\\"'").arg(i)});
        for (int i = 0; i < 12; ++i)
            file.exec(QStringLiteral("insert into 现金日记帐 (日期, 摘要, 借方, 贷方, 余额) values (?, ?, ?, ?, ?)"),
                      {QStringLiteral("2011-03-%1 00:00:00").arg(i + 1, 2, 10, QLatin1Char('0')), QStringLiteral("摘要%1").arg(i),
                       QVariant::fromValue(Money::fromTenThousandths(i * 10000)), QVariant::fromValue(Money::fromTenThousandths(5000)),
                       QVariant::fromValue(Money::fromTenThousandths(i * 5000))});
        const QByteArray before = [&] {
            QFile f(file.path());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QString error;
        const QString server = pgtest::newDatabase(&error);
        QVERIFY2(!server.isEmpty(), qPrintable(error));
        const postgres::MigrationOutcome moved = postgres::migrateFile(file.path(), server, false);
        QVERIFY2(moved.ok, qPrintable(moved.error));
        // How long each step took, for rotaf-migrate --timings: every table's copy among them.
        QVERIFY(std::any_of(moved.phases.begin(), moved.phases.end(),
                            [](const postgres::PhaseTime &p) { return p.phase == QStringLiteral("copy 服务明细表"); }));
        // Every table but the scratch runs' (the file's last result belongs to no seat of the server).
        QCOMPARE(moved.tables.size(), tables().size() - 1);
        QFile after(file.path());
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), before);

        TDm1 serverDm;
        serverDm.ADO_system.setServer(server);
        QVERIFY2(serverDm.ADO_system.open(), qPrintable(serverDm.ADO_system.lastError()));
        const auto read = [](TDm1 &dm, const QString &sql) {
            QStringList out;
            Statement st(dm.ADO_system.handle(), programOrdering(dm.ADO_system.handle(), sql));
            while (st.step()) {
                QStringList row;
                for (int c = 0; c < st.columnCount(); ++c)
                    row << st.text(c);
                out << row.join(QLatin1Char('|'));
            }
            return out;
        };
        for (const QString &sql : {QStringLiteral("select id, 会员姓名, 备注 from 会员资料 order by 会员姓名, id"),
                                   QStringLiteral("select 性别, count(*) from 会员资料 where 客户类别 = '会员' and 停用 = 0 "
                                                  "group by 性别 order by 性别"),
                                   QStringLiteral("select id, 会员卡号, 保险截止时间 from 会员资料 where 保险截止时间 between ? and ? "
                                                  "order by 保险截止时间, id"),
                                   QStringLiteral("select 项目, 期限 from 提醒功能初始表 order by id"),
                                   QStringLiteral("select 编号, 日期, 借方, 贷方, 余额 from 现金日记帐 order by 日期, 编号"),
                                   QStringLiteral("select sum(借方) - sum(贷方) from 现金日记帐")}) {
            const QString bound = sql.contains(QLatin1Char('?'))
                                      ? QString(sql).replace(QStringLiteral("between ? and ?"),
                                                             QStringLiteral("between '2011-03-01 00:00:00' and '2011-06-30 23:59:59'"))
                                      : sql;
            const QStringList there = read(serverDm, bound);
            QVERIFY2(!there.isEmpty(), qPrintable(bound));
            QCOMPARE(there, read(file.dm(), bound));
        }
        // New rows on the server continue after the moved keys.
        QVERIFY(serverDm.ADO_system.exec(QStringLiteral("insert into 会员资料 (会员姓名) values ('新')")));
        QCOMPARE(serverDm.ADO_system.handle()->lastInsertKey(), qint64(41));

        const postgres::MigrationOutcome again = postgres::migrateFile(file.path(), server, false);
        QVERIFY(!again.ok);
        QVERIFY2(again.error.contains(QStringLiteral("not empty")), qPrintable(again.error));
    }

    // A move that fails half way leaves the server database empty.
    void failedMigrationLeavesTheServerEmpty_data()
    {
        QTest::addColumn<QStringList>("sql");
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<QString>("lastStep");      // the last step timed: the one that failed
        // A value the server's column does not take (a date the file's check would refuse,
        // written past it as an outside tool could).
        QTest::newRow("a date the server refuses")
            << QStringList{"PRAGMA ignore_check_constraints = 1",
                           "insert into 公司员工 (员工姓名, 入职日期) values ('甲', '2011-02-30 00:00:00')"}
            << QStringList{"公司员工"} << QStringLiteral("copy 公司员工");
        // Two members' plates the file tells apart by case only (an import wrote them): the
        // server keeps one plate per kind of customer, whatever the case.
        QTest::newRow("a plate twice")
            << QStringList{"insert into 会员资料 (会员姓名, 客户类别, 车牌号) values ('甲', '会员', '京a12345')",
                           "insert into 会员资料 (会员姓名, 客户类别, 车牌号) values ('乙', '会员', '京A12345')"}
            << QStringList{"more than once", "车牌号", "12345"}
            << QStringLiteral("index CREATE UNIQUE INDEX \"会员资料_车牌号_唯一\"");
    }
    void failedMigrationLeavesTheServerEmpty()
    {
        QFETCH(QStringList, sql);
        QFETCH(QStringList, told);
        QFETCH(QString, lastStep);
        TestDb file(Engine::Sqlite);
        QVERIFY2(file.ok(), qPrintable(file.error()));
        for (const QString &s : sql)
            file.exec(s);
        QString error;
        const QString server = pgtest::newDatabase(&error);
        QVERIFY2(!server.isEmpty(), qPrintable(error));
        const postgres::MigrationOutcome moved = postgres::migrateFile(file.path(), server, false);
        QVERIFY(!moved.ok);
        for (const QString &t : told)
            QVERIFY2(moved.error.contains(t), qPrintable(moved.error));
        // rotaf-migrate --timings lists the steps that ran: none after the failed one, no commit.
        QVERIFY(!moved.phases.isEmpty());
        QVERIFY2(moved.phases.constLast().phase.startsWith(lastStep), qPrintable(moved.phases.constLast().phase));
        Connection c;
        c.setServer(server);
        QVERIFY(!c.open());
        QCOMPARE(c.failure(), OpenFailure::OtherSchema);
        QVERIFY2(createServerDatabase(server, false, &error), qPrintable(error));   // still empty
    }
};

ROTAF_TEST_MAIN(TestEngines)
#include "test_engines.moc"
