// Operator administration: the own password, the permission window, the operator editor and
// the operator list, each over a fresh database with the logged-in operator's row.
#include "test_main.h"

#include "data/password_hash.h"
#include "data/session.h"
#include "operators/password.h"
#include "operators/qxb.h"
#include "operators/qxb_edit.h"
#include "operators/qxb_qxsz.h"
#include "platform/input_method.h"
#include "scripted_ui.h"
#include "test_db.h"
#include "typing.h"
#include "listwin/db_grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <memory>

using platform::Icon;
using platform::ScriptedUi;

namespace {

// The logged-in operator, whose password is "OLD".
const QString kMe = QStringLiteral("张三");
// A second operator stored with an empty password; tests use it to check that only kMe's row
// changes.
const QString kOther = QStringLiteral("李四");

// One operator logged in without any permission, with the password typed at login.
struct Fixture {
    ScriptedUi ui;
    TestDb db;

    // Starts each test with exactly two operators and logs in as kMe with the given flags. The
    // session password is set to "OLD", which the tests' typed "old" is accepted against in the
    // password window. ime becomes the session's input method.
    explicit Fixture(const QStringList &flags = {}, const QString &ime = {})
    {
        db.exec(QStringLiteral("delete from 权限表"));
        addOperator(kMe, QStringLiteral("OLD"));
        addOperator(kOther, QString());
        TestDb::loginAs(kMe, flags);
        data::CurrentOperator().OperatorPassword = QStringLiteral("OLD");
        data::CurrentOperator().OperatorIme = ime;
    }
    void addOperator(const QString &name, const QString &password)
    {
        db.exec(QStringLiteral("insert into 权限表 (姓名, 操作口令) values (?, ?)"), {name, data::hashPassword(password)});
    }
    // Every write to the operator table is refused from now on.
    void refuseWrites()
    {
        for (const char *op : {"update", "insert", "delete"})
            db.exec(QStringLiteral("create trigger refuse_%1 before %1 on 权限表 begin select raise(abort, 'refused'); end")
                        .arg(QLatin1String(op)));
    }
    // Returns the field from the first row with that name, or a null QVariant when there is none.
    // q_search is closed again so the next probe can reload it.
    QVariant stored(const QString &name, const QString &field)
    {
        data::Dataset &probe = db.dm().q_search;
        expectOk(data::TDm1::load(probe, {QStringLiteral("select * from 权限表 where 姓名=?")}, {name}), probe);
        const QVariant v = probe.isEmpty() ? QVariant() : probe.value(field);
        probe.close();
        return v;
    }
    // Reads the first column of the first row as a number, so the SQL is expected to be a count
    // query.
    int count(const QString &sql, const QVariantList &values = {})
    {
        data::Dataset &probe = db.dm().q_search;
        expectOk(data::TDm1::load(probe, {sql}, values), probe);
        const int n = int(probe.valueAt(0, 0).toLongLong());
        probe.close();
        return n;
    }
    // The windows under test act on the current row of q_qxb. Locating kMe makes that the
    // logged-in operator's row, although the list is ordered with 李四 first.
    data::Dataset &openList()
    {
        data::Dataset &q = db.dm().q_qxb;
        expectOk(data::TDm1::load(q, {QStringLiteral("select * from 权限表 "), QStringLiteral("order by 姓名")}), q);
        expectOk(q.locate(QStringLiteral("姓名"), kMe), q);
        return q;
    }
};

// Clears first, then sends key clicks, so per-key handling such as upper-casing and the length
// limit applies.
void typeInto(QLineEdit *box, const QString &text)
{
    box->clear();
    QTest::keyClicks(box, text);
}

} // namespace

class TestOperatorAdmin : public QObject {
    Q_OBJECT

private slots:
    // --- the own password ---

