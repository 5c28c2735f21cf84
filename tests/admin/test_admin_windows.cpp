// The maintenance windows driven as the operator would: company information, backup,
// restore and initialisation, headless through the scripted platform.

#include "test_main.h"

#include "admin/about.h"
#include "admin/backup.h"
#include "admin/gsxx_edit.h"
#include "admin/initialize.h"
#include "admin/restore.h"
#include "admin/auto_backup.h"
#include "admin/auto_copy_list.h"
#include "admin_fixtures.h"
#include "data/session.h"
#include "platform/input_method.h"
#include "scripted_ui.h"
#include "test_db.h"
#include "typing.h"

#include <QCheckBox>
#include "listwin/date_box.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace fixtures;

namespace {

// Reads one field of 公司信息 straight from the file through valueIn's own read-only connection, so it
// sees what is committed on disk, not what the program's datasets hold. The field is put in double
// quotes as an identifier, and an empty table gives an empty string.
QString storedValue(TestDb &db, const QString &field)
{
    return valueIn(db.path(), QStringLiteral("select \"%1\" from 公司信息").arg(field));
}

QString storedTitle(TestDb &db) { return storedValue(db, QStringLiteral("系统标题")); }

// Unlike storedValue, this counts rows through the program's q_change dataset and closes it again,
// so later loads start from a closed dataset. The load result is checked with expectOk.
int rowsOf(TestDb &db, const QString &table)
{
    data::Dataset &q = db.dm().q_change;
    expectOk(data::TDm1::load(q, {QStringLiteral("select count(*) as n from ") + table}), q);
    const int n = int(q.asInteger(QStringLiteral("n")));
    q.close();
    return n;
}

} // namespace

class TestAdminWindows : public QObject {
    Q_OBJECT
private slots:
    void companySaveChecks_data();
    void companySaveChecks();
    void companyDateTakesEffectAtOnce();
    void companyKeyboardAndInputMethods();
    void aboutCloses();

    void backupWindow_data();
    void backupWindow();

    void restoreWindow_data();
    void restoreWindow();
    void restoreFromAnAutomaticCopy_data();
    void restoreFromAnAutomaticCopy();

    void initialize_data();
    void initialize();
};

// The rows show the order of the checks: the company name is checked before the title, and text
// made of spaces counts as empty. So the row with a company of spaces and an empty title gets only
// the company message, with focus on 公司名称.
void TestAdminWindows::companySaveChecks_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focusOn");   // empty when the row is saved
    QTest::newRow("title of spaces") << QStringLiteral("城东汽车俱乐部") << QStringLiteral("   ")
                                     << QStringLiteral("系统标题不能为空,请重新输入!") << QStringLiteral("系统标题");
    QTest::newRow("empty company") << QString() << QStringLiteral("新标题")
                                   << QStringLiteral("公司名称不能为空,请重新输入!") << QStringLiteral("公司名称");
    QTest::newRow("company of spaces, title empty") << QStringLiteral("  ") << QString()
                                   << QStringLiteral("公司名称不能为空,请重新输入!") << QStringLiteral("公司名称");
    QTest::newRow("both given") << QStringLiteral("城东汽车俱乐部") << QStringLiteral("新标题")
                                << QStringLiteral("已经保存！") << QString();
}

