// Start-up sequence, settings, the automatic reminder gate, the command gates and the banner.
#include "test_main.h"

#include "app/banner.h"
#include "app/command_table.h"
#include "app/mainform.h"
#include "app/picture_area.h"
#include "app/wiring.h"
#include "customers/instant_search.h"
#include "data/new_database.h"
#include "data/schema.h"
#include "data/seats.h"
#include "data/statement.h"
#include "data/session.h"
#include "operators/enter.h"
#include "refdata/simple_list_window.h"
#include "refdata/staff.h"
#include "scripted_ui.h"
#include "test_db.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QToolButton>

using namespace app;
using platform::ScriptedUi;

namespace {

// Logs in as the first operator with an empty password.
void scriptLogin(ScriptedUi &ui, const QString &name = QStringLiteral("系统管理员"))
{
    // ComboBox1Change is called by hand after the index is set, as a real selection would trigger
    // it. Only then is OK clicked.
    ui.onModal<operators::TForm_Enter>([name](QDialog *d) {
        auto *login = static_cast<operators::TForm_Enter *>(d);
        login->operatorList()->setCurrentIndex(login->operatorList()->findText(name));
        login->ComboBox1Change(login->operatorList()->currentIndex());
        login->bitbtn_okClick();
    });
}

// Hashes the whole file, so an unchanged digest proves that a refused startup wrote nothing. If
// opening fails, this hashes empty data.
QByteArray digest(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

class TestMainForm : public QObject {
    Q_OBJECT
private slots:
    // Each kind prepares a different file at one path. The missing, non-Sqlite and foreign cases
    // share the not-connected text; a held database and a newer one each get their own message.
    void startupRefusesAnUnusableDatabase_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        const QString unconnected = QStringLiteral("系统数据库没有连接，请与软件公司联系！");
        QTest::newRow("missing") << "missing" << unconnected;
        QTest::newRow("not sqlite") << "text" << unconnected;
        QTest::newRow("another program's database") << "foreign" << unconnected;
        QTest::newRow("in use by another running copy")
            << "in use" << QStringLiteral("数据库正在被另一个运行中的本系统程序使用，不能同时打开。本程序将退出。");
        QTest::newRow("written by a newer version")
            << "newer" << QStringLiteral("数据库由更新版本的本系统建立，本程序不能使用，请安装新版本。本程序将退出。");
    }
    void startupRefusesAnUnusableDatabase()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        ScriptedUi ui;
        TestDb db;
        // The fixture's connection is closed, so the startup must open the prepared path itself.
        db.dm().ADO_system.close();
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/rotaf.db");
        // Declared at this scope, the helper process lives until the test ends. The database stays
        // held throughout the startup.
        QProcess other;
        if (kind == QLatin1String("text")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("会员卡号,姓名\n");
        } else if (kind == QLatin1String("foreign")) {
            // A valid Sqlite file whose only table is one the program does not use.
            QCOMPARE(QProcess::execute(QStringLiteral("sqlite3"), {path, QStringLiteral("create table t(x);")}), 0);
        } else if (kind == QLatin1String("in use")) {
            QVERIFY(data::createDatabase(path));
            // The helper prints "held" once it holds the database. Waiting for that line makes
            // sure the lock is in place before the startup tries to open the file.
            other.start(QCoreApplication::applicationDirPath() + QStringLiteral("/rotaf-test-dbhelper"),
                        {QStringLiteral("hold"), path});
            QVERIFY(other.waitForReadyRead(30000));
            QCOMPARE(other.readLine(), QByteArray("held\n"));
        } else if (kind == QLatin1String("newer")) {
            QVERIFY(data::createDatabase(path));
            // The file's user_version is changed directly with the sqlite3 tool. The rest of the
            // database stays as createDatabase made it.
            QCOMPARE(QProcess::execute(QStringLiteral("sqlite3"), {path, QStringLiteral("pragma user_version = 99;")}), 0);
        }
        // The digest is taken before the startup runs, so the comparison afterwards proves the
        // startup left the file's bytes unchanged.
        const QByteArray before = QFile::exists(path) ? digest(path) : QByteArray();
        db.dm().ADO_system.setPath(path);
        TForm_main w;
        w.StartupSequence();
        QCOMPARE(ui.texts(), QStringList{text});
        // The refusal is shown without an icon.
        QCOMPARE(ui.messages.first().icon, platform::Icon::None);
        QVERIFY(w.programEnded());
        QVERIFY(ui.shown.isEmpty());                    // no login
        // A missing file must stay missing: the refused startup must not create a database.
        QCOMPARE(QFile::exists(path), kind != QLatin1String("missing"));
        if (QFile::exists(path))
            QCOMPARE(digest(path), before);
    }