    void changingThePasswordNeedsNoPermission_data()
    {
        // typed is what is entered twice. remembered is the session password after saving.
        // matchingAtLogin must match the stored hash, and notMatching must not. Trace:
        // "abcdefghijkl" has 12 characters, is cut to "ABCDEFGHIJ", and the full upper-case text
        // no longer matches.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QString>("matchingAtLogin");
        QTest::addColumn<QString>("notMatching");
        QTest::newRow("letters in either case") << "new1" << "NEW1" << "new1" << "NEW";
        QTest::newRow("leading and trailing spaces kept") << " ab " << " AB " << " AB " << "AB";
        QTest::newRow("ten characters at most") << "abcdefghijkl" << "ABCDEFGHIJ" << "ABCDEFGHIJ" << "ABCDEFGHIJKL";
    }
    void changingThePasswordNeedsNoPermission()
    {
        QFETCH(QString, typed);
        QFETCH(QString, remembered);
        QFETCH(QString, matchingAtLogin);
        QFETCH(QString, notMatching);
        Fixture f;   // no permission at all
        // The handler runs when runChangePassword shows the dialog modally. It fills all three
        // boxes and saves from inside, and the dialog must close on success.
        f.ui.onModal<operators::TForm_password>([&](QDialog *d) {
            auto *w = static_cast<operators::TForm_password *>(d);
            QCOMPARE(w->label_name->text(), kMe);
            QCOMPARE(w->focusWidget(), w->edit_old);
            typeInto(w->edit_old, QStringLiteral("old"));
            typeInto(w->edit_new, typed);
            typeInto(w->edit_confirm, typed);
            w->bitbtn_saveClick();
            QVERIFY(!w->isVisible());
        });
        operators::runChangePassword(nullptr);
        QCOMPARE(f.ui.messages.size(), 1);
        QCOMPARE(f.ui.lastText(), QStringLiteral("已经成功的修改了操作口令,请牢记!"));
        QCOMPARE(f.ui.messages.last().icon, Icon::Information);
        QCOMPARE(data::CurrentOperator().OperatorPassword, remembered);
        const QString hash = f.stored(kMe, QStringLiteral("操作口令")).toString();
        QVERIFY(data::passwordMatches(hash, matchingAtLogin));
        QVERIFY(!data::passwordMatches(hash, notMatching));
        // The save must not leave q_qxb open behind the dialog.
        QVERIFY(!f.db.dm().q_qxb.isActive());
        // Only the logged-in operator's row was touched.
        QVERIFY(data::passwordMatches(f.stored(kOther, QStringLiteral("操作口令")).toString(), QString()));
    }

    // Return moves from old to new to confirm, and Return in confirm saves. The remembered
    // password comes out upper-cased, as "XY".
    void enterLeadsOldNewConfirmThenSaves()
    {
        Fixture f;
        f.ui.onModal<operators::TForm_password>([](QDialog *d) {
            auto *w = static_cast<operators::TForm_password *>(d);
            QTest::keyClicks(w->edit_old, QStringLiteral("old"));
            QCOMPARE(w->edit_old->displayText(), QStringLiteral("***"));
            QTest::keyClick(w->edit_old, Qt::Key_Return);
            QCOMPARE(w->focusWidget(), w->edit_new);
            QTest::keyClicks(w->edit_new, QStringLiteral("xy"));
            QTest::keyClick(w->edit_new, Qt::Key_Return);
            QCOMPARE(w->focusWidget(), w->edit_confirm);
            QTest::keyClicks(w->edit_confirm, QStringLiteral("xy"));
            QTest::keyClick(w->edit_confirm, Qt::Key_Return);
        });
        operators::runChangePassword(nullptr);
        QCOMPARE(data::CurrentOperator().OperatorPassword, QStringLiteral("XY"));
    }

    // The checks run in a fixed order: old password first, then new against confirm, then an empty
    // new one. Only the first failure is reported. Spaces alone count as empty, and focus goes to
    // the box at fault.
    void refusalsInTheirOrder_data()
    {
        QTest::addColumn<QString>("oldText");
        QTest::addColumn<QString>("newText");
        QTest::addColumn<QString>("confirmText");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const QString wrongOld = QStringLiteral("旧操作口令不正确,请重新输入!");
        const QString differ = QStringLiteral("两次输入的操作口令不一致,请重新输入!");
        const QString none = QStringLiteral("没有输入新操作口令,请重新输入!");
        QTest::newRow("wrong old password") << "olx" << "a" << "a" << wrongOld << "edit_old";
        QTest::newRow("wrong old before differing new") << "" << "a" << "b" << wrongOld << "edit_old";
        QTest::newRow("new and confirm differ") << "old" << "a" << "b" << differ << "edit_new";
        QTest::newRow("differ before empty") << "old" << "" << "a" << differ << "edit_new";
        QTest::newRow("spaces only") << "old" << "   " << "   " << none << "edit_new";
        QTest::newRow("nothing typed") << "old" << "" << "" << none << "edit_new";
    }
    void refusalsInTheirOrder()
    {
        QFETCH(QString, oldText);
        QFETCH(QString, newText);
        QFETCH(QString, confirmText);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Fixture f;
        f.ui.onModal<operators::TForm_password>([&](QDialog *d) {
            auto *w = static_cast<operators::TForm_password *>(d);
            typeInto(w->edit_old, oldText);
            typeInto(w->edit_new, newText);
            typeInto(w->edit_confirm, confirmText);
            // Focus is put on confirm before saving, so the focus check shows that the refusal
            // moved it.
            w->edit_confirm->setFocus();
            w->bitbtn_saveClick();
            QVERIFY(w->isVisible());
            QCOMPARE(w->focusWidget()->objectName(), focus);
        });
        operators::runChangePassword(nullptr);
        QCOMPARE(f.ui.texts(), QStringList{message});
        QCOMPARE(f.ui.messages.last().title, QStringLiteral("提示"));
        QCOMPARE(f.ui.messages.last().icon, Icon::Warning);
        // A refusal changes neither the session password nor the stored hash.
        QCOMPARE(data::CurrentOperator().OperatorPassword, QStringLiteral("OLD"));
        QVERIFY(data::passwordMatches(f.stored(kMe, QStringLiteral("操作口令")).toString(), QStringLiteral("OLD")));
    }

