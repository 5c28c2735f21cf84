// The history of changes: every insert, update and delete of a kept table leaves its rows in
// the same transaction, with who, when, which row and each changed field's old and new value;
// passwords only as "changed"; a failed save leaves none; a field can be put back; trimming.
#include "test_main.h"

#include "data/history.h"
#include "data/password_hash.h"
#include "data/session.h"
#include "data/statement.h"
#include "data/transaction.h"
#include "test_db.h"

#include <QTest>

#include <sqlite3.h>

using namespace data;

namespace {

// The history rows written after `since`, one line each: action|label|field|old|new.
QStringList historyAfter(data::Handle *db, qint64 since)
{
    // Returns seven columns per row, table|action|record|field|old|new|operator, ordered by id;
    // since `since` is exclusive, passing the id read just before a change returns only the rows
    // that change wrote.
    Statement st(db, QStringLiteral("SELECT 表名, 动作, 记录, 字段, 旧值, 新值, 操作员 FROM 修改记录 WHERE id > ? ORDER BY id"), {since});
    QStringList rows;
    while (st.step()) {
        QStringList cols;
        // NULL prints as "<null>" so it stays apart from an empty string: setting 车牌号 to '' gives
        // "京A1||" while setting a date to NULL gives "...|<null>|".
        for (int c = 0; c < 7; ++c)
            cols << (st.isNull(c) ? QStringLiteral("<null>") : st.text(c));
        rows << cols.join(QLatin1Char('|'));
    }
    return rows;
}

qint64 lastHistoryId(data::Handle *db)
{
    // coalesce makes an empty history read as 0 rather than NULL, so a fresh database compares
    // equal to 0; -1 is returned only when the query yields no row at all.
    Statement st(db, QStringLiteral("SELECT coalesce(max(id), 0) FROM 修改记录"));
    return st.step() ? st.int64(0) : -1;
}

bool run(data::Handle *db, const QString &sql)
{
    Statement st(db, sql);
    // ok() is checked first so a statement that failed to prepare is never run; on any failure the
    // SQL and its error go to the test log.
    const bool ok = st.ok() && st.run();
    if (!ok)
        qWarning("%s: %s", qPrintable(sql), qPrintable(st.error()));
    return ok;
}

} // namespace

// Qt Test cases for the change history; each case opens its own TestDb, and the _data slots add an
// engine column so a case runs once per engine.
class TestHistory : public QObject {
    Q_OBJECT

private slots:
    // A fresh database has history id 0 from the coalesce, so schema setup and seeded rows leave
    // no history.
    void aNewDatabaseStartsWithoutHistory()
    {
        TestDb db;
        QVERIFY(db.ok());
        QCOMPARE(lastHistoryId(db.dm().ADO_system.handle()), 0);
    }