// Runs one save through the window with 动态文字 set to 欢迎光临. Exactly one message appears, titled 提示
// with a warning icon, both for a refusal and for 已经保存！. The banner callback starts as unset and
// must end with what is stored: the typed text when saved, the earlier stored text when refused. A
// refusal also leaves 系统标题 unchanged in the file.
void TestAdminWindows::companySaveChecks()
{
    QFETCH(QString, company);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(QString, focusOn);
    TestDb db;
    QVERIFY(db.ok());
    platform::ScriptedUi ui;
    const QString titleBefore = storedTitle(db);
    const QString bannerBefore = storedValue(db, QStringLiteral("动态文字"));
    QString focused;
    ui.onModal<admin::TForm_gsxx_edit>([&](QDialog *d) {
        auto *form = static_cast<admin::TForm_gsxx_edit *>(d);
        QCOMPARE(form->windowTitle(), QStringLiteral("公司信息编辑"));
        form->box(QStringLiteral("公司名称"))->setText(company);
        form->box(QStringLiteral("系统标题"))->setText(title);
        form->box(QStringLiteral("动态文字"))->setText(QStringLiteral("欢迎光临"));
        form->bitbtn_saveClick();
        // Focus is read right after the save and before return closes the window.
        if (auto *w = form->focusWidget())
            focused = w->objectName();
        form->bitbtn_returnClick();
    });
    QString banner = QStringLiteral("unset");
    admin::runCompanyInfo(nullptr, [&](const QString &text) { banner = text; });

    QCOMPARE(ui.texts(), QStringList{message});
    QCOMPARE(ui.messages.constFirst().title, QStringLiteral("提示"));
    QCOMPARE(ui.messages.constFirst().icon, platform::Icon::Warning);
    // q_gsxx must be closed once the window is gone.
    QVERIFY(!db.dm().q_gsxx.isActive());
    if (focusOn.isEmpty()) {
        QCOMPARE(storedTitle(db), title);
        QCOMPARE(banner, QStringLiteral("欢迎光临"));
    } else {
        QCOMPARE(focused, focusOn);
        QCOMPARE(storedTitle(db), titleBefore);
        QCOMPARE(banner, bannerBefore);   // the banner shows what is stored, not what was typed
    }
}

// The accounting date is set to 2026-01-01 first, so the new date can only come from the save.
// AccountingDate must read 2027-03-15 inside the window right after saving, and the file must
// store 2027-03-15 00:00:00. DBCheckBox1 is flipped, and the stored 自动提醒 must flip with it: from 1
// to 0, or from anything else to 1.
void TestAdminWindows::companyDateTakesEffectAtOnce()
{
    TestDb db;
    QVERIFY(db.ok());
    platform::ScriptedUi ui;
    data::setAccountingDate(QDate(2026, 1, 1));
    const QDate chosen(2027, 3, 15);
    ui.onModal<admin::TForm_gsxx_edit>([&](QDialog *d) {
        auto *form = static_cast<admin::TForm_gsxx_edit *>(d);
        // Typed over the date shown, as a clerk does (before, the year of the old date stayed).
        form->DBDateEdit1->setFocus();
        retype(form->DBDateEdit1, QStringLiteral("2027-3-15"));
        form->DBCheckBox1->setChecked(!form->DBCheckBox1->isChecked());
        form->bitbtn_saveClick();
        QCOMPARE(data::AccountingDate(), chosen);
    });
    // This is read before runCompanyInfo runs the handler above, so it is the value the checkbox
    // starts from.
    const QString remindBefore = storedValue(db, QStringLiteral("自动提醒"));
    admin::runCompanyInfo(nullptr, {});
    QCOMPARE(ui.texts(), QStringList{QStringLiteral("已经保存！")});
    QCOMPARE(data::AccountingDate(), chosen);
    QCOMPARE(storedValue(db, QStringLiteral("核算时间")), QStringLiteral("2027-03-15 00:00:00"));
    QCOMPARE(storedValue(db, QStringLiteral("自动提醒")), remindBefore == QLatin1String("1") ? QStringLiteral("0")
                                                                                             : QStringLiteral("1"));
}