    // With writes refused, the save reports one error rather than a message. The dialog stays
    // open, q_qxb is not left editing, and both the session and stored passwords remain "OLD".
    void aFailingWriteKeepsTheOldPassword()
    {
        Fixture f;
        f.refuseWrites();
        f.ui.onModal<operators::TForm_password>([](QDialog *d) {
            auto *w = static_cast<operators::TForm_password *>(d);
            typeInto(w->edit_old, QStringLiteral("old"));
            typeInto(w->edit_new, QStringLiteral("new"));
            typeInto(w->edit_confirm, QStringLiteral("new"));
            w->bitbtn_saveClick();
            QVERIFY(w->isVisible());
            QVERIFY(!data::Dm1()->q_qxb.isEditing());
        });
        operators::runChangePassword(nullptr);
        QVERIFY(f.ui.messages.isEmpty());
        QCOMPARE(f.ui.errors.size(), 1);
        QCOMPARE(data::CurrentOperator().OperatorPassword, QStringLiteral("OLD"));
        QVERIFY(data::passwordMatches(f.stored(kMe, QStringLiteral("操作口令")).toString(), QStringLiteral("OLD")));
    }

    // Reads every file whose name starts with rotaf.db, so side files of the database are
    // included. It searches them for the new password in upper and lower case, as UTF-8 and as
    // two-byte UTF-16 in native byte order.
    void noPlainPasswordInTheDatabaseFile()
    {
        const QString secret = QStringLiteral("QZ7SECRET");
        {
            Fixture f;
            f.ui.onModal<operators::TForm_password>([&](QDialog *d) {
                auto *w = static_cast<operators::TForm_password *>(d);
                typeInto(w->edit_old, QStringLiteral("old"));
                typeInto(w->edit_new, secret);
                typeInto(w->edit_confirm, secret);
                w->bitbtn_saveClick();
            });
            operators::runChangePassword(nullptr);
            QCOMPARE(data::CurrentOperator().OperatorPassword, secret);
            QByteArray bytes;
            QDirIterator files(f.db.dir(), {QStringLiteral("rotaf.db*")}, QDir::Files);
            while (files.hasNext()) {
                QFile file(files.next());
                QVERIFY(file.open(QIODevice::ReadOnly));
                bytes += file.readAll();
            }
            QVERIFY(!bytes.isEmpty());
            for (const QString &form : {secret, secret.toLower()}) {
                QVERIFY(!bytes.contains(form.toUtf8()));
                QVERIFY(!bytes.contains(QByteArray(reinterpret_cast<const char *>(form.utf16()), form.size() * 2)));
            }
        }
    }

    // --- the permission window ---

    void everyFlagHasOneBoxAndTheWindowOpensOnDailyWork()
    {
        // Showing the permission window puts q_qxb into Edit on kMe's row and opens the 日常业务 tab.
        // Each permission field has exactly one check box named after the field.
        Fixture f;
        data::Dataset &q = f.openList();
        operators::TForm_qxb_qxsz w;
        w.show();
        QCOMPARE(w.PageControl1->tabText(w.PageControl1->currentIndex()), QStringLiteral("日常业务"));
        QCOMPARE(q.state(), data::Dataset::State::Edit);
        QStringList boxes;
        for (QCheckBox *box : w.findChildren<QCheckBox *>())
            boxes << box->objectName();
        boxes.sort();
        QStringList flags = data::permissionFields();
        flags.sort();
        QCOMPARE(boxes, flags);
        QCOMPARE(w.checkBox(QStringLiteral("日常业务五"))->text(), QStringLiteral("提醒功能设置"));
    }