    // setup runs first (its history is not compared), then change; the rows change wrote.
    void everyKeptChangeIsWritten_data()
    {
        // The engine column is added first; each case below is then added once per engine through
        // engineRow.
        addEngineColumn();
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("expected");
        for (const data::Engine engine : engines()) {
            const auto row = [engine](const char *name) -> QTestData & { return engineRow(engine, name); };
            // Fixed id 7 lets the change statements address this member with WHERE id = 7; most
            // cases use this insert as setup.
            const QString customer = QStringLiteral("INSERT INTO 会员资料 (id, 会员卡号, 会员姓名, 车牌号, 保险截止时间, 实收保费) "
                                                    "VALUES (7, 'HY1', '张三', '京A1', '2026-03-01 00:00:00', 1200.5)");
            // An insert writes a single row with no field, old or new value; the record label is
            // the member name.
            row("customer added") << QString() << customer
                                            << QStringList{"会员资料|增加|张三|<null>|<null>|<null>|会计甲"};
            // The label follows the row's new state: after the rename it reads 李四, not 张三.
            row("Chinese text") << customer << QStringLiteral("UPDATE 会员资料 SET 会员姓名 = '李四' WHERE id = 7")
                                          << QStringList{"会员资料|修改|李四|会员姓名|张三|李四|会计甲"};
            // Two fields in one statement give two rows; '' and NULL are both kept, and they read
            // differently.
            row("field set to empty")
                << customer << QStringLiteral("UPDATE 会员资料 SET 车牌号 = '', 保险截止时间 = NULL WHERE id = 7")
                << QStringList{"会员资料|修改|张三|车牌号|京A1||会计甲", "会员资料|修改|张三|保险截止时间|2026-03-01 00:00:00|<null>|会计甲"};
            // A change only in letter case is still a change, so the comparison of old and new is
            // case-sensitive.
            row("only the case changes")
                << customer << QStringLiteral("UPDATE 会员资料 SET 车牌号 = '京a1' WHERE id = 7")
                << QStringList{"会员资料|修改|张三|车牌号|京A1|京a1|会计甲"};
            // Values keep the text they were stored as: 1200.5 and 980.25 show no padding or
            // rounding.
            row("number and date")
                << customer << QStringLiteral("UPDATE 会员资料 SET 实收保费 = 980.25, 保险截止时间 = '2027-03-01 00:00:00' WHERE id = 7")
                << QStringList{"会员资料|修改|张三|保险截止时间|2026-03-01 00:00:00|2027-03-01 00:00:00|会计甲",
                               "会员资料|修改|张三|实收保费|1200.5|980.25|会计甲"};
            // Touching only the operator and date stamps writes nothing, so the expected list is
            // empty.
            row("stamps alone are no change")
                << customer << QStringLiteral("UPDATE 会员资料 SET 操作员 = 'x', 操作日期 = '2026-01-01 00:00:00' WHERE id = 7")
                << QStringList{};
            // A delete writes one row without a field, then one per field that held a value, with
            // the old value and NULL as new. 停用 0 and 短信提醒 1 were never given by the insert yet
            // appear, so the row's stored values are recorded; fields left NULL get no row.
            row("customer deleted")
                << customer << QStringLiteral("DELETE FROM 会员资料 WHERE id = 7")
                << QStringList{"会员资料|删除|张三|<null>|<null>|<null>|会计甲", "会员资料|删除|张三|会员卡号|HY1|<null>|会计甲",
                               "会员资料|删除|张三|会员姓名|张三|<null>|会计甲", "会员资料|删除|张三|停用|0|<null>|会计甲",
                               "会员资料|删除|张三|车牌号|京A1|<null>|会计甲",
                               "会员资料|删除|张三|保险截止时间|2026-03-01 00:00:00|<null>|会计甲",
                               "会员资料|删除|张三|实收保费|1200.5|<null>|会计甲",
                               "会员资料|删除|张三|短信提醒|1|<null>|会计甲"};
            // Rows of 服务明细表 are labelled by 服务单号, here FW1.
            row("service time")
                << QStringLiteral("INSERT INTO 服务明细表 (id, 服务单号, 服务时间) VALUES (3, 'FW1', '2026-05-01 09:30:00')")
                << QStringLiteral("UPDATE 服务明细表 SET 服务时间 = '2026-05-02 10:00:00' WHERE id = 3")
                << QStringList{"服务明细表|修改|FW1|服务时间|2026-05-01 09:30:00|2026-05-02 10:00:00|会计甲"};
            row("complaint closed")
                << QStringLiteral("INSERT INTO 投诉明细表 (id, 投诉单号, 处理结束) VALUES (4, 'TS1', 0)")
                << QStringLiteral("UPDATE 投诉明细表 SET 处理结束 = 1, 处理结果 = '已赔偿' WHERE id = 4")
                << QStringList{"投诉明细表|修改|TS1|处理结果|<null>|已赔偿|会计甲", "投诉明细表|修改|TS1|处理结束|0|1|会计甲"};
            // Money is stored as a whole number (1234500 shows as 123.45 later). 余额 changes too
            // but gets no row; 贷方 goes from NULL to 50000.
            row("money, without the running balance")
                << QStringLiteral("INSERT INTO 现金日记帐 (编号, 日期, 摘要, 借方, 余额) VALUES (9, '2026-05-01 00:00:00', '会费', 1234500, 1234500)")
                << QStringLiteral("UPDATE 现金日记帐 SET 借方 = 0, 贷方 = 50000, 余额 = -50000 WHERE 编号 = 9")
                << QStringList{"现金日记帐|修改|会费|借方|1234500|0|会计甲", "现金日记帐|修改|会费|贷方|<null>|50000|会计甲"};
            // No setup: the seeded 系统管理员 row starts with 系统维护权 1, and 权限表 rows are labelled by 姓名.
            row("permission") << QString()
                                        << QStringLiteral("UPDATE 权限表 SET 系统维护权 = 0 WHERE 姓名 = '系统管理员'")
                                        << QStringList{"权限表|修改|系统管理员|系统维护权|1|0|会计甲"};
            // A 服务项目 row is labelled by its name 洗车, not by its code 01.
            row("code tree") << QString() << QStringLiteral("INSERT INTO 服务项目 (项目编号, 服务项目) VALUES ('01', '洗车')")
                                       << QStringList{"服务项目|增加|洗车|<null>|<null>|<null>|会计甲"};
            // The seeded 保险到期 deadline of 30 is the old value here.
            row("settings") << QString()
                                      << QStringLiteral("UPDATE 提醒功能初始表 SET 期限 = 45 WHERE 项目 = '保险到期'")
                                      << QStringList{"提醒功能初始表|修改|保险到期|期限|30|45|会计甲"};
            // 公司信息 is updated without WHERE; its label is the new company name.
            row("company") << QString() << QStringLiteral("UPDATE 公司信息 SET 公司名称 = '北方汽车俱乐部'")
                                     << QStringList{"公司信息|修改|北方汽车俱乐部|公司名称|汽车俱乐部|北方汽车俱乐部|会计甲"};
            // Inserts into 通用 leave no history, so nothing is expected.
            row("scratch rows are no one's change")
                << QString() << QStringLiteral("INSERT INTO 通用 (texta) VALUES ('x')") << QStringList{};
        }
    }