// The operator's input method 拼音 goes to the text boxes only; the boxes for phone, post code,
// account and web name get none. Return moves focus along the listed order from 公司名称 to 动态文字,
// Enter in 网页名称 also lands in 动态文字, and no message appears on the way. Return on DBCheckBox2 saves
// once, and Return in 动态文字 saves again, giving two messages.
void TestAdminWindows::companyKeyboardAndInputMethods()
{
    TestDb db;
    QVERIFY(db.ok());
    platform::ScriptedUi ui;
    data::CurrentOperator().OperatorIme = QStringLiteral("拼音");
    ui.onModal<admin::TForm_gsxx_edit>([&](QDialog *d) {
        auto *form = static_cast<admin::TForm_gsxx_edit *>(d);
        const auto box = [form](const char *field) { return form->box(QString::fromUtf8(field)); };
        for (const char *f : {"公司地址", "公司名称", "联系人", "开户银行", "系统标题", "动态文字"})
            QCOMPARE(platform::inputMethodOf(box(f)), QStringLiteral("拼音"));
        for (const char *f : {"联系电话", "邮政编码", "银行帐号", "网页名称"})
            QVERIFY2(platform::inputMethodOf(box(f)).isEmpty(), f);

        QCOMPARE(form->focusWidget(), box("公司名称"));
        const char *order[] = {"公司名称", "公司地址", "联系电话", "联系人", "邮政编码",
                               "开户银行", "银行帐号", "系统标题", "动态文字"};
        // Because i + 1 must stay in range, the last box in the list gets no Return in this loop.
        for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
            QTest::keyClick(box(order[i]), Qt::Key_Return);
            QVERIFY2(form->focusWidget() == box(order[i + 1]), order[i]);
        }
        QTest::keyClick(box("网页名称"), Qt::Key_Enter);
        QCOMPARE(form->focusWidget(), box("动态文字"));
        QVERIFY(ui.messages.isEmpty());
        QTest::keyClick(form->DBCheckBox2, Qt::Key_Return);
        QCOMPARE(ui.texts(), QStringList{QStringLiteral("已经保存！")});
        QTest::keyClick(box("动态文字"), Qt::Key_Return);
        QCOMPARE(ui.texts().size(), 2);
    });
    admin::runCompanyInfo(nullptr, {});
    // The scripted platform records exactly one shown window, this dialog's class.
    QCOMPARE(ui.shown, QStringList{QStringLiteral("admin::TForm_gsxx_edit")});
}

// The dialog is built directly and shown through the platform. The handler checks its title and
// image, and the return button must hide it.
void TestAdminWindows::aboutCloses()
{
    platform::ScriptedUi ui;
    admin::TForm_about about;
    ui.onModal<admin::TForm_about>([](QDialog *d) {
        auto *form = static_cast<admin::TForm_about *>(d);
        QCOMPARE(form->windowTitle(), QStringLiteral("关于本系统"));
        QVERIFY(!form->Image1->pixmap().isNull());
        form->bitbtn_return->click();
        QVERIFY(!form->isVisible());
    });
    platform::ui().showModal(&about);
}

// A destination with {dir} or {db} is resolved in the test. written says whether a valid copy must
// be found there, and message is the start of the only message. An empty box still reports 备份完毕！
// yet writes nothing. For the /proc path, only the prefix 备份没有完成： is compared.
void TestAdminWindows::backupWindow_data()
{
    QTest::addColumn<QString>("destination");   // {dir}: a folder of its own, {db}: the database
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("message");
    QTest::newRow("over an existing file") << QStringLiteral("{dir}/old.db") << true << QStringLiteral("备份完毕！");
    QTest::newRow("empty box") << QString() << false << QStringLiteral("备份完毕！");
    QTest::newRow("the database itself") << QStringLiteral("{db}") << false
                                         << QStringLiteral("备份没有完成：目的文件就是当前的数据库文件");
    QTest::newRow("unwritable folder") << QStringLiteral("/proc/rotaf-backup.db") << false
                                       << QStringLiteral("备份没有完成：");
}