    void savingPermissions_data()
    {
        QTest::addColumn<bool>("toggle");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("storedFlag");
        QTest::newRow("nothing changed: no message") << false << false << QStringList() << false;
        QTest::newRow("changed and saved") << true << false << QStringList{QStringLiteral("存盘完毕！")} << true;
        QTest::newRow("write refused") << true << true << QStringList{QStringLiteral("存盘失败,请重新输入!")} << false;
    }
    // After saving, the box shows what is stored. Returning leaves edit mode. Saving permissions
    // does not fill 操作员.
    void savingPermissions()
    {
        QFETCH(bool, toggle);
        QFETCH(bool, refused);
        QFETCH(QStringList, messages);
        QFETCH(bool, storedFlag);
        Fixture f;
        if (refused)
            f.refuseWrites();
        f.openList();
        const QString flag = QStringLiteral("统计分析打印权");
        operators::TForm_qxb_qxsz w;
        w.show();
        if (toggle)
            w.checkBox(flag)->setChecked(true);
        w.bitbtn_saveClick();
        QCOMPARE(f.ui.texts(), messages);
        for (const auto &m : f.ui.messages)
            QCOMPARE(m.icon, Icon::Warning);
        QCOMPARE(w.checkBox(flag)->isChecked(), storedFlag);
        w.bitbtn_returnClick();
        QVERIFY(!f.db.dm().q_qxb.isEditing());
        QCOMPARE(f.stored(kMe, flag).toInt(), int(storedFlag));
        QVERIFY(f.stored(kMe, QStringLiteral("操作员")).isNull());   // no stamp
    }

    // Returning without saving discards the tick. Clearing kMe's own 系统维护权 is stored, but the
    // session keeps the rights it was given at login.
    void closingDropsUnsavedTicks()
    {
        Fixture f;
        f.openList();
        {
            operators::TForm_qxb_qxsz w;
            w.show();
            w.checkBox(QStringLiteral("系统维护权"))->setChecked(true);
            w.bitbtn_returnClick();
        }
        QVERIFY(!f.db.dm().q_qxb.isEditing());
        QCOMPARE(f.stored(kMe, QStringLiteral("系统维护权")).toInt(), 0);
        // Taking away the own rights is allowed and leaves the session as it is.
        TestDb::loginWithAll(kMe);
        f.openList();
        operators::TForm_qxb_qxsz w;
        w.show();
        w.checkBox(QStringLiteral("系统维护权"))->setChecked(false);
        w.bitbtn_saveClick();
        QCOMPARE(f.stored(kMe, QStringLiteral("系统维护权")).toInt(), 0);
        QVERIFY(data::CurrentOperator().can(QStringLiteral("系统维护权")));
    }

    // --- the operator editor ---

    void aNewOperatorHasNoPasswordAndDefaultRights()
    {
        // Needs the add and edit rights. The operator's input method "pinyin" is applied to the
        // name and note boxes but not to the ID box, and the combo box offers the two listed
        // methods.
        Fixture f({QStringLiteral("系统维护增加权"), QStringLiteral("系统维护编辑权")}, QStringLiteral("pinyin"));
        f.ui.offeredInputMethods = {QStringLiteral("pinyin"), QStringLiteral("wubi")};
        data::Dataset &q = f.openList();
        operators::TForm_qxb_edit w;
        w.show();
        QCOMPARE(w.DBComboBox_ime->count(), 2);
        QCOMPARE(platform::inputMethodOf(w.DBEdit_name), QStringLiteral("pinyin"));
        QCOMPARE(platform::inputMethodOf(w.DBMemo_note), QStringLiteral("pinyin"));
        QVERIFY(platform::inputMethodOf(w.DBEdit_id).isEmpty());
        // During an insert, add and return are disabled until the row is saved or cancelled.
        w.bitbtn_addClick();
        QCOMPARE(q.state(), data::Dataset::State::Insert);
        QVERIFY(!w.bitbtn_add->isEnabled());
        QVERIFY(!w.bitbtn_return->isEnabled());
        QVERIFY(w.DBEdit_name->text().isEmpty());
        w.DBEdit_name->setText(QStringLiteral("王五"));
        w.DBEdit_phone->setText(QStringLiteral("0571-1234"));
        w.DBComboBox_ime->setEditText(QStringLiteral("自己的输入法"));   // typed, not on the list
        w.DBMemo_note->setPlainText(QStringLiteral("第一行\n第二行"));
        // After saving, the dataset is re-read and stays on the new row, now one of three. The row
        // gets an empty-password hash, no rights, the typed input method even though it is off the
        // list, and the two-line note. It is stamped with kMe as 操作员 and the session clock as 操作日期
        // in its stored text form.
        w.bitbtn_saveClick();
        QVERIFY(f.ui.messages.isEmpty());
        QCOMPARE(q.state(), data::Dataset::State::Browse);
        QCOMPARE(q.asString(QStringLiteral("姓名")), QStringLiteral("王五"));   // re-read and still on it
        QCOMPARE(q.recordCount(), 3);
        QVERIFY(w.bitbtn_add->isEnabled());
        QVERIFY(w.bitbtn_return->isEnabled());

        const QString name = QStringLiteral("王五");
        QVERIFY(data::passwordMatches(f.stored(name, QStringLiteral("操作口令")).toString(), QString()));
        for (const QString &flag : data::permissionFields())
            QCOMPARE(f.stored(name, flag).toInt(), 0);
        QCOMPARE(f.stored(name, QStringLiteral("输入法")).toString(), QStringLiteral("自己的输入法"));
        QCOMPARE(f.stored(name, QStringLiteral("备注")).toString(), QStringLiteral("第一行\n第二行"));
        QCOMPARE(f.stored(name, QStringLiteral("操作员")).toString(), kMe);
        QCOMPARE(f.count(QStringLiteral("select count(*) from 权限表 where 姓名=? and 操作日期=?"),
                         {name, QStringLiteral("2026-12-13 10:30:00")}),
                 1);   // the stored text form of a date-time
    }