    void everyKeptChangeIsWritten()
    {
        QFETCH(QString, setup);
        QFETCH(QString, change);
        QFETCH(QStringList, expected);
        QFETCH(data::Engine, engine);
        TestDb db(engine);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        data::Handle *h = db.dm().ADO_system.handle();
        // The operator is set on this handle before setup and change, so every expected row names
        // 会计甲.
        QVERIFY(history::setOperator(h, QStringLiteral("会计甲")));
        if (!setup.isEmpty())
            QVERIFY(run(h, setup));
        // Read after setup, so the setup's own rows stay out of the comparison.
        const qint64 before = lastHistoryId(h);
        QVERIFY(run(h, change));
        // The rows of one statement come in no particular order.
        QStringList written = historyAfter(h, before);
        // Both lists are sorted because one statement's rows have no fixed order.
        written.sort();
        expected.sort();
        QCOMPARE(written, expected);
        // Every row's time reads in the one stored form of a date.
        Statement when(h, QStringLiteral("SELECT 时间 FROM 修改记录"));
        // This scans every history row, setup's included; the ok() check after the loop makes sure
        // it stopped at the end of the rows and not on an error.
        while (when.step())
            QVERIFY2(QDateTime::fromString(when.text(0), QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid(), qPrintable(when.text(0)));
        QVERIFY(when.ok());
    }

    void aPasswordIsOnlyChanged_data() { addEngineRows(); }
    void aPasswordIsOnlyChanged()
    {
        QFETCH(data::Engine, engine);
        TestDb db(engine);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        data::Handle *h = db.dm().ADO_system.handle();
        QVERIFY(history::setOperator(h, QStringLiteral("系统管理员")));
        const QString hash = hashPassword(QStringLiteral("SECRET"));
        const qint64 before = lastHistoryId(h);
        // The hash is bound as a parameter; the expected row has NULL old and 已修改 as new, so
        // neither the old nor the new hash is stored.
        QVERIFY(db.dm().ADO_system.exec(QStringLiteral("UPDATE 权限表 SET 操作口令 = ? WHERE 姓名 = '系统管理员'"), {hash}));
        QCOMPARE(historyAfter(h, before), QStringList{"权限表|修改|系统管理员|操作口令|<null>|已修改|系统管理员"});
        // Nor does a deleted operator leave the hash behind.
        QVERIFY(db.dm().ADO_system.exec(QStringLiteral("DELETE FROM 权限表 WHERE 姓名 = '系统管理员'")));
        // AND binds tighter than OR: this counts rows holding the hash as old or new, plus any
        // 操作口令 row from an insert or delete. A delete would otherwise write the field with its old
        // value, as the customer case shows.
        Statement leak(h, QStringLiteral("SELECT count(*) FROM 修改记录 WHERE 旧值 = ?1 OR 新值 = ?1 OR 字段 = '操作口令' AND 动作 <> '修改'"),
                       {hash});
        QVERIFY(leak.step());
        QCOMPARE(leak.int64(0), 0);
    }

    void aFailedSaveLeavesNoHistory_data() { addEngineRows(); }
    void aFailedSaveLeavesNoHistory()
    {
        QFETCH(data::Engine, engine);
        TestDb db(engine);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        data::Handle *h = db.dm().ADO_system.handle();
        // No operator is set here; only the count of history rows matters in this case.
        QVERIFY(run(h, QStringLiteral("INSERT INTO 会员资料 (id, 会员姓名) VALUES (1, '张三')")));
        const qint64 before = lastHistoryId(h);
        // A statement refused half way (a date that is no date) takes its history with it ...
        QVERIFY(!db.dm().ADO_system.exec(QStringLiteral("UPDATE 会员资料 SET 会员姓名 = '李四', 出生日期 = 'soon' WHERE id = 1")));
        QCOMPARE(lastHistoryId(h), before);
        // ... and a save whose transaction is not committed does too.
        {
            // Inside the open transaction the new row is visible. The block ends without a commit,
            // and the check after it shows the row went with it.
            Transaction tx(h);
            QVERIFY(tx.ok());
            QVERIFY(run(h, QStringLiteral("UPDATE 会员资料 SET 会员姓名 = '王五' WHERE id = 1")));
            QVERIFY(lastHistoryId(h) > before);
        }
        QCOMPARE(lastHistoryId(h), before);
    }

    void theOperatorComesFromTheLogin_data() { addEngineRows(); }
    void theOperatorComesFromTheLogin()
    {
        QFETCH(data::Engine, engine);
        TestDb db(engine);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        // No setOperator call here: the operator is loaded from the 系统管理员 row of 权限表 through
        // q_qxb, and the expected row names 系统管理员.
        QVERIFY(TDm1::load(db.dm().q_qxb, {QStringLiteral("select * from 权限表 where 姓名 = '系统管理员'")}));
        CurrentOperator().loadFrom(db.dm().q_qxb, QString());
        db.dm().q_qxb.close();
        data::Handle *h = db.dm().ADO_system.handle();
        const qint64 before = lastHistoryId(h);
        QVERIFY(run(h, QStringLiteral("INSERT INTO 服务项目 (项目编号, 服务项目) VALUES ('02', '打蜡')")));
        QCOMPARE(historyAfter(h, before), QStringList{"服务项目|增加|打蜡|<null>|<null>|<null>|系统管理员"});
    }

    // Several seats write at once on a server: each change names the seat's own operator,
    // not whoever logged in last anywhere.
    void eachSeatNamesItsOwnOperator()
    {
        // Postgres only, since the case needs a second connection to the same server, opened from
        // db.path().
        TestDb db(data::Engine::Postgres);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        data::Connection other;
        other.setServer(db.path());
        QVERIFY2(other.open(), qPrintable(other.lastError()));
        data::Handle *mine = db.dm().ADO_system.handle();
        // Each handle gets its own operator. The writes then interleave mine, other, mine, so a
        // single last-set name shared by all connections would mislabel at least one row.
        QVERIFY(history::setOperator(mine, QStringLiteral("会计甲")));
        QVERIFY(history::setOperator(other.handle(), QStringLiteral("出纳乙")));
        const qint64 before = lastHistoryId(mine);
        QVERIFY(run(mine, QStringLiteral("INSERT INTO 服务项目 (项目编号, 服务项目) VALUES ('01', '洗车')")));
        QVERIFY(run(other.handle(), QStringLiteral("INSERT INTO 服务项目 (项目编号, 服务项目) VALUES ('02', '打蜡')")));
        QVERIFY(run(mine, QStringLiteral("UPDATE 服务项目 SET 服务项目 = '精洗' WHERE 项目编号 = '01'")));
        // Reading through mine also shows other's row, and ordering by id keeps the three rows in
        // the order they ran.
        QCOMPARE(historyAfter(mine, before),
                 (QStringList{"服务项目|增加|洗车|<null>|<null>|<null>|会计甲", "服务项目|增加|打蜡|<null>|<null>|<null>|出纳乙",
                              "服务项目|修改|精洗|服务项目|洗车|精洗|会计甲"}));
    }

    void aFieldIsPutBack_data() { addEngineRows(); }
    void aFieldIsPutBack()
    {
        QFETCH(data::Engine, engine);
        TestDb db(engine);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        data::Handle *h = db.dm().ADO_system.handle();
        QVERIFY(history::setOperator(h, QStringLiteral("会计甲")));
        QVERIFY(run(h, QStringLiteral("INSERT INTO 会员资料 (id, 会员姓名, 保险截止时间) VALUES (5, '张三', '2026-03-01 00:00:00')")));
        // One update of two fields plus the insert gives the three rows checked next.
        QVERIFY(run(h, QStringLiteral("UPDATE 会员资料 SET 保险截止时间 = NULL, 会员姓名 = '张三丰' WHERE id = 5")));
        const QVector<history::Change> changes = history::rowHistory(h, QStringLiteral("会员资料"), 5);
        QCOMPARE(changes.size(), 3);    // newest first: the two fields, then the insert
        QCOMPARE(changes.last().action, history::kInsert);
        // The two field rows have no fixed order, so the date's row is picked by field name.
        const history::Change date = changes.at(0).field == QStringLiteral("保险截止时间") ? changes.at(0) : changes.at(1);
        // The operator changes before the put-back so its history row can be told apart from the
        // original change.
        QVERIFY(history::setOperator(h, QStringLiteral("会计乙")));
        // Only the chosen field goes back to its old value; 会员姓名 keeps 张三丰.
        QCOMPARE(history::putBack(h, date.id).outcome, history::PutBack::Done);
        Statement now(h, QStringLiteral("SELECT 保险截止时间, 会员姓名 FROM 会员资料 WHERE id = 5"));
        QVERIFY(now.step());
        QCOMPARE(now.text(0), QStringLiteral("2026-03-01 00:00:00"));
        QCOMPARE(now.text(1), QStringLiteral("张三丰"));
        // The put-back is a change of its own, by whoever did it.
        const history::Change back = history::rowHistory(h, QStringLiteral("会员资料"), 5).first();
        QCOMPARE(back.operatorName, QStringLiteral("会计乙"));
        QCOMPARE(back.field, QStringLiteral("保险截止时间"));
        QVERIFY(back.oldValue.isNull());
        QCOMPARE(back.newValue.toString(), QStringLiteral("2026-03-01 00:00:00"));
        // An insert is no field's change; a deleted row cannot take a value back.
        QCOMPARE(history::putBack(h, changes.last().id).outcome, history::PutBack::NotAChange);
        QVERIFY(run(h, QStringLiteral("DELETE FROM 会员资料 WHERE id = 5")));
        // After the delete the same date row gives RowGone instead of recreating the member.
        QCOMPARE(history::putBack(h, date.id).outcome, history::PutBack::RowGone);
    }

    void aPasswordIsNeverPutBack_data() { addEngineRows(); }
    void aPasswordIsNeverPutBack()
    {
        QFETCH(data::Engine, engine);
        TestDb db(engine);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        data::Handle *h = db.dm().ADO_system.handle();
        // Every 权限表 row gets the plain password 'x', so the last history row is a password change.
        QVERIFY(run(h, QStringLiteral("UPDATE 权限表 SET 操作口令 = 'x'")));
        const qint64 id = lastHistoryId(h);
        // Secret is returned and the stored password stays 'x', as read below.
        QCOMPARE(history::putBack(h, id).outcome, history::PutBack::Secret);
        Statement pw(h, QStringLiteral("SELECT 操作口令 FROM 权限表"));
        QVERIFY(pw.step());
        QCOMPARE(pw.text(0), QStringLiteral("x"));
    }

    void valuesReadAsTheClerkTypedThem_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");
        // displayValue needs only table and field names, so no database is opened. For money
        // fields 1234500 reads as 123.45, a division by 10000; 停用 1/0 reads 是/否; NULL reads as an
        // empty string; other text passes through unchanged.
        QTest::newRow("money") << "现金日记帐" << "借方" << QVariant(QStringLiteral("1234500")) << "123.45";
        QTest::newRow("yes") << "会员资料" << "停用" << QVariant(QStringLiteral("1")) << "是";
        QTest::newRow("no") << "会员资料" << "停用" << QVariant(QStringLiteral("0")) << "否";
        QTest::newRow("nothing") << "会员资料" << "会员姓名" << QVariant() << "";
        QTest::newRow("text") << "会员资料" << "会员姓名" << QVariant(QStringLiteral("张三")) << "张三";
    }
    void valuesReadAsTheClerkTypedThem()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        QCOMPARE(history::displayValue(table, field, stored), shown);
    }

    void trimmingDeletesOnlyOlderRows_data() { addEngineRows(); }
    void trimmingDeletesOnlyOlderRows()
    {
        QFETCH(data::Engine, engine);
        TestDb db(engine);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        data::Handle *h = db.dm().ADO_system.handle();
        // Each insert writes one history row.
        QVERIFY(run(h, QStringLiteral("INSERT INTO 服务项目 (项目编号, 服务项目) VALUES ('01', '洗车')")));
        QVERIFY(run(h, QStringLiteral("INSERT INTO 服务项目 (项目编号, 服务项目) VALUES ('02', '打蜡')")));
        // Only 洗车's history row is moved back to 2020; 打蜡's keeps the current time.
        QVERIFY(run(h, QStringLiteral("UPDATE 修改记录 SET 时间 = '2020-01-01 08:00:00' WHERE 记录 = '洗车'")));
        // trimBefore returns the number of rows deleted: one row is older than the 2021 cutoff.
        QCOMPARE(history::trimBefore(h, QDateTime(QDate(2021, 1, 1), QTime(0, 0))), 1);
        Statement left(h, QStringLiteral("SELECT 记录 FROM 修改记录"));
        QVERIFY(left.step());
        QCOMPARE(left.text(0), QStringLiteral("打蜡"));
        // The second step fails, so exactly one row is left.
        QVERIFY(!left.step());
    }
};

ROTAF_TEST_MAIN(TestHistory)
#include "test_history.moc"