    // A seat on a server: a newer program's database is refused and left as it was, and a
    // seat that starts while another holds the club to itself is turned away, both saying why.
    void startupRefusesTheServerDatabase_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("written by a newer version")
            << "newer" << QStringLiteral("数据库由更新版本的本系统建立，本程序不能使用，请安装新版本。本程序将退出。");
        QTest::newRow("another seat restoring")
            << "alone" << QStringLiteral("另一个座位正在独占使用数据库（数据恢复、数据初始化或升级），请稍后再启动本程序。本程序将退出。");
    }
    void startupRefusesTheServerDatabase()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        ScriptedUi ui;
        TestDb db(data::Engine::Postgres);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        // An independent connection on the same server. The version check at the end reads through
        // it, because the fixture's connection may be closed by then.
        data::Connection other;
        other.setServer(db.path());
        QVERIFY(other.open());
        std::unique_ptr<data::ClubToItself> alone;
        if (kind == QLatin1String("newer")) {
            db.exec(QStringLiteral("UPDATE rotaf_schema SET version = ?"), {data::kSchemaVersion + 1});
        } else {
            db.dm().ADO_system.close();
            // Once the server has let the closed session go.
            QTRY_VERIFY((alone = std::make_unique<data::ClubToItself>(other.handle()))->ok());
        }
        TForm_main w;
        w.StartupSequence();
        QCOMPARE(ui.texts(), QStringList{text});
        QVERIFY(w.programEnded());
        QVERIFY(ui.shown.isEmpty());                    // no login
        data::Statement version(other.handle(), QStringLiteral("SELECT version FROM rotaf_schema"));
        QVERIFY(version.step());
        // The version must be current+1 in the newer case, or current otherwise. Either way the
        // refused startup changed nothing.
        QCOMPARE(version.int64(0), qint64(kind == QLatin1String("newer") ? data::kSchemaVersion + 1 : data::kSchemaVersion));
    }

    void startupAppliesTheSettings()
    {
        ScriptedUi ui;
        TestDb db;
        // Each setting gets a distinct value, so each one can be found again in the window, the
        // banner, the accounting date or the opened page.
        db.exec(QStringLiteral("update 公司信息 set 系统标题='某俱乐部', 动态文字='欢迎', 核算时间='2011-06-15 00:00:00',"
                               " 自动进入网页=1, 网页名称='http://example.org/'"));
        // Clearing the logged-in flag makes the startup ask for a login.
        data::setLoggedIn(false);
        scriptLogin(ui);
        TForm_main w;
        QVERIFY(!data::LoggedIn());
        w.StartupSequence();
        QVERIFY(!w.programEnded());
        QVERIFY(data::LoggedIn());
        QCOMPARE(w.windowTitle(), QStringLiteral("某俱乐部"));
        QCOMPARE(w.banner()->text(), QStringLiteral("欢迎"));
        QCOMPARE(data::AccountingDate(), QDate(2011, 6, 15));
        QCOMPARE(w.statusPanel(0)->text(), QStringLiteral("操作员：系统管理员"));
        QCOMPARE(w.statusPanel(1)->text(), QStringLiteral("2026-12-13"));
        // The page named in the settings is opened through the scripted UI, which records the
        // request.
        QCOMPARE(ui.shellOpened, QStringList{QStringLiteral("http://example.org/")});
        // q_qxb must be closed again once the startup has finished.
        QVERIFY(!db.dm().q_qxb.isActive());
        // For looking at what the operator sees: ROTAF_SCREENSHOT=path.png saves the window.
        if (const QString shot = qEnvironmentVariable("ROTAF_SCREENSHOT"); !shot.isEmpty()) {
            w.resize(1024, 640);
            w.show();
            QVERIFY(w.grab().save(shot));
        }
        // Shown again (back from a modal window): neither login nor reminder again.
        w.StartupSequence();
        // Counted across both calls, exactly one login window means the second StartupSequence
        // skipped the login.
        QCOMPARE(ui.shown.count(QStringLiteral("operators::TForm_Enter")), 1);
    }

    void givingUpTheFirstLoginEndsTheProgram()
    {
        ScriptedUi ui;
        TestDb db;
        data::setLoggedIn(false);
        ui.onModal<operators::TForm_Enter>([](QDialog *d) { static_cast<operators::TForm_Enter *>(d)->bitbtn_cancelClick(); });
        int reminders = 0;
        TForm_main w;
        // The counter stands in for the reminder, so the test sees whether it would have run.
        w.automaticReminder = [&reminders](TForm_main *) { ++reminders; };
        w.StartupSequence();
        QVERIFY(w.programEnded());
        QVERIFY(!data::LoggedIn());
        QCOMPARE(reminders, 0);
        QCOMPARE(w.statusPanel(0)->text(), QString());
    }

    void automaticReminderFollowsItsSettingAndGate_data()
    {
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<bool>("mayRemind");
        QTest::addColumn<bool>("runs");
        QTest::newRow("on, allowed") << true << true << true;
        QTest::newRow("on, operator without 日常业务五") << true << false << false;
        QTest::newRow("off") << false << true << false;
    }
    void automaticReminderFollowsItsSettingAndGate()
    {
        QFETCH(bool, automatic);
        QFETCH(bool, mayRemind);
        QFETCH(bool, runs);
        ScriptedUi ui;
        TestDb db;
        // The company setting and the operator's right are set independently. Only the row with
        // both on expects the reminder to run.
        db.exec(QStringLiteral("update 公司信息 set 自动提醒=?"), {automatic ? 1 : 0});
        db.exec(QStringLiteral("update 权限表 set 日常业务五=?"), {mayRemind ? 1 : 0});
        data::setLoggedIn(false);
        scriptLogin(ui);
        int reminders = 0;
        TForm_main w;
        w.automaticReminder = [&reminders](TForm_main *) { ++reminders; };
        w.StartupSequence();
        QCOMPARE(reminders, runs ? 1 : 0);
        // No path shows a message. A missing right skips the reminder silently rather than
        // warning.
        QVERIFY(ui.messages.isEmpty());
    }

    void withoutAReminderWindowTheAutomaticRunIsSkipped()
    {
        ScriptedUi ui;
        TestDb db;
        data::setLoggedIn(false);
        scriptLogin(ui);
        TForm_main w;   // no reminder attached
        w.StartupSequence();
        QVERIFY(data::LoggedIn());
        QVERIFY(ui.messages.isEmpty());
        QVERIFY(ui.errors.isEmpty());
    }

    void everyCommandTestsItsGate()
    {
        ScriptedUi ui;
        TestDb db;
        TForm_main w;
        QStringList ran;
        // Exit and SwitchOperator are left to the main window's own handlers and skipped in both
        // loops.
        const auto ownedByTheMainWindow = [](CommandId id) {
            return id == CommandId::Exit || id == CommandId::SwitchOperator;
        };
        for (const CommandDef &def : commandTable())
            if (!ownedByTheMainWindow(def.id))
                w.setCommand(def.id, [&ran, c = def.caption](TForm_main *) { ran << c; });
        for (const CommandDef &def : commandTable()) {
            if (ownedByTheMainWindow(def.id))
                continue;
            ui.clear();
            ran.clear();
            // Logged in as 甲 with no rights, only commands with an empty gate may run.
            TestDb::loginAs(QStringLiteral("甲"), {});
            const bool allowedWithout = w.runCommand(def.id);
            // runCommand returns whether the gate passed. Commands with an empty gate must pass
            // and run once; gated ones must not run at all.
            QCOMPARE(allowedWithout, def.gate.isEmpty());
            QCOMPARE(ran.size(), def.gate.isEmpty() ? 1 : 0);
            if (!def.gate.isEmpty()) {
                QCOMPARE(ui.messages.size(), 1);
                QCOMPARE(ui.messages.first().text, QStringLiteral("对不起，您没有操作权限！"));
                QCOMPARE(ui.messages.first().title, QStringLiteral("提示"));
                QCOMPARE(ui.messages.first().icon, platform::Icon::Warning);
                ui.clear();
                // The same operator then gets exactly the command's own right, and nothing more,
                // so that right alone must let it through.
                TestDb::loginAs(QStringLiteral("甲"), {def.gate});
                QVERIFY2(w.runCommand(def.id), qPrintable(def.caption));
                QCOMPARE(ran, QStringList{def.caption});
                QVERIFY(ui.messages.isEmpty());
            }
        }
    }

    // Every visible command opens its window, or is on the one list of commands whose
    // windows are still being built; a command wired since comes off that list.
    void everyVisibleCommandIsWiredOrStillToCome()
    {
        TestDb db;
        TForm_main w;
        wireCommands(w);
        const QVector<CommandId> &waiting = commandsStillToCome();
        for (const CommandDef &def : commandTable()) {
            // A command on the waiting list must not be wired. Once it is wired, this check fails
            // until the command comes off the list.
            if (waiting.contains(def.id))
                QVERIFY2(!w.isWired(def.id), qPrintable(def.caption + QStringLiteral(" is wired: take it off the list")));
            else if (def.visible)
                QVERIFY2(w.isWired(def.id), qPrintable(def.caption + QStringLiteral(" opens nothing")));
        }
    }

    void menuHoldsEveryItemInOrderWithHiddenOnesHidden()
    {
        TestDb db;
        TForm_main w;
        QStringList hidden;
        for (const CommandDef &def : commandTable()) {
            QAction *a = w.commandAction(def.id);
            QVERIFY2(a, qPrintable(def.caption));
            if (!a->isVisible())
                hidden << def.caption;
        }
        // The hidden items are compared in table order, and so are the menu headings below.
        QCOMPARE(hidden, (QStringList{"数据初始化", "网络路径管理", "按月份统计会员情况", "关于系统"}));
        QCOMPARE(menuCaptions(), (QStringList{"【系统维护】", "【基本资料】", "【日常业务】", "【统计分析】", "【短信平台】", "【帮助】"}));
    }

    void toolbarButtonsRunTheirMenuCommands()
    {
        ScriptedUi ui;
        TestDb db;
        TForm_main w;
        QStringList ran;
        // The recorded captions follow the order of toolButtons(). The comparison below checks
        // each button's command and the order of the buttons together.
        for (const ToolButtonDef &b : toolButtons())
            if (b.command != CommandId::Exit)
                w.setCommand(b.command, [&ran, c = commandDef(b.command).caption](TForm_main *) { ran << c; });
        for (const ToolButtonDef &b : toolButtons()) {
            QToolButton *button = w.toolButton(b.caption);
            QVERIFY(button);
            if (b.command != CommandId::Exit)
                button->click();
        }
        QCOMPARE(ran, (QStringList{"服务项目设置", "会员资料明细表", "会员投诉明细表", "会员服务明细表", "按区域统计会员情况", "提醒功能"}));
        // The 统计功能 button's tooltip differs from its caption.
        QCOMPARE(w.toolButton(QStringLiteral("统计功能"))->toolTip(), QStringLiteral("按采购和销售统计明细"));
    }

    void wiredCommandsOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("caption");
        // Each row holds the command's caption, the class name the scripted UI records for the
        // opened window, and that window's title.
        QTest::newRow("code tree, toolbar's service items") << "服务项目设置" << "refdata::TfrmTreeEditBase" << "服务项目";
        QTest::newRow("code tree, zones") << "区域设置" << "refdata::TfrmTreeEditBase" << "区域名称";
        QTest::newRow("code tree, tonnage") << "吨位设置" << "refdata::TfrmTreeEditBase" << "吨位";
        QTest::newRow("staff") << "公司员工资料" << "refdata::TForm_staff" << "公司员工设置";
        QTest::newRow("partners") << "合作单位设置" << "refdata::TForm_hzdw" << "合作单位设置";
        QTest::newRow("insurers") << "保险公司设置" << "refdata::TForm_bxgs" << "保险公司设置";
        QTest::newRow("operators") << "操作员及权限设置" << "operators::TForm_qxb" << "操作员设置";
        QTest::newRow("password") << "修改操作员口令" << "operators::TForm_password" << "修改当前操作员口令";
        QTest::newRow("company information") << "使用单位信息" << "admin::TForm_gsxx_edit" << "公司信息编辑";
        QTest::newRow("backup") << "数据备份" << "admin::TForm_backup" << "系统备份管理";
        QTest::newRow("restore") << "数据恢复" << "admin::TForm_restore" << "系统恢复管理";
        QTest::newRow("initialisation") << "数据初始化" << "admin::TForm_initialize" << "数据初始化";
        QTest::newRow("about") << "关于系统" << "admin::TForm_about" << "关于本系统";
        QTest::newRow("sms gateway") << "短信平台" << "sms::TForm_xq_message" << "短信平台";
        QTest::newRow("sms log") << "短信记录" << "sms::TForm_sms_log" << "短信记录";
        QTest::newRow("cash journal") << "现金日记帐" << "cashbook::TForm_xjrjz" << "现金日记账";
        QTest::newRow("reminder lead times") << "提醒功能设置" << "reminders::TForm_txcsb" << "提醒功能初始表";
        QTest::newRow("reminder list") << "提醒功能" << "reminders::TForm_txgn" << "提醒功能清单";
        QTest::newRow("counts by zone, the toolbar's 统计功能") << "按区域统计会员情况" << "stats::TForm_tj_zone" << "按区域统计会员情况";
        QTest::newRow("complaint counts") << "统计客户投诉情况" << "stats::TForm_tj_accuse" << "统计会员投诉情况";
        QTest::newRow("monthly complaints") << "按月份统计投诉情况" << "stats::TForm_tj_accuse_yf" << "按月份统计客户投诉情况";
        QTest::newRow("customer and item") << "统计服务情况(按会员+服务)" << "stats::TForm_tj_serve_guest" << "统计服务情况(按会员+服务)";
    }
    void wiredCommandsOpenTheirWindows()
    {
        QFETCH(QString, command);
        QFETCH(QString, window);
        QFETCH(QString, caption);
        ScriptedUi ui;
        TestDb db;
        TForm_main w;
        wireCommands(w);
        // All rights are granted, so no gate stops a command before its window opens.
        TestDb::loginWithAll();
        QString seen;
        // onNextModal handles only the window the command opens, and records that window's title.
        ui.onNextModal([&seen](QDialog *d) { seen = d->windowTitle(); });
        QVERIFY(w.runCommand(commandWithCaption(command)));
        // If nothing opened, value(0) is an empty string, and the comparison fails showing what
        // was expected.
        QCOMPARE(ui.shown.value(0), window);
        QCOMPARE(seen, caption);
        QVERIFY(ui.messages.isEmpty());
    }

    // From the login to a saved row: the menu command prepares the list query, the window
    // saves through it with the logged-in operator's stamp, and the query is closed after.
    void aStaffMemberAddedFromTheMenuIsStoredWithTheStamp()
    {
        ScriptedUi ui;
        TestDb db;
        data::setLoggedIn(false);
        scriptLogin(ui);
        TForm_main w;
        wireCommands(w);
        w.StartupSequence();
        ui.onModal<refdata::TForm_staff>([](QDialog *d) {
            auto *list = static_cast<refdata::SimpleListWindow *>(d);
            // The window is driven by its buttons' names, in the order add, fill in the name,
            // save, return.
            list->runCommand(QStringLiteral("bitbtn_add"));
            auto *name = qobject_cast<QLineEdit *>(list->entryBox(QStringLiteral("员工姓名")));
            QVERIFY(name);
            name->setText(QStringLiteral("李四"));
            list->runCommand(QStringLiteral("bitbtn_save"));
            list->runCommand(QStringLiteral("bitbtn_return"));
        });
        QVERIFY(w.runCommand(CommandId::Staff));
        QCOMPARE(ui.texts(), QStringList{QStringLiteral("保存完毕！")});
        // After the window returns, q_change must be closed.
        QVERIFY(!db.dm().q_change.isActive());
        // A separate query reads the stored row back, so the check does not rely on what the
        // window's own query still holds.
        QVERIFY(data::TDm1::load(db.dm().q_search, {QStringLiteral("select * from 公司员工")}));
        QCOMPARE(db.dm().q_search.recordCount(), 1);
        QCOMPARE(db.dm().q_search.asString(QStringLiteral("员工姓名")), QStringLiteral("李四"));
        QCOMPARE(db.dm().q_search.asString(QStringLiteral("操作员")), QStringLiteral("系统管理员"));
        // The stored time must equal the scripted UI's clock, so the stamp is taken from that
        // clock.
        QCOMPARE(db.dm().q_search.asDateTime(QStringLiteral("操作日期")), ui.now());
    }

    void switchingAndGivingUpKeepsThePreviousOperator()
    {
        ScriptedUi ui;
        TestDb db;
        TForm_main w;   // a new main window starts with nobody logged in
        TestDb::loginAs(QStringLiteral("原操作员"), {QStringLiteral("系统维护权")});
        // A password is set beforehand. Giving up the switch must keep the whole operator record,
        // password included.
        data::CurrentOperator().OperatorPassword = QStringLiteral("OLD");
        ui.onModal<operators::TForm_Enter>([](QDialog *d) { static_cast<operators::TForm_Enter *>(d)->bitbtn_cancelClick(); });
        w.runCommand(CommandId::SwitchOperator);
        QVERIFY(!w.programEnded());
        QCOMPARE(data::CurrentOperator().OperatorName, QStringLiteral("原操作员"));
        QCOMPARE(data::CurrentOperator().OperatorPassword, QStringLiteral("OLD"));
        QCOMPARE(w.statusPanel(0)->text(), QStringLiteral("操作员：原操作员"));
        // A second switch that completes replaces the operator shown in the status panel and
        // leaves q_qxb closed.
        scriptLogin(ui);
        w.runCommand(CommandId::SwitchOperator);
        QCOMPARE(w.statusPanel(0)->text(), QStringLiteral("操作员：系统管理员"));
        QVERIFY(!db.dm().q_qxb.isActive());
    }

    // The search box is for the operators who may open the customer lists, from a login on;
    // Ctrl+F reaches it from the window's other controls.
    void theSearchBoxFollowsTheOperatorAndCtrlFReachesIt()
    {
        ScriptedUi ui;
        TestDb db;
        TForm_main w;
        QVERIFY(!w.search()->isEnabled());
        // An operator holding only 系统维护权 leaves the search box disabled after switching.
        TestDb::loginAs(QStringLiteral("只管系统"), {QStringLiteral("系统维护权")});
        scriptLogin(ui, QStringLiteral("只管系统"));
        w.runCommand(CommandId::SwitchOperator);
        QVERIFY(!w.search()->isEnabled());
        scriptLogin(ui);
        w.runCommand(CommandId::SwitchOperator);
        QVERIFY(w.search()->isEnabled());
        w.show();
        // The window must be active for the Ctrl+F shortcut to reach it.
        QApplication::setActiveWindow(&w);
        QToolButton *other = w.toolButton(app::toolButtons().first().caption);
        // The tool button takes focus so the shortcut starts from a control other than the search
        // box.
        other->setFocusPolicy(Qt::StrongFocus);
        other->setFocus();
        QTest::keyClick(other, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(w.search()->edit_search->hasFocus());
    }

    void bannerLeavesLeftAndReentersRight()
    {
        Banner b;
        b.resize(300, 50);
        b.setText(QStringLiteral("好人一生平安"));
        const int width = b.label()->width();
        QVERIFY(width > 0);
        // The label is moved so that only one pixel of it still shows at the left edge. The next
        // step takes it fully out, and it reenters at the banner's width of 300. The step after
        // that moves it one pixel left, to 299.
        b.label()->move(-width + 1, 0);
        b.step();
        QCOMPARE(b.label()->x(), 300);
        b.step();
        QCOMPARE(b.label()->x(), 299);
        QVERIFY(b.timer()->isActive());
        b.setText(QString());   // an empty banner keeps moving without trouble
        b.step();
        QVERIFY(b.timer()->isActive());
    }

    void systemPictureReplacesTheBuiltInOne()
    {
        QTemporaryDir dir;
        // A 40 by 30 picture is saved as system.jpg. Reading that size back afterwards shows that
        // this file replaced the built-in picture.
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(dir.path() + QStringLiteral("/system.jpg"), "JPG"));
        PictureArea area;
        QVERIFY(area.isBuiltIn());
        // A missing file is refused, and the built-in picture stays in place.
        QVERIFY(!area.loadFile(dir.path() + QStringLiteral("/missing.jpg")));
        QVERIFY(area.isBuiltIn());
        QVERIFY(area.loadFile(dir.path() + QStringLiteral("/system.jpg")));
        QCOMPARE(area.picture().size(), QSize(40, 30));
    }
};

ROTAF_TEST_MAIN(TestMainForm)
#include "test_mainform.moc"
