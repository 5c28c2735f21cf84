// The history as the clerk sees it: the list over the whole history by days, operator and
// table (only the own changes without 系统维护权), one record's history from its editor's
// button, putting a field back after a question, and trimming only what was exported.
#include "test_main.h"

#include "data/history.h"
#include "data/session.h"
#include "data/statement.h"
#include "history/history_trim.h"
#include "history/history_window.h"
#include "history/record_history.h"
#include "listwin/date_box.h"
#include "platform/places.h"
#include "scripted_ui.h"
#include "test_db.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using history::HistoryFilter;
using history::TForm_xgjl;

// Registers HistoryFilter as a metatype so that QTest::addColumn<HistoryFilter> and QFETCH can
// carry it in the test data table.
Q_DECLARE_METATYPE(HistoryFilter)

namespace {

// Right names handed to TestDb::loginAs. With kMaintenance the operator box is enabled and the
// list shows every operator's changes; without it the list keeps to the login's own rows, as the
// rows of theWholeHistoryByCriteria_data expect.
const QString kMaintenance = QStringLiteral("系统维护权");
// Needed besides kMaintenance to put a customer field back: the row that holds only kMaintenance
// gets the no-rights message and no question.
const QString kDailyEdit = QStringLiteral("日常业务编辑权");

// Writes one change as operator `by` and stamps it with `when`. It sets the history operator on
// the system handle, records the highest 修改记录 id, runs the SQL, then restamps every row with a
// higher id. A QVERIFY failure returns from this void helper early, so the case fails before the
// SQL runs.
void run(TestDb &db, const QString &by, const QString &sql, const QString &when)
{
    data::Handle *h = db.dm().ADO_system.handle();
    QVERIFY(data::history::setOperator(h, by));
    // coalesce turns the empty table's NULL into 0, so on the first call every row the SQL writes
    // has an id above `before` and is restamped.
    data::Statement last(h, QStringLiteral("SELECT coalesce(max(id), 0) FROM 修改记录"));
    QVERIFY(last.step());
    const qint64 before = last.int64(0);
    db.exec(sql);
    // The rows just written get the day the case needs.
    db.exec(QStringLiteral("UPDATE 修改记录 SET 时间 = ? WHERE id > ?"), {when, before});
}

// Three days of changes by two operators.
void threeDays(TestDb &db)
{
    // 甲 adds 服务项目 洗车 on 05-01, 乙 adds customer 7 (张三) on 05-02, 乙 renames 7 to 李四 on 05-03, and 甲
    // adds customer 8 (王五) on 05-03. The expected lists in the tests are these four rows, newest
    // first.
    run(db, QStringLiteral("甲"), QStringLiteral("INSERT INTO 服务项目 (项目编号, 服务项目) VALUES ('01', '洗车')"),
        QStringLiteral("2026-05-01 09:00:00"));
    run(db, QStringLiteral("乙"), QStringLiteral("INSERT INTO 会员资料 (id, 会员姓名) VALUES (7, '张三')"),
        QStringLiteral("2026-05-02 10:00:00"));
    run(db, QStringLiteral("乙"), QStringLiteral("UPDATE 会员资料 SET 会员姓名 = '李四' WHERE id = 7"),
        QStringLiteral("2026-05-03 11:00:00"));
    run(db, QStringLiteral("甲"), QStringLiteral("INSERT INTO 会员资料 (id, 会员姓名) VALUES (8, '王五')"),
        QStringLiteral("2026-05-03 12:00:00"));
}

// A day of changes to amounts and a yes/no flag.
void amountsAndYesNo(TestDb &db)
{
    // Goes through db.exec rather than run, so nothing it writes is restamped to 2026-05-04, and
    // that day's list holds only the four changes below.
    db.exec(QStringLiteral("INSERT INTO 现金日记帐 (编号, 日期, 借方) VALUES (5, '2026-05-04 00:00:00', 0)"));
    const QString day = QStringLiteral("2026-05-04 09:00:00");
    // Amounts are stored as ten-thousandths: 125000 lists as 12.50, the next change 12345 as
    // 1.2345, the 贷方 of -50 as -0.0050, and the starting 0 as 0.00.
    run(db, QStringLiteral("甲"), QStringLiteral("UPDATE 现金日记帐 SET 借方 = 125000 WHERE 编号 = 5"), day);
    run(db, QStringLiteral("甲"), QStringLiteral("UPDATE 现金日记帐 SET 借方 = 12345 WHERE 编号 = 5"), day);
    run(db, QStringLiteral("甲"), QStringLiteral("UPDATE 现金日记帐 SET 贷方 = -50 WHERE 编号 = 5"), day);
    // Customer 7 is named 李四 by now, so the expected row's 记录 is 李四, and the flag going to 1 lists
    // as 否 to 是.
    run(db, QStringLiteral("甲"), QStringLiteral("UPDATE 会员资料 SET 停用 = 1 WHERE id = 7"), day);
}

// What the list shows: 记录/动作/字段/旧值/新值 of each row, in its order.
QStringList listed(TForm_xgjl &w)
{
    // Gives one string per dataset row, with its six columns joined by '|'. An insert therefore
    // reads like "张三|乙|增加|||", because its 字段, 旧值 and 新值 are empty.
    QStringList rows;
    data::Dataset &d = w.dataset();
    for (d.first(); !d.eof(); d.next()) {
        QStringList cols;
        for (const char *f : {"记录", "操作员", "动作", "字段", "旧值", "新值"})
            cols << d.asString(QString::fromUtf8(f));
        rows << cols.join(QLatin1Char('|'));
    }
    // Leaves the cursor on the first row, which is the newest change. A restore run after listed()
    // acts on that row: in anEditorShowsItsRecordsHistory that is the 会员姓名 change from 张三 to 李四.
    d.first();
    return rows;
}

// Reads the name straight from the table, not from any open dataset, so it sees what a put-back
// actually stored. It returns an empty string when there is no row with that id.
QString customerName(TestDb &db, qint64 id)
{
    data::Statement st(db.dm().ADO_system.handle(), QStringLiteral("SELECT 会员姓名 FROM 会员资料 WHERE id = ?"), {id});
    return st.step() ? st.text(0) : QString();
}

} // namespace