    void anEmptyNameIsRefused()
    {
        Fixture f({QStringLiteral("系统维护增加权"), QStringLiteral("系统维护编辑权")});
        data::Dataset &q = f.openList();
        operators::TForm_qxb_edit w;
        w.show();
        // Adding while the name box was emptied: the typing is not thrown away, no new row.
        w.DBEdit_name->clear();
        w.bitbtn_addClick();
        QCOMPARE(f.ui.texts(), QStringList{QStringLiteral("当前记录尚未存盘,请先存盘或取消!")});
        QCOMPARE(q.state(), data::Dataset::State::Browse);
        QCOMPARE(q.recordCount(), 2);
        // Saving a new row without a name: refused, the row keeps what was typed and stays in insert.
        w.bitbtn_cancelClick();
        w.bitbtn_addClick();
        w.DBEdit_id->setText(QStringLiteral("330101"));
        w.DBEdit_name->setText(QStringLiteral("  "));
        w.DBEdit_phone->setFocus();
        f.ui.clear();
        w.bitbtn_saveClick();
        QCOMPARE(f.ui.texts(), QStringList{QStringLiteral("姓名不能为空,请重新输入!")});
        QCOMPARE(f.ui.messages.last().icon, Icon::Warning);
        QCOMPARE(q.state(), data::Dataset::State::Insert);
        QCOMPARE(q.asString(QStringLiteral("身份证号")), QStringLiteral("330101"));
        QCOMPARE(w.DBEdit_id->text(), QStringLiteral("330101"));
        QCOMPARE(w.focusWidget(), w.DBEdit_name);
        QVERIFY(!w.bitbtn_add->isEnabled());
        w.bitbtn_returnClick();
        QCOMPARE(q.state(), data::Dataset::State::Browse);
        QCOMPARE(f.count(QStringLiteral("select count(*) from 权限表")), 2);
    }

    // Before, 增加 after a refused save posted the pending row: 张三 stored with an empty name
    // and no stamp, and that operator could no longer log in.
    void addAfterARefusedSaveLosesNothing()
    {
        // Emptying kMe's name and saving is refused. After typing 王五 into the same row, add
        // repeats the empty-name refusal and posts nothing: the table keeps two rows, kMe's row is
        // unstamped, and the typing stays. Saving then renames kMe's row, stamped by kMe, so the
        // list still holds two rows.
        Fixture f({QStringLiteral("系统维护增加权"), QStringLiteral("系统维护编辑权")});
        data::Dataset &q = f.openList();
        operators::TForm_qxb_edit w;
        w.show();
        w.DBEdit_name->setFocus();
        retype(w.DBEdit_name, {});
        QTest::mouseClick(w.bitbtn_save, Qt::LeftButton);
        QCOMPARE(f.ui.texts(), QStringList{QStringLiteral("姓名不能为空,请重新输入!")});
        typeText(w.DBEdit_name, QStringLiteral("王五"));
        f.ui.clear();
        QTest::mouseClick(w.bitbtn_add, Qt::LeftButton);
        QCOMPARE(f.ui.texts(), QStringList{QStringLiteral("姓名不能为空,请重新输入!")});
        QCOMPARE(f.count(QStringLiteral("select count(*) from 权限表")), 2);
        QCOMPARE(f.count(QStringLiteral("select count(*) from 权限表 where 姓名=? and 操作员 is null"), {kMe}), 1);
        QCOMPARE(w.DBEdit_name->text(), QStringLiteral("王五"));
        // The typing is still there to be saved.
        f.ui.clear();
        QTest::mouseClick(w.bitbtn_save, Qt::LeftButton);
        QVERIFY(f.ui.messages.isEmpty());
        QCOMPARE(f.count(QStringLiteral("select count(*) from 权限表 where 姓名=? and 操作员=?"),
                         {QStringLiteral("王五"), kMe}),
                 1);
        QCOMPARE(q.recordCount(), 2);
    }