void TestAdminWindows::backupWindow()
{
    QFETCH(QString, destination);
    QFETCH(bool, written);
    QFETCH(QString, message);
    TestDb db;
    QVERIFY(db.ok());
    db.exec(insertRegion(QStringLiteral("东区")));
    QTemporaryDir out;
    // Both placeholders are replaced in one chain; each row uses at most one of them.
    destination.replace(QStringLiteral("{dir}"), out.path()).replace(QStringLiteral("{db}"), db.path());
    // Only the {dir} row gets an older file to overwrite. It is made before the listings below, so
    // out's listing stays the same once the backup replaces it.
    if (destination.startsWith(out.path())) {
        QFile old(destination);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older backup");
    }
    const QByteArray databaseBefore = fileHash(db.path());
    const QStringList dbFolderBefore = entriesOf(db.dir());
    const QStringList outBefore = entriesOf(out.path());

    platform::ScriptedUi ui;
    // The file dialog's answer is queued before the window opens; SpeedButton1 then takes it and
    // fills the read-only Edit1.
    if (!destination.isEmpty())
        ui.chooseFile(destination);
    ui.onModal<admin::TForm_backup>([&](QDialog *d) {
        auto *form = static_cast<admin::TForm_backup *>(d);
        QCOMPARE(form->windowTitle(), QStringLiteral("系统备份管理"));
        QVERIFY(form->Edit1->isReadOnly());
        if (!destination.isEmpty()) {
            form->SpeedButton1->click();
            QCOMPARE(form->Edit1->text(), destination);
        }
        form->bitbtn_backup->click();
        QVERIFY(!form->isVisible());
    });
    admin::runBackup(nullptr);

    // In every row there is exactly one message, with a warning icon. The database file, its
    // folder and out keep their bytes and names, and the connection stays open.
    QCOMPARE(ui.messages.size(), 1);
    QVERIFY2(ui.lastText().startsWith(message), qPrintable(ui.lastText()));
    QCOMPARE(ui.messages.constFirst().icon, platform::Icon::Warning);
    if (!destination.isEmpty()) {
        QCOMPARE(ui.fileRequests.size(), 1);
        QCOMPARE(ui.fileRequests.constFirst().title, QStringLiteral("备份数据库文件"));
        QCOMPARE(ui.fileRequests.constFirst().defaultSuffix, QStringLiteral("db"));
    }
    QCOMPARE(fileHash(db.path()), databaseBefore);
    QCOMPARE(entriesOf(db.dir()), dbFolderBefore);
    QCOMPARE(entriesOf(out.path()), outBefore);
    if (written) {
        QVERIFY(data::checkDatabaseFile(destination, true).ok());
        QCOMPARE(regionsIn(destination), QStringList{QStringLiteral("东区")});
    }
    QVERIFY(db.dm().ADO_system.isOpen());
}

// Every row except no file chosen asks the question. Refusing a text file, a damaged copy or
// another program's database happens only after Yes, and only the good backup replaces the
// database.
void TestAdminWindows::restoreWindow_data()
{
    QTest::addColumn<QString>("source");    // which file the operator picks; empty: none
    QTest::addColumn<int>("answer");        // -1: no question expected, 0: No, 1: Yes
    QTest::addColumn<QString>("message");   // the last message; empty: none
    QTest::addColumn<bool>("replaced");
    QTest::newRow("answered No") << QStringLiteral("good") << 0 << QString() << false;
    QTest::newRow("no file chosen") << QString() << -1 << QStringLiteral("没有选择要恢复的数据库文件，未恢复！") << false;
    QTest::newRow("text file") << QStringLiteral("text") << 1 << QStringLiteral("所选文件不是本系统的数据库，未恢复！")
                               << false;
    QTest::newRow("damaged copy") << QStringLiteral("damaged") << 1 << QStringLiteral("所选数据库文件已损坏，未恢复！")
                                  << false;
    QTest::newRow("another program's database")
        << QStringLiteral("foreign") << 1 << QStringLiteral("所选文件不是本系统的数据库，未恢复！") << false;
    QTest::newRow("good backup") << QStringLiteral("good") << 1 << QStringLiteral("恢复完毕！") << true;
}