// m_config is a temporary directory that lives as long as the test object. User-scope INI settings
// are written there, so program settings such as History/KeepDays never touch the real ones.
class TestHistoryWindows : public QObject {
    Q_OBJECT
    QTemporaryDir m_config;

private slots:
    void initTestCase() { QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_config.path()); }

    // Each row gives a filter, the where line historySql should produce and its bound values in
    // placeholder order. The filter's members are table, row id, from date, to date, then two
    // operator names, each of which adds its own 操作员 clause.
    void theStatementAsksWhatTheFilterSays_data()
    {
        QTest::addColumn<HistoryFilter>("filter");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QVariantList>("values");
        QTest::newRow("everything") << HistoryFilter{} << QString() << QVariantList{};
        QTest::newRow("one record") << HistoryFilter{QStringLiteral("会员资料"), 7, {}, {}, {}, {}}
                                    << QStringLiteral("where \"表名\" = ? and \"行号\" = ?")
                                    << QVariantList{QStringLiteral("会员资料"), qint64(7)};
        // A from and a to date become whole-day bounds: 2026-05-01 starts at 00:00:00 and
        // 2026-05-02 ends at 23:59:59, so changes made late on the last day still match.
        QTest::newRow("days, whole") << HistoryFilter{{}, 0, QDate(2026, 5, 1), QDate(2026, 5, 2), {}, {}}
                                     << QStringLiteral("where \"时间\" >= ? and \"时间\" <= ?")
                                     << QVariantList{QStringLiteral("2026-05-01 00:00:00"), QStringLiteral("2026-05-02 23:59:59")};
        QTest::newRow("operator, only the own") << HistoryFilter{{}, 0, {}, {}, QStringLiteral("乙"), QStringLiteral("甲")}
                                                << QStringLiteral("where \"操作员\" = ? and \"操作员\" = ?")
                                                << QVariantList{QStringLiteral("乙"), QStringLiteral("甲")};
    }
    // The statement is a list of lines: an unfiltered statement has two lines and ends in "order
    // by id desc"; a filtered one has the where clause as its middle line.
    void theStatementAsksWhatTheFilterSays()
    {
        QFETCH(HistoryFilter, filter);
        QFETCH(QString, where);
        QFETCH(QVariantList, values);
        const history::HistorySql sql = history::historySql(filter);
        QCOMPARE(sql.lines.last(), QStringLiteral("order by id desc"));
        QCOMPARE(sql.lines.size(), where.isEmpty() ? 2 : 3);
        if (!where.isEmpty())
            QCOMPARE(sql.lines.at(1), where);
        QCOMPARE(sql.values, values);
    }

    // One set of rows per database engine, so the same listing is checked on each. The expected
    // lists are newest first because the statement orders by id descending.
    void theWholeHistoryByCriteria_data()
    {
        addEngineColumn();
        QTest::addColumn<QString>("login");
        QTest::addColumn<bool>("maintainer");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("operatorName");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("expected");
        const QDate first(2026, 5, 1), last(2026, 5, 3);
        const QString all = QStringLiteral("全部");
        for (const data::Engine e : engines()) {
            engineRow(e, "everyone's, newest first")
                << "甲" << true << first << last << QString() << all
                << QStringList{"王五|甲|增加|||", "李四|乙|修改|会员姓名|张三|李四", "张三|乙|增加|||", "洗车|甲|增加|||"};
            engineRow(e, "one operator") << "甲" << true << first << last << "乙" << all
                                         << QStringList{"李四|乙|修改|会员姓名|张三|李四", "张三|乙|增加|||"};
            engineRow(e, "one table") << "甲" << true << first << last << QString() << "服务项目"
                                      << QStringList{"洗车|甲|增加|||"};
            engineRow(e, "whole days") << "甲" << true << QDate(2026, 5, 2) << QDate(2026, 5, 2) << QString() << all
                                       << QStringList{"张三|乙|增加|||"};
            // No operator is chosen, yet only 甲's rows come back, because the login lacks
            // kMaintenance.
            engineRow(e, "without 系统维护权 only the own") << "甲" << false << first << last << QString() << all
                                                         << QStringList{"王五|甲|增加|||", "洗车|甲|增加|||"};
            // Amounts read as the program writes them everywhere (exact: four decimals where
            // there are parts of a cent), yes/no as 是/否.
            engineRow(e, "amounts and yes/no")
                << "甲" << true << QDate(2026, 5, 4) << QDate(2026, 5, 4) << QString() << all
                << QStringList{"李四|甲|修改|停用|否|是", "|甲|修改|贷方||-0.0050", "|甲|修改|借方|12.50|1.2345",
                               "|甲|修改|借方|0.00|12.50"};
        }
    }
    // Today is pinned to 2026-05-03 18:00, and the window must open with its from date on that
    // day. Both helpers write their rows before the login, so every expected list comes only from
    // the criteria set afterwards.
    void theWholeHistoryByCriteria()
    {
        QFETCH(data::Engine, engine);
        QFETCH(QString, login);
        QFETCH(bool, maintainer);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, operatorName);
        QFETCH(QString, table);
        QFETCH(QStringList, expected);
        platform::ScriptedUi ui;
        ui.pinNow(QDateTime(QDate(2026, 5, 3), QTime(18, 0)));
        TestDb db(engine);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        threeDays(db);
        amountsAndYesNo(db);
        TestDb::loginAs(login, maintainer ? QStringList{kMaintenance} : QStringList{});
        TForm_xgjl w(nullptr);
        QCOMPARE(w.Edit_from->date(), QDate(2026, 5, 3));   // opened on today
        // The operator box can only be changed by a maintainer; for others the own-changes clause
        // stands regardless.
        QCOMPARE(w.ComboBox_czy->isEnabled(), maintainer);
        w.Edit_from->setDate(from);
        w.Edit_to->setDate(to);
        w.ComboBox_czy->setCurrentText(operatorName);
        w.ComboBox_table->setCurrentText(table);
        QVERIFY(w.bitbtn_findClick());
        QCOMPARE(listed(w), expected);
        w.dataset().close();
    }

    // answer 1 says Yes, 0 says No, and -1 means no question may be asked because the operator
    // lacks the right to edit customers. name is customer 7's stored name afterwards.
    void aFieldIsPutBackAfterAQuestion_data()
    {
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<int>("answer");        // -1: no question
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("name");      // the customer's name after it
        QTest::newRow("answered Yes") << QStringList{kMaintenance, kDailyEdit} << 1 << QStringLiteral("恢复完毕！")
                                      << QStringLiteral("张三");
        QTest::newRow("answered No") << QStringList{kMaintenance, kDailyEdit} << 0 << QString() << QStringLiteral("李四");
        QTest::newRow("no right to edit customers")
            << QStringList{kMaintenance} << -1 << QStringLiteral("对不起，您没有操作权限！") << QStringLiteral("李四");
    }
    // The login is 丙 and the history operator is set to 丙 on the system handle, so a put-back is
    // recorded as 丙's change. The answer is queued before runHistoryList opens the window modally,
    // and the onModal callback does the clicking while the window is up.
    void aFieldIsPutBackAfterAQuestion()
    {
        QFETCH(QStringList, flags);
        QFETCH(int, answer);
        QFETCH(QString, message);
        QFETCH(QString, name);
        platform::ScriptedUi ui;
        ui.pinNow(QDateTime(QDate(2026, 5, 3), QTime(18, 0)));
        TestDb db;
        threeDays(db);
        TestDb::loginAs(QStringLiteral("丙"), flags);
        QVERIFY(data::history::setOperator(db.dm().ADO_system.handle(), QStringLiteral("丙")));
        if (answer >= 0)
            ui.answer(answer == 1);
        QStringList after;
        ui.onModal<TForm_xgjl>([&](TForm_xgjl *w) {
            // Until well after today: a put-back is stamped by the database's own clock.
            w->Edit_from->setDate(QDate(2026, 5, 1));
            w->Edit_to->setDate(QDate(2100, 1, 1));
            QVERIFY(w->bitbtn_findClick());
            // Moves to the only 会员姓名 change threeDays writes, 张三 to 李四, which is the row the
            // put-back acts on.
            QVERIFY(w->dataset().locate(QStringLiteral("字段"), QStringLiteral("会员姓名")));
            w->runCommand(QStringLiteral("bitbtn_restore"));
            // Captured while the window is still open, since bitbtn_return closes it and the list
            // with it.
            after = listed(*w);
            w->runCommand(QStringLiteral("bitbtn_return"));
        });
        history::runHistoryList(nullptr);
        // The question names the current value (李四) and the value to be put back (张三); without the
        // right no question is asked at all.
        QCOMPARE(ui.questions, answer >= 0 ? QStringList{QStringLiteral("要把“李四”的会员姓名恢复为“张三”吗? ")} : QStringList());
        // After a No nothing else is shown, so the last text is the question itself.
        QCOMPARE(ui.lastText(), message.isEmpty() ? ui.questions.value(0) : message);
        QCOMPARE(customerName(db, 7), name);
        // No and no-right leave the four rows of threeDays unchanged; Yes adds a change by 丙 on
        // top.
        if (answer == 1)        // the put-back is the newest row, by whoever did it
            QCOMPARE(after.first(), QStringLiteral("张三|丙|修改|会员姓名|李四|张三"));
        else
            QCOMPARE(after.size(), 4);
    }

    // Loads customer 7 into the q_hyzlb dataset and opens its history from an editor, with 会员姓名 as
    // the field whose value goes in the title. The Yes is queued for the put-back question that
    // bitbtn_restore asks.
    void anEditorShowsItsRecordsHistory()
    {
        platform::ScriptedUi ui;
        TestDb db;
        threeDays(db);
        TestDb::loginAs(QStringLiteral("甲"), {kMaintenance, kDailyEdit});
        data::Dataset &record = db.dm().q_hyzlb;
        QVERIFY(data::TDm1::load(record, {QStringLiteral("select * from 会员资料 where id = 7")}));
        QDialog editor;
        const auto showHistory = [&] { history::showHistoryOf(&editor, record, QStringLiteral("会员资料"), QStringLiteral("会员姓名")); };
        ui.answer(true);
        QStringList rows;
        ui.onModal<TForm_xgjl>([&](TForm_xgjl *w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("修改记录 - 李四"));
            // The single-record window is built without the date boxes, so Edit_from is null.
            QVERIFY(!w->Edit_from);         // one record's history has no criteria
            rows = listed(*w);
            w->runCommand(QStringLiteral("bitbtn_restore"));
            w->runCommand(QStringLiteral("bitbtn_return"));
        });
        showHistory();
        // Only this customer's changes, newest first; the other customer's are not there.
        QCOMPARE(rows, (QStringList{"李四|乙|修改|会员姓名|张三|李四", "张三|乙|增加|||"}));
        // The value put back is what the editor shows now.
        QCOMPARE(record.asString(QStringLiteral("会员姓名")), QStringLiteral("张三"));
        record.close();
    }

    // The record is put into edit first, so its unsaved state must disable bitbtn_restore. After
    // cancel, a newly appended row gets a message instead of a window.
    void anEditorWithUnsavedTypingCannotPutBack()
    {
        platform::ScriptedUi ui;
        TestDb db;
        threeDays(db);
        data::Dataset &record = db.dm().q_hyzlb;
        QVERIFY(data::TDm1::load(record, {QStringLiteral("select * from 会员资料 where id = 7")}));
        QVERIFY(record.edit());
        QDialog editor;
        const auto showHistory = [&] { history::showHistoryOf(&editor, record, QStringLiteral("会员资料"), QStringLiteral("会员姓名")); };
        bool enabled = true;
        ui.onModal<TForm_xgjl>([&](TForm_xgjl *w) {
            enabled = w->command(QStringLiteral("bitbtn_restore"))->isEnabled();
            w->runCommand(QStringLiteral("bitbtn_return"));
        });
        showHistory();
        QVERIFY(!enabled);
        record.cancel();
        // A record being added has nothing yet.
        QVERIFY(record.append());
        showHistory();
        QCOMPARE(ui.lastText(), QStringLiteral("当前记录还没有存盘，没有修改记录！"));
        record.cancel();
        record.close();
    }

    // With the export done, one row is trimmed and three are left, and the message names the file
    // through %1. With the export cancelled, all four rows stay.
    void trimmingDeletesOnlyWhatWasExported_data()
    {
        QTest::addColumn<bool>("exported");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("left");
        QTest::newRow("exported") << true << QStringLiteral("已导出到%1，清理了1条修改记录！") << 3;
        QTest::newRow("export cancelled") << false << QStringLiteral("修改记录没有导出，未清理！") << 4;
    }
    // KeepDays 1 with today pinned to 2026-05-03 puts the cut at 2026-05-02, so only the 05-01 洗车
    // row is older. The setting is removed right after the run, because keptForEverIsNeverTrimmed
    // needs it absent.
    void trimmingDeletesOnlyWhatWasExported()
    {
        QFETCH(bool, exported);
        QFETCH(QString, message);
        QFETCH(int, left);
        platform::programSettings()->setValue(QStringLiteral("History/KeepDays"), 1);
        platform::ScriptedUi ui;
        ui.pinNow(QDateTime(QDate(2026, 5, 3), QTime(18, 0)));      // keeps 2026-05-02 and after
        TestDb db;
        threeDays(db);
        TestDb::loginAs(QStringLiteral("甲"), {kMaintenance});
        QTemporaryDir out;
        const QString file = out.filePath(QStringLiteral("history.csv"));
        ui.answer(true);
        if (exported)
            ui.chooseFile(file, 2);
        else
            ui.cancelFileDialog();
        history::runTrimHistory(nullptr);
        platform::programSettings()->remove(QStringLiteral("History/KeepDays"));
        QCOMPARE(ui.questions, QStringList{QStringLiteral("有1条2026-05-02以前的修改记录，要先导出保存再清理吗? ")});
        QCOMPARE(ui.lastText(), exported ? message.arg(file) : message);
        data::Statement count(db.dm().ADO_system.handle(), QStringLiteral("SELECT count(*) FROM 修改记录"));
        QVERIFY(count.step());
        QCOMPARE(int(count.int64(0)), left);
        if (exported) {
            QFile csv(file);
            QVERIFY(csv.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(csv.readAll());
            // The export holds the trimmed 洗车 row and none of the kept 张三 rows.
            QVERIFY2(text.contains(QStringLiteral("洗车")) && !text.contains(QStringLiteral("张三")), qPrintable(text));
        }
    }

    // No History/KeepDays is set in the temporary settings, so trimming only reports that the
    // history is kept for ever and opens no question.
    void keptForEverIsNeverTrimmed()
    {
        platform::ScriptedUi ui;
        TestDb db;
        threeDays(db);
        history::runTrimHistory(nullptr);
        QCOMPARE(ui.texts(), QStringList{QStringLiteral("修改记录设置为永久保存，不需要清理！")});
    }
};

ROTAF_TEST_MAIN(TestHistoryWindows)
#include "test_history_windows.moc"