    // Before, 增加 silently dropped what was typed into an existing operator's boxes.
    void addKeepsTypingIntoAnExistingRow()
    {
        // Typing into an existing row makes add refuse with the unsaved-record message and keep
        // the typing. After the save stores the phone number, add starts an insert without any
        // message.
        Fixture f({QStringLiteral("系统维护增加权"), QStringLiteral("系统维护编辑权")});
        data::Dataset &q = f.openList();
        operators::TForm_qxb_edit w;
        w.show();
        w.DBEdit_phone->setFocus();
        typeText(w.DBEdit_phone, QStringLiteral("13900000000"));
        QTest::mouseClick(w.bitbtn_add, Qt::LeftButton);
        QCOMPARE(f.ui.texts(), QStringList{QStringLiteral("当前记录尚未存盘,请先存盘或取消!")});
        QCOMPARE(q.recordCount(), 2);
        QCOMPARE(w.DBEdit_phone->text(), QStringLiteral("13900000000"));
        QTest::mouseClick(w.bitbtn_save, Qt::LeftButton);
        QCOMPARE(f.stored(kMe, QStringLiteral("联系电话")).toString(), QStringLiteral("13900000000"));
        // Saved, the next 增加 starts a new row.
        f.ui.clear();
        QTest::mouseClick(w.bitbtn_add, Qt::LeftButton);
        QVERIFY(f.ui.messages.isEmpty());
        QCOMPARE(q.state(), data::Dataset::State::Insert);
    }

    // Before, Escape closed the window during an add and the new operator was gone.
    void escapeKeepsTheWindowAndTheRow()
    {
        // The handler runs once showModal opens the editor. Escape in the name box and on the
        // window must leave it open and still inserting. The visibility is recorded inside the
        // handler, because the check after showModal returns would be too late. Save then stores
        // the operator Wang.
        Fixture f({QStringLiteral("系统维护增加权"), QStringLiteral("系统维护编辑权")});
        data::Dataset &q = f.openList();
        bool stillOpen = false;
        f.ui.onModal<operators::TForm_qxb_edit>([&](operators::TForm_qxb_edit *w) {
            QTest::mouseClick(w->bitbtn_add, Qt::LeftButton);
            typeText(w->DBEdit_name, QStringLiteral("Wang"));
            QTest::keyClick(w->DBEdit_name, Qt::Key_Escape);
            QTest::keyClick(w, Qt::Key_Escape);
            stillOpen = w->isVisible();
            QCOMPARE(q.state(), data::Dataset::State::Insert);
            QTest::mouseClick(w->bitbtn_save, Qt::LeftButton);
        });
        operators::TForm_qxb_edit w;
        platform::ui().showModal(&w);
        QVERIFY(stillOpen);
        QCOMPARE(f.count(QStringLiteral("select count(*) from 权限表 where 姓名='Wang'")), 1);
    }