// connectedDuring starts true and is set inside the window. This proves the connection is closed
// while the restore window is shown and open again after runRestore. The window stays visible
// unless the file was replaced. When no message is expected, the last text is the question itself,
// as in the No row.
void TestAdminWindows::restoreWindow()
{
    QFETCH(QString, source);
    QFETCH(int, answer);
    QFETCH(QString, message);
    QFETCH(bool, replaced);
    TestDb db;
    QVERIFY(db.ok());
    db.exec(insertRegion(QStringLiteral("现在")));
    QTemporaryDir elsewhere;
    QString path;
    // Each source keyword maps to one fixture in its own folder; an empty source leaves path
    // empty, so no file is chosen.
    if (source == QLatin1String("good"))
        path = goodCopy(elsewhere.path(), QStringLiteral("备份"));
    else if (source == QLatin1String("text"))
        path = textFile(elsewhere.path());
    else if (source == QLatin1String("damaged"))
        path = damagedCopy(elsewhere.path());
    else if (source == QLatin1String("foreign"))
        path = foreignDatabase(elsewhere.path());
    // Confirms that the check itself classes the damaged fixture as Damaged, so that row exercises
    // the damaged refusal and not another one.
    if (source == QLatin1String("damaged"))
        QCOMPARE(data::checkDatabaseFile(path, true).failure, data::OpenFailure::Damaged);
    const QByteArray before = fileHash(db.path());
    const QStringList folderBefore = entriesOf(db.dir());

    platform::ScriptedUi ui;
    if (!path.isEmpty())
        ui.chooseFile(path);
    if (answer >= 0)
        ui.answer(answer == 1);
    bool connectedDuring = true;
    ui.onModal<admin::TForm_restore>([&](QDialog *d) {
        auto *form = static_cast<admin::TForm_restore *>(d);
        QCOMPARE(form->windowTitle(), QStringLiteral("系统恢复管理"));
        connectedDuring = db.dm().ADO_system.isOpen();
        if (!path.isEmpty())
            form->SpeedButton1->click();
        form->bitbtn_restore->click();
        QCOMPARE(form->isVisible(), !replaced);
    });
    admin::runRestore(nullptr);

    QVERIFY(!connectedDuring);
    QVERIFY(db.dm().ADO_system.isOpen());
    if (!path.isEmpty())
        QCOMPARE(ui.fileRequests.constFirst().title, QStringLiteral("恢复数据库文件"));
    QCOMPARE(ui.questions, answer >= 0 ? QStringList{QStringLiteral("确实要恢复数据库吗? ")} : QStringList());
    QCOMPARE(ui.lastText(), message.isEmpty() ? ui.questions.value(0) : message);
    // Besides the file itself, the program's own q_change must read the restored region, showing
    // that the reopened connection sees the new content.
    if (replaced) {
        QCOMPARE(regionsIn(db.path()), QStringList{QStringLiteral("备份")});
        data::Dataset &q = db.dm().q_change;
        QVERIFY(data::TDm1::load(q, {QStringLiteral("select 区域名称 from 会员区域")}));
        QCOMPARE(q.asString(QStringLiteral("区域名称")), QStringLiteral("备份"));
        q.close();
    } else {
        // A refused or cancelled restore leaves the database bytes and its folder listing as they
        // were, so no safety copy or temporary file remains there.
        QCOMPARE(fileHash(db.path()), before);
        QCOMPARE(entriesOf(db.dir()), folderBefore);
    }
}

void TestAdminWindows::restoreFromAnAutomaticCopy_data()
{
    QTest::addColumn<bool>("compress");
    QTest::addColumn<bool>("spoilt");       // the chosen copy's bytes overwritten after it was made
    QTest::addColumn<QString>("message");
    QTest::newRow("plain") << false << false << QStringLiteral("恢复完毕！");
    QTest::newRow("compressed") << true << false << QStringLiteral("恢复完毕！");
    QTest::newRow("compressed, spoilt since") << true << true << QStringLiteral("所选数据库文件已损坏，未恢复！");
}

