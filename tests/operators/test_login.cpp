// The login rules: shared attempt counter, third failure ends the attempt, upper-casing,
// empty matches empty, first of duplicate names, switching keeps the previous operator.
#include "test_main.h"

#include "data/password_hash.h"
#include "data/session.h"
#include "operators/enter.h"
#include "scripted_ui.h"
#include "test_db.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using operators::TForm_Enter;
using platform::ScriptedUi;

class TestLogin : public QObject {
    Q_OBJECT

    struct Fixture {
        ScriptedUi ui;
        TestDb db;
        int ended = 0;
        std::unique_ptr<TForm_Enter> login;

        // Empties 权限表, so each test adds only its own operators. switching sets the logged-in
        // state: the tests show a form opened while logged in hides itself instead of ending the
        // program after three failures. The current operator is reset.
        explicit Fixture(bool switching = false)
        {
            db.exec(QStringLiteral("delete from 权限表"));
            data::setLoggedIn(switching);
            data::CurrentOperator() = data::OperatorInfo();
        }
        // Stores the hashed password with 输入法 set to 'pinyin'. Each flag sets that permission
        // column to 1 on the row with the highest id, which is the row just inserted.
        void addOperator(const QString &name, const QString &password, const QStringList &flags = {})
        {
            db.exec(QStringLiteral("insert into 权限表 (姓名, 操作口令, 输入法) values (?, ?, 'pinyin')"),
                    {name, data::hashPassword(password)});
            for (const QString &f : flags)
                db.exec(QStringLiteral("update 权限表 set \"%1\"=1 where id=(select max(id) from 权限表)").arg(f));
        }
        // q_qxb must be loaded, ordered by name, before the form is built, because the form lists
        // operators from it. The callback counts each time the form ends the program.
        TForm_Enter &open()
        {
            expectOk(data::TDm1::load(db.dm().q_qxb, {QStringLiteral("select * from 权限表 order by 姓名")}), db.dm().q_qxb);
            login = std::make_unique<TForm_Enter>(nullptr, [this] { ++ended; });
            login->show();
            return *login;
        }
        // Selects the name in the combo box, then calls the form's change handler with the
        // resulting index. findText gives -1 for an unknown name.
        void choose(const QString &name)
        {
            login->operatorList()->setCurrentIndex(login->operatorList()->findText(name));
            login->ComboBox1Change(login->operatorList()->currentIndex());
        }
        // Clears first, then sends real key clicks, so the box's per-key handling (such as
        // upper-casing) applies as at a keyboard.
        void type(const QString &text)
        {
            login->passwordBox()->clear();
            QTest::keyClicks(login->passwordBox(), text);
        }
    };

private slots:
    // With no operators, each OK press counts as a failure. The first two each show the "choose an
    // operator" message. The third ends the program without a message.
    void emptyOperatorTableEndsAfterThreePresses()
    {
        Fixture f;
        TForm_Enter &w = f.open();
        QCOMPARE(w.operatorList()->count(), 0);
        w.bitbtn_okClick();
        w.bitbtn_okClick();
        QCOMPARE(f.ui.texts(), QStringList(2, QStringLiteral("请选择操作人员！  ")));
        QCOMPARE(f.ended, 0);
        w.bitbtn_okClick();
        QCOMPARE(f.ended, 1);
        QCOMPARE(f.ui.messages.size(), 2);      // the third failure says nothing
    }

    // One counter covers both kinds of failure. The wrong password is the second failure, so its
    // message says 第2次. A wrong password also empties the box.
    void failuresOfBothKindsCountTogether()
    {
        Fixture f;
        f.addOperator(QStringLiteral("张三"), QStringLiteral("abc"));
        TForm_Enter &w = f.open();
        w.bitbtn_okClick();                     // no operator chosen: 1
        f.choose(QStringLiteral("张三"));
        f.type(QStringLiteral("x"));
        w.bitbtn_okClick();                     // wrong password: 2
        QCOMPARE(f.ui.texts(), (QStringList{QStringLiteral("请选择操作人员！  "), QStringLiteral("密码不对，第2次！  ")}));
        QCOMPARE(f.ui.messages.last().icon, platform::Icon::Warning);
        QVERIFY(w.passwordBox()->text().isEmpty());
        f.type(QStringLiteral("y"));
        w.bitbtn_okClick();                     // 3: ends without a message
        QCOMPARE(f.ended, 1);
        QCOMPARE(f.ui.messages.size(), 2);
        QVERIFY(data::CurrentOperator().OperatorName.isEmpty());
    }