    void escapeLeavesTheWindowOpen_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("password") << "password";
        QTest::newRow("permissions") << "permissions";
        QTest::newRow("operator editor") << "editor";
    }
    // Windows without title-bar buttons are left through their own buttons only.
    void escapeLeavesTheWindowOpen()
    {
        QFETCH(QString, window);
        Fixture f;
        f.openList();
        std::unique_ptr<QDialog> w;
        if (window == QLatin1String("password"))
            w = std::make_unique<operators::TForm_password>();
        else if (window == QLatin1String("permissions"))
            w = std::make_unique<operators::TForm_qxb_qxsz>();
        else
            w = std::make_unique<operators::TForm_qxb_edit>();
        w->show();
        QWidget *focus = w->focusWidget() ? w->focusWidget() : w.get();
        QTest::keyClick(focus, Qt::Key_Escape);
        QVERIFY(w->isVisible());
    }

    // Before, a write the file refused was dropped with the typing and without a word.
    void aRefusedWriteKeepsTheTypingAndSaysWhy()
    {
        // Only the edit right is given. The error text must carry the trigger's 'refused'. The row
        // stays in Edit with the typed phone, and cancel restores the stored, empty value.
        Fixture f({QStringLiteral("系统维护编辑权")});
        f.refuseWrites();
        data::Dataset &q = f.openList();
        operators::TForm_qxb_edit w;
        w.show();
        w.DBEdit_phone->setText(QStringLiteral("110"));
        w.bitbtn_saveClick();
        QVERIFY(f.ui.messages.isEmpty());
        QCOMPARE(f.ui.errors.size(), 1);
        QVERIFY2(f.ui.errors.first().contains(QStringLiteral("refused")), qPrintable(f.ui.errors.first()));
        QCOMPARE(q.state(), data::Dataset::State::Edit);
        QCOMPARE(w.DBEdit_phone->text(), QStringLiteral("110"));

        w.bitbtn_cancelClick();
        QCOMPARE(q.state(), data::Dataset::State::Browse);
        QVERIFY(w.DBEdit_phone->text().isEmpty());   // back to what is stored
        QVERIFY(!w.bitbtn_add->isEnabled());          // still without the right to add
        QVERIFY(w.bitbtn_return->isEnabled());
    }

    void buttonsFollowTheRights_data()
    {
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<bool>("add");
        QTest::addColumn<bool>("save");
        QTest::newRow("none") << QStringList() << false << false;
        QTest::newRow("add") << QStringList{QStringLiteral("系统维护增加权")} << true << false;
        QTest::newRow("edit") << QStringList{QStringLiteral("系统维护编辑权")} << false << true;
    }
    void buttonsFollowTheRights()
    {
        QFETCH(QStringList, flags);
        QFETCH(bool, add);
        QFETCH(bool, save);
        Fixture f(flags);
        f.openList();
        operators::TForm_qxb_edit w;
        w.show();
        QCOMPARE(w.bitbtn_add->isEnabled(), add);
        QCOMPARE(w.bitbtn_save->isEnabled(), save);
        QVERIFY(w.bitbtn_cancel->isEnabled());
        QVERIFY(w.bitbtn_return->isEnabled());
        w.bitbtn_cancelClick();
        QCOMPARE(w.bitbtn_add->isEnabled(), add);
    }

    // Return moves focus through name, ID, phone, input method and note, in that order.
    void enterLeadsThroughTheBoxes()
    {
        Fixture f;
        f.openList();
        operators::TForm_qxb_edit w;
        w.show();
        QCOMPARE(w.focusWidget(), w.DBEdit_name);
        const QList<QWidget *> order{w.DBEdit_name, w.DBEdit_id, w.DBEdit_phone, w.DBComboBox_ime, w.DBMemo_note};
        for (int i = 0; i + 1 < order.size(); ++i) {
            QTest::keyClick(order[i], Qt::Key_Return);
            QCOMPARE(w.focusWidget(), order[i + 1]);
        }
    }
    // --- the operator list ---

    void theListShowsEveryOperatorAndFollowsTheRights_data()
    {
        // The edit right enables both edit and the permission command (bitbtn_qx). Export is
        // disabled in every case, even with all rights.
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("remove");
        QTest::addColumn<bool>("print");
        const QString e = QStringLiteral("系统维护编辑权"), d = QStringLiteral("系统维护删除权"),
                      p = QStringLiteral("系统维护打印权");
        QTest::newRow("none") << QStringList() << false << false << false;
        QTest::newRow("edit") << QStringList{e} << true << false << false;
        QTest::newRow("delete") << QStringList{d} << false << true << false;
        QTest::newRow("print") << QStringList{p} << false << false << true;
        QTest::newRow("all") << data::permissionFields() << true << true << true;
    }
    void theListShowsEveryOperatorAndFollowsTheRights()
    {
        QFETCH(QStringList, flags);
        QFETCH(bool, edit);
        QFETCH(bool, remove);
        QFETCH(bool, print);
        Fixture f(flags);
        // runOperatorList shows the list modally, and the handler checks it while open: maximised,
        // five columns, and a footer count of 2. After it returns, q_qxb is closed and ScriptedUi
        // has recorded the window's class name.
        f.ui.onModal<operators::TForm_qxb>([&](QDialog *d) {
            auto *w = static_cast<operators::TForm_qxb *>(d);
            QVERIFY(w->windowState() & Qt::WindowMaximized);
            QCOMPARE(w->grid()->fieldNames(),
                     (QStringList{QStringLiteral("姓名"), QStringLiteral("身份证号"), QStringLiteral("联系电话"),
                                  QStringLiteral("输入法"), QStringLiteral("备注")}));
            QCOMPARE(w->grid()->footerText(0), QStringLiteral("记录数"));
            QCOMPARE(w->grid()->footerText(1), QStringLiteral("2"));
            QCOMPARE(w->command(QStringLiteral("bitbtn_edit"))->isEnabled(), edit);
            QCOMPARE(w->command(QStringLiteral("bitbtn_qx"))->isEnabled(), edit);
            QCOMPARE(w->command(QStringLiteral("bitbtn_delete"))->isEnabled(), remove);
            QCOMPARE(w->command(QStringLiteral("bitbtn_print"))->isEnabled(), print);
            QVERIFY(w->command(QStringLiteral("bitbtn_return"))->isEnabled());
            QVERIFY(!w->command(QStringLiteral("bitbtn_export"))->isEnabled());
        });
        operators::runOperatorList(nullptr);
        QCOMPARE(f.ui.shown, QStringList{QStringLiteral("operators::TForm_qxb")});
        QVERIFY(!f.db.dm().q_qxb.isActive());
    }

    void deleting_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("left");
        // Yes deletes the current row, which openList placed on kMe. No keeps both rows. A delete
        // refused by the trigger also keeps both, with no message beyond the question.
        QTest::newRow("the own row, yes") << true << false << 1;
        QTest::newRow("no") << false << false << 2;
        QTest::newRow("refused by the table, silently") << true << true << 2;
    }
    void deleting()
    {
        QFETCH(bool, yes);
        QFETCH(bool, refused);
        QFETCH(int, left);
        Fixture f({QStringLiteral("系统维护删除权")});
        if (refused)
            f.refuseWrites();
        data::Dataset &q = f.openList();
        operators::TForm_qxb w;
        w.show();
        QCOMPARE(q.asString(QStringLiteral("姓名")), kMe);
        f.ui.answer(yes);
        w.runCommand(QStringLiteral("bitbtn_delete"));
        // The question is the only entry in messages, titled 请选择. The table, the dataset and the
        // footer count agree afterwards, and the dataset is not left editing.
        QCOMPARE(f.ui.questions, QStringList{QStringLiteral("要删除当前记录吗? ")});
        QCOMPARE(f.ui.messages.size(), 1);
        QCOMPARE(f.ui.messages.last().title, QStringLiteral("请选择"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from 权限表")), left);
        QCOMPARE(q.recordCount(), left);
        QVERIFY(!q.isEditing());
        QCOMPARE(w.grid()->footerText(1), QString::number(left));
        // The session outlives the own row.
        QCOMPARE(data::CurrentOperator().OperatorName, kMe);
        QVERIFY(data::CurrentOperator().can(QStringLiteral("系统维护删除权")));
    }

    // Without the edit right, edit is disabled, yet double-clicking a row still opens the editor.
    // The first row is 李四. A single click selects the row before the double click. The handler
    // captures the name shown in the editor.
    void doubleClickEditsWithoutTheEditRight()
    {
        Fixture f;   // no 系统维护编辑权: "编辑" is disabled
        f.openList();
        operators::TForm_qxb w;
        w.show();
        QVERIFY(!w.command(QStringLiteral("bitbtn_edit"))->isEnabled());
        QString shownName;
        f.ui.onModal<operators::TForm_qxb_edit>([&](QDialog *d) {
            shownName = static_cast<operators::TForm_qxb_edit *>(d)->DBEdit_name->text();
        });
        QTableView *view = w.grid()->view();
        // The list is in pinyin order of 姓名: 李四 (li) comes before 张三 (zhang).
        const QPoint at = view->visualRect(view->model()->index(0, 0)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(f.ui.shown, QStringList{QStringLiteral("operators::TForm_qxb_edit")});
        QCOMPARE(shownName, kOther);
    }

    // Printing writes a PDF that ScriptedUi records. The pdftotext tool reads it back. Spaces are
    // removed before searching, so the extractor's spacing between characters does not matter. The
    // title, both names and the 制表 line naming kMe must appear.
    void printingTheList()
    {
        Fixture f({QStringLiteral("系统维护打印权")});
        f.openList();
        operators::TForm_qxb w;
        w.show();
        w.runCommand(QStringLiteral("bitbtn_print"));
        QCOMPARE(f.ui.printedPdfs.size(), 1);
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {f.ui.printedPdfs.first(), QStringLiteral("-")});
        QVERIFY(text.waitForFinished());
        const QString printed = QString::fromUtf8(text.readAllStandardOutput()).remove(QLatin1Char(' '));
        for (const QString &expected : {QStringLiteral("操作员及权限打印清单"), kMe, kOther, QStringLiteral("制表:张三")})
            QVERIFY2(printed.contains(expected), qPrintable(expected));
    }
};

ROTAF_TEST_MAIN(TestOperatorAdmin)
#include "test_operator_admin.moc"