// Two automatic copies are made at fixed times: 2026-05-31 08:00 holding 早上, and 2026-06-01 18:00
// holding 早上 and 晚上; then the live table is emptied. For spoilt, 32 bytes in the middle of the
// evening copy are overwritten afterwards. The list shows the newest first, and picking row 0 puts
// the evening copy's path in Edit1. A good restore brings back both regions; a spoilt one is
// refused and the table stays empty.
void TestAdminWindows::restoreFromAnAutomaticCopy()
{
    QFETCH(bool, compress);
    QFETCH(bool, spoilt);
    QFETCH(QString, message);
    TestDb db;
    QVERIFY(db.ok());
    QTemporaryDir folder;
    admin::AutoBackupSettings settings;
    settings.folder = folder.path();
    settings.compress = compress;
    db.exec(insertRegion(QStringLiteral("早上")));
    QVERIFY(admin::makeAutoCopy(db.path(), settings, QDateTime(QDate(2026, 5, 31), QTime(8, 0))).ok);
    db.exec(insertRegion(QStringLiteral("晚上")));
    const admin::CopyOutcome evening = admin::makeAutoCopy(db.path(), settings, QDateTime(QDate(2026, 6, 1), QTime(18, 0)));
    QVERIFY(evening.ok);
    db.exec(QStringLiteral("DELETE FROM 会员区域"));
    if (spoilt) {
        QFile f(evening.path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek(f.size() / 2);
        f.write(QByteArray(32, char(0x33)));
    }

    platform::ScriptedUi ui;
    ui.answer(true);
    QStringList rows;
    ui.onModal<admin::TForm_restore>([&](QDialog *d) {
        auto *form = static_cast<admin::TForm_restore *>(d);
        // Columns 0, 1 and 3 of each row are joined with spaces, for example 2026-06-01 18:00:00
        // 是.
        form->showCopiesOf(folder.path());
        for (int r = 0; r < form->autoCopies->rowCount(); ++r)
            rows << form->autoCopies->item(r, 0)->text() + QLatin1Char(' ') + form->autoCopies->item(r, 1)->text() + QLatin1Char(' ')
                        + form->autoCopies->item(r, 3)->text();
        form->autoCopies->setCurrentCell(0, 0);      // the newest
        QCOMPARE(form->Edit1->text(), evening.path);
        form->bitbtn_restore->click();
        // A refused restore leaves the window open, so it is closed here by hand.
        if (form->isVisible())
            form->bitbtn_returnClick();
    });
    admin::runRestore(nullptr);

    QCOMPARE(rows, (QStringList{QStringLiteral("2026-06-01 18:00:00 是"), QStringLiteral("2026-05-31 08:00:00 是")}));
    QCOMPARE(ui.lastText(), message);
    QVERIFY(db.dm().ADO_system.isOpen());
    QCOMPARE(regionsIn(db.path()), spoilt ? QStringList() : (QStringList{QStringLiteral("早上"), QStringLiteral("晚上")}));
    // Nothing unpacked is left beside the database.
    for (const QString &name : entriesOf(db.dir()))
        QVERIFY2(!name.endsWith(QStringLiteral(".part")), qPrintable(name));
}

void TestAdminWindows::initialize_data()
{
    QTest::addColumn<QList<int>>("ticked");         // box numbers; 8 entries press 全选
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("refusingTable");     // a table whose delete fails
    QTest::addColumn<QList<int>>("emptied");
    QTest::addColumn<bool>("done");
    const QList<int> all{0, 1, 2, 3, 4, 5, 6, 7};
    QTest::newRow("nothing ticked, Yes") << QList<int>{} << true << QString() << QList<int>{} << true;
    QTest::newRow("some ticked, No") << QList<int>{1, 5} << false << QString() << QList<int>{} << false;
    QTest::newRow("some ticked, Yes") << QList<int>{1, 5} << true << QString() << QList<int>{1, 5} << true;
    QTest::newRow("all, Yes") << all << true << QString() << all << true;
    // A trigger makes deleting from 会员区域 abort. The expected result keeps boxes 0 to 3 emptied and
    // boxes 4 to 7 with their row, with no 初始化完毕！ and exactly one error.
    QTest::newRow("failing delete stops the run")
        << all << true << QStringLiteral("会员区域") << QList<int>{0, 1, 2, 3} << false;
}

// Every listed table gets one row of default values, so an emptied table counts 0 and a kept one
// counts 1. 权限表, 公司信息 and 提醒功能初始表 are counted beforehand and must keep their counts.
void TestAdminWindows::initialize()
{
    QFETCH(QList<int>, ticked);
    QFETCH(bool, yes);
    QFETCH(QString, refusingTable);
    QFETCH(QList<int>, emptied);
    QFETCH(bool, done);
    TestDb db;
    QVERIFY(db.ok());
    const QStringList tables = admin::TForm_initialize::tableNames();
    for (const QString &t : tables)
        db.exec(QStringLiteral("INSERT INTO ") + t + QStringLiteral(" DEFAULT VALUES"));
    if (!refusingTable.isEmpty())
        db.exec(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON ") + refusingTable
                + QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'kept by trigger'); END"));
    const QStringList untouched{QStringLiteral("权限表"), QStringLiteral("公司信息"), QStringLiteral("提醒功能初始表")};
    QList<int> untouchedRows;
    for (const QString &t : untouched)
        untouchedRows << rowsOf(db, t);

    platform::ScriptedUi ui;
    ui.answer(yes);
    ui.onModal<admin::TForm_initialize>([&](QDialog *d) {
        auto *form = static_cast<admin::TForm_initialize *>(d);
        QCOMPARE(form->windowTitle(), QStringLiteral("数据初始化"));
        QVERIFY(form->bitbtn_cancel->isDefault());
        QStringList captions;
        for (QCheckBox *box : form->CheckBoxes) {
            captions << box->text();
            QVERIFY(!box->isChecked());
        }
        QCOMPARE(captions, tables);
        // Eight ticked entries press Button_all alone. Otherwise Button_all and then Button_none
        // run first, so Button_none must clear every box before the listed ones are ticked.
        if (ticked.size() == tables.size()) {
            form->Button_all->click();
        } else {
            form->Button_all->click();
            form->Button_none->click();
            for (int i : ticked)
                form->CheckBoxes.at(i)->setChecked(true);
        }
        form->bitbtn_ok->click();
        QVERIFY(!form->isVisible());
    });
    admin::runInitialize(nullptr);

    // The question is asked in every row, even when no box is ticked.
    QCOMPARE(ui.questions, QStringList{QStringLiteral("要初始化选中的数据库吗? ")});
    QCOMPARE(ui.texts().contains(QStringLiteral("初始化完毕！")), done);
    QCOMPARE(ui.errors.size(), refusingTable.isEmpty() ? 0 : 1);
    if (!refusingTable.isEmpty())
        QVERIFY(ui.errors.constFirst().contains(QStringLiteral("kept by trigger")));
    for (int i = 0; i < tables.size(); ++i)
        QVERIFY2(rowsOf(db, tables.at(i)) == (emptied.contains(i) ? 0 : 1), qPrintable(tables.at(i)));
    for (int i = 0; i < untouched.size(); ++i)
        QCOMPARE(rowsOf(db, untouched.at(i)), untouchedRows.at(i));
    // q_search must be closed once the run ends.
    QVERIFY(!db.dm().q_search.isActive());
}

ROTAF_TEST_MAIN(TestAdminWindows)
#include "test_admin_windows.moc"