    // stored is passed through hashPassword; typed is keyed into the box. The name and password
    // carry a quote and LIKE wildcards, and login must still find the row and accept only the same
    // text.
    void passwordsIgnoreLetterCase_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("lower stored, lower typed") << "abc" << "abc" << true;
        QTest::newRow("lower stored, upper typed") << "abc" << "ABC" << true;
        QTest::newRow("empty matches empty") << "" << "" << true;
        QTest::newRow("empty stored, something typed") << "" << "a" << false;
        QTest::newRow("quote and wildcards") << "o'%_\\" << "O'%_\\" << true;
        QTest::newRow("wrong") << "abc" << "abd" << false;
    }
    // On acceptance, the session holds the name, the upper-cased typed text, the row's input
    // method and only the rights flagged on that row. On refusal, the message counts the first
    // failure.
    void passwordsIgnoreLetterCase()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        Fixture f;
        f.addOperator(QStringLiteral("O'Brien_%"), stored, {QStringLiteral("日常业务一")});
        TForm_Enter &w = f.open();
        f.choose(QStringLiteral("O'Brien_%"));
        f.type(typed);
        QCOMPARE(w.passwordBox()->text(), typed.toUpper());   // upper-cased as typed
        w.bitbtn_okClick();
        QCOMPARE(w.result() == QDialog::Accepted, accepted);
        if (accepted) {
            QCOMPARE(data::CurrentOperator().OperatorName, QStringLiteral("O'Brien_%"));
            QCOMPARE(data::CurrentOperator().OperatorPassword, typed.toUpper());
            QCOMPARE(data::CurrentOperator().OperatorIme, QStringLiteral("pinyin"));
            QVERIFY(data::CurrentOperator().can(QStringLiteral("日常业务一")));
            QVERIFY(!data::CurrentOperator().can(QStringLiteral("系统维护权")));
        } else {
            QCOMPARE(f.ui.lastText(), QStringLiteral("密码不对，第1次！  "));
        }
    }

    // Both rows carry the same name, and only the first row's password and rights apply. The
    // second operator's password "two" is refused as a first failure, and "one" logs in with 基本资料权
    // only.
    void onlyTheFirstOfTwoNamesakesLogsIn()
    {
        Fixture f;
        f.addOperator(QStringLiteral("同名"), QStringLiteral("one"), {QStringLiteral("基本资料权")});
        f.addOperator(QStringLiteral("同名"), QStringLiteral("two"), {QStringLiteral("统计分析权")});
        TForm_Enter &w = f.open();
        f.choose(QStringLiteral("同名"));
        f.type(QStringLiteral("two"));
        w.bitbtn_okClick();
        QCOMPARE(f.ui.lastText(), QStringLiteral("密码不对，第1次！  "));
        f.type(QStringLiteral("one"));
        w.bitbtn_okClick();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(data::CurrentOperator().can(QStringLiteral("基本资料权")));
        QVERIFY(!data::CurrentOperator().can(QStringLiteral("统计分析权")));
    }

    // Opened while logged in, three failures hide the form without ending the program. The
    // operator who was logged in before stays as CurrentOperator, password included.
    void aSwitchGivenUpKeepsThePreviousOperator()
    {
        Fixture f(true);
        f.addOperator(QStringLiteral("新人"), QStringLiteral("pw"));
        data::OperatorInfo before;
        before.OperatorName = QStringLiteral("老人");
        before.OperatorPassword = QStringLiteral("OLD");
        data::CurrentOperator() = before;
        TForm_Enter &w = f.open();
        f.choose(QStringLiteral("新人"));
        for (int i = 0; i < 3; ++i) {
            f.type(QStringLiteral("bad"));
            w.bitbtn_okClick();
        }
        QCOMPARE(f.ended, 0);                   // a switch never ends the program
        QVERIFY(!w.isVisible());
        QCOMPARE(data::CurrentOperator().OperatorName, QStringLiteral("老人"));
        QCOMPARE(data::CurrentOperator().OperatorPassword, QStringLiteral("OLD"));
    }

    // Return moves focus from the list to the password box. With nobody chosen, Return in the
    // password box counts failure 1 and sends focus back to the list. The wrong "px" is therefore
    // failure 2. The box echoes asterisks, and both Enter and Return confirm.
    void enterLeadsFromTheListToThePasswordAndConfirms()
    {
        Fixture f;
        f.addOperator(QStringLiteral("甲"), QStringLiteral("pw"));
        TForm_Enter &w = f.open();
        QCOMPARE(w.focusWidget(), w.operatorList());
        QTest::keyClick(w.operatorList(), Qt::Key_Return);
        QCOMPARE(w.focusWidget(), w.passwordBox());
        QTest::keyClick(w.passwordBox(), Qt::Key_Return);       // nobody chosen
        QCOMPARE(f.ui.texts(), QStringList{QStringLiteral("请选择操作人员！  ")});
        QCOMPARE(w.focusWidget(), w.operatorList());
        f.choose(QStringLiteral("甲"));
        QTest::keyClick(w.operatorList(), Qt::Key_Return);
        QTest::keyClicks(w.passwordBox(), QStringLiteral("px"));
        QCOMPARE(w.passwordBox()->displayText(), QStringLiteral("**"));
        QTest::keyClick(w.passwordBox(), Qt::Key_Enter);
        QCOMPARE(f.ui.lastText(), QStringLiteral("密码不对，第2次！  "));
        QCOMPARE(w.focusWidget(), w.passwordBox());
        QVERIFY(w.passwordBox()->text().isEmpty());
        QTest::keyClicks(w.passwordBox(), QStringLiteral("pw"));
        QTest::keyClick(w.passwordBox(), Qt::Key_Return);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(data::CurrentOperator().OperatorName, QStringLiteral("甲"));
    }

    // Showing the window again resets attempts to 0. The next press is failure 1 again and gives a
    // third message, where a continuing count would have reached the silent third failure.
    void theCounterStartsAgainEachTimeTheWindowIsShown()
    {
        Fixture f(true);
        f.addOperator(QStringLiteral("甲"), QStringLiteral("pw"));
        TForm_Enter &w = f.open();
        w.bitbtn_okClick();
        w.bitbtn_okClick();
        QCOMPARE(w.attempts(), 2);
        w.hide();
        w.show();
        QCOMPARE(w.attempts(), 0);
        w.bitbtn_okClick();
        QCOMPARE(f.ui.messages.size(), 3);
    }
};

ROTAF_TEST_MAIN(TestLogin)
#include "test_login.moc"
