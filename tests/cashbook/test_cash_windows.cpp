// The cash journal's windows on a real database, driven as a clerk drives them: entries
// typed with the keyboard along the Enter order, the summary deciding which amount box
// takes the amount, every refusal of "存盘", the balance recomputed when the dialog closes,
// the search dialog, delete with "整理", the permission gates and exact footer sums.
#include "test_main.h"

#include "cashbook/amount.h"
#include "cashbook/journal.h"
#include "cashbook/xjrjz.h"
#include "cashbook/xjrjz_cx.h"
#include "cashbook/xjrjz_edit.h"

#include "data/session.h"
#include "data/statement.h"
#include "listwin/db_grid.h"
#include "listwin/date_box.h"
#include "refdata/bz.h"
#include "scripted_ui.h"
#include "test_db.h"
#include "typing.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using platform::ScriptedUi;

namespace {

// The day both the clock and the accounting date are pinned to. It falls in June 2011, and the
// refusal rows below expect 2011-05-31 and 2011-07-01 to lie just outside the settlement month.
const QDate kAccounting(2011, 6, 15);

// One row of 现金日记帐 as stored. Amounts are whole ten-thousandths of the currency unit, so a typed
// 0.1 reads back as 1000.
struct Entry {
    QString day;
    QString summary;
    QString detail;
    qint64 debit = 0;
    qint64 credit = 0;
    // 余额 exactly as written to the table, so a test can see whether and when the window recomputed
    // it.
    qint64 balance = 0;
    // 操作员, the name the window stamps on a row it saves.
    QString stampedBy;
};

// Every entry in 日期, 编号 order.
QList<Entry> entries(TestDb &db)
{
    QList<Entry> out;
    // Reads through the system connection rather than the window's dataset, so the tests see what
    // reached the table whatever month the dataset is filtered to. IFNULL makes an empty amount
    // read as 0.
    data::Statement st(db.dm().ADO_system.handle(),
                       QStringLiteral("SELECT 日期, 摘要, 明细, IFNULL(借方,0), IFNULL(贷方,0), 余额, 操作员 "
                                      "FROM 现金日记帐 ORDER BY 日期, 编号"));
    while (st.step())
        out.append({st.text(0).left(10), st.text(1), st.text(2), st.int64(3), st.int64(4), st.int64(5), st.text(6)});
    return out;
}

// Writes straight to the table, past the window and its checks. The balance defaults to 0, so any
// balance a test reads later was computed by the window.
void insertEntry(TestDb &db, const QString &day, const QString &summary, const QString &detail, qint64 debit,
                 qint64 credit, qint64 balance = 0)
{
    // The time part is appended so the row has the same text form the window's queries order and
    // filter by.
    db.exec(QStringLiteral("INSERT INTO 现金日记帐 (日期, 摘要, 明细, 借方, 贷方, 余额) VALUES (?, ?, ?, ?, ?, ?)"),
            {day + QStringLiteral(" 00:00:00"), summary, detail, debit, credit, balance});
}

// May return null when no widget of the application has the focus.
QWidget *focused() { return QApplication::focusWidget(); }

// The entry box that has the focus: an editable list box's text line counts as the list box.
QWidget *focusedBox()
{
    QWidget *w = focused();
    // Typing into the editable 摘要 box puts the focus on its inner line edit. Mapping that edit to
    // its parent lets tests compare the focus with DBComboBox_zy itself.
    if (w && qobject_cast<QComboBox *>(w->parentWidget()))
        return w->parentWidget();
    return w;
}

// Both helpers act on whatever holds the focus, so a sequence of them drives the dialog in the
// same order a keyboard would.
void type(const QString &text) { typeText(focused(), text); }
void enter() { QTest::keyClick(focused(), Qt::Key_Return); }

// A journal window over the settlement month, shown, with the clock and the month pinned.
struct Journal {
    // Holds the scripts for modal dialogs and the record of messages, questions and answers.
    // Members are destroyed in reverse order, so the window goes first, then the database, then
    // this.
    ScriptedUi ui;
    TestDb db;
    std::unique_ptr<cashbook::TForm_xjrjz> window;

    Journal()
    {
        // Pinned before any window exists, so defaults such as the new row's date come from
        // kAccounting.
        ui.pinNow(QDateTime(kAccounting, QTime(9, 30)));
        data::setAccountingDate(kAccounting);
    }
    void open()
    {
        // Loads the window's dataset with the current settlement month. Tests insert their rows
        // before calling open so the dataset includes them.
        QVERIFY(cashbook::openMonth(db.dm().q_xjrjz, cashbook::SettlementMonth::current()));
        window = std::make_unique<cashbook::TForm_xjrjz>();
        window->show();
    }
    // Runs the entry dialog from "编辑" with a script, as the window shows it.
    void edit(const std::function<void(cashbook::TForm_xjrjz_edit *)> &script)
    {
        // The script has to be registered before the click, because the modal dialog blocks until
        // it closes. Activating it first lets the focus-driven keyboard steps reach its boxes.
        ui.onModal<cashbook::TForm_xjrjz_edit>([script](cashbook::TForm_xjrjz_edit *d) {
            d->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(d));
            script(d);
        });
        // The tests read the table only after this returns, by which time the dialog has closed.
        window->bitbtn_editClick();
    }
    QString footer(const QString &field) const
    {
        // The grid column is looked up by field name, so the check does not depend on column
        // order.
        return window->grid()->footerText(window->grid()->columnOfField(field));
    }
};

} // namespace

class TestCashWindows : public QObject {
    Q_OBJECT

private slots:
    void clerkTypesEntriesAlongTheEnterOrder()
    {
        Journal j;
        // A May entry with a large balance. The month's first balance below is its own amount,
        // which shows the running sum starts afresh in June and May is left untouched.
        insertEntry(j.db, QStringLiteral("2011-05-31"), QStringLiteral("收入"), QStringLiteral("上月"), 990000, 0, 990000);
        j.open();
        j.edit([&j](cashbook::TForm_xjrjz_edit *e) {
            e->bitbtn_add->click();
            // After "增加" the focus starts on the date, which defaults to today. "增加" and "返回" stay
            // disabled until the new row is saved.
            QCOMPARE(focused(), e->DBDateEdit1);
            QCOMPARE(e->DBDateEdit1->date(), kAccounting);
            QVERIFY(!e->bitbtn_add->isEnabled());
            QVERIFY(!e->bitbtn_return->isEnabled());
            // Enter walks date, 凭证号, 摘要, 明细, one further box, then the amount box that the summary
            // picks, then 备注.
            enter();
            QCOMPARE(focused(), e->DBEdit_pzh);
            type(QStringLiteral("pz-001"));
            enter();
            QCOMPARE(focusedBox(), e->DBComboBox_zy);
            type(QStringLiteral("收入"));
            enter();
            type(QStringLiteral("场地租金"));
            enter();
            type(QStringLiteral("王伟"));
            enter();
            QCOMPARE(focused(), e->DBEdit_jf);          // income is a 借方 amount
            type(QStringLiteral("0.1"));
            enter();
            QCOMPARE(focused(), e->DBEdit_bz);
            type(QStringLiteral("首笔"));
            enter();                                    // Enter in 备注 saves
            QVERIFY2(j.ui.messages.isEmpty(), qPrintable(j.ui.lastText()));
            // This is the month's first entry, so its balance is 0.10 alone. May's 990000 is not
            // carried over.
            QCOMPARE(e->DBEdit_ye->text(), QStringLiteral("0.10"));     // the month's first entry: its own amount
            QVERIFY(e->bitbtn_add->isEnabled());
            QVERIFY(e->bitbtn_return->isEnabled());

            e->bitbtn_add->click();
            // Two Enters accept the default date and leave 凭证号 empty.
            enter();
            enter();
            type(QStringLiteral("收入"));
            enter();
            type(QStringLiteral("押金"));
            enter();
            // Enter passes the box after 明细 without typing anything in it.
            enter();
            type(QStringLiteral("0.2"));
            enter();
            // This Enter, in 备注, saves the row.
            enter();
            QCOMPARE(e->DBEdit_ye->text(), QStringLiteral("0.30"));     // P of the run plus the amount

            e->bitbtn_add->click();
            enter();
            enter();
            type(QStringLiteral("支出"));
            enter();
            type(QStringLiteral("水电费"));
            enter();
            type(QStringLiteral("李娜"));
            enter();
            // 支出 sends the focus past 借方 to 贷方.
            QCOMPARE(focused(), e->DBEdit_df);          // expense is a 贷方 amount
            type(QStringLiteral("0.05"));
            enter();
            enter();
            QVERIFY(j.ui.messages.isEmpty());
            // Closing the dialog is what rebalances the month. The balances checked below are the
            // ones stored by then.
            e->bitbtn_return->click();
        });
        const QList<Entry> all = entries(j.db);
        QCOMPARE(all.size(), 4);
        QCOMPARE(all.at(0).balance, 990000);                // last month is left alone
        QCOMPARE(all.at(1).detail, QStringLiteral("场地租金"));
        // 0.1 stored as 1000, in four-decimal units.
        QCOMPARE(all.at(1).debit, 1000);
        QCOMPARE(all.at(1).balance, 1000);
        // The operator name of the session TestDb starts with.
        QCOMPARE(all.at(1).stampedBy, QStringLiteral("系统管理员"));
        QCOMPARE(all.at(2).balance, 3000);
        QCOMPARE(all.at(3).credit, 500);
        // 3000 - 500 = 2500.
        QCOMPARE(all.at(3).balance, 2500);
        QCOMPARE(all.at(3).summary, QStringLiteral("支出"));
        // The list shows the month, its sums exact where doubles would not be.
        QCOMPARE(j.db.dm().q_xjrjz.recordCount(), 3);
        // 0.1 + 0.2 summed as integers: 1000 + 2000 = 3000, shown as 0.30. Summing them as doubles
        // would give 0.30000000000000004.
        QCOMPARE(j.footer(QStringLiteral("借方")), QStringLiteral("0.30"));
        QCOMPARE(j.footer(QStringLiteral("贷方")), QStringLiteral("0.05"));
        // The 摘要 footer carries the row count, and the 日期 footer carries its label.
        QCOMPARE(j.footer(QStringLiteral("摘要")), QStringLiteral("3"));
        QCOMPARE(j.footer(QStringLiteral("日期")), QStringLiteral("记录数"));
    }

    // "编辑" over a month without entries: what the clerk types and saves without "增加"
    // becomes the month's first entry, dated today where no date was typed.
    void entryTypedOverAnEmptyMonthIsSaved()
    {
        Journal j;
        j.open();
        j.edit([&j](cashbook::TForm_xjrjz_edit *e) {
            // Boxes are focused directly and "增加" is never pressed: saving on an empty dataset
            // must add the row by itself.
            e->DBEdit_pzh->setFocus();
            QTest::keyClicks(e->DBEdit_pzh, QStringLiteral("pz-9"));
            e->DBComboBox_zy->setFocus();
            type(QStringLiteral("收入"));
            e->DBEdit_mx->setFocus();
            type(QStringLiteral("场地"));
            e->DBEdit_jf->setFocus();
            QTest::keyClicks(e->DBEdit_jf, QStringLiteral("5"));
            e->bitbtn_save->click();
            QVERIFY2(j.ui.messages.isEmpty(), qPrintable(j.ui.lastText()));
            QVERIFY2(j.ui.errors.isEmpty(), qPrintable(j.ui.errors.join(QLatin1Char('\n'))));
            QCOMPARE(e->DBEdit_mx->text(), QStringLiteral("场地"));
            // "5" typed is shown back with two decimals.
            QCOMPARE(e->DBEdit_ye->text(), QStringLiteral("5.00"));
            e->bitbtn_return->click();
        });
        const QList<Entry> all = entries(j.db);
        QCOMPARE(all.size(), 1);
        // No date was typed, so the row takes the pinned accounting day.
        QCOMPARE(all.at(0).day, kAccounting.toString(Qt::ISODate));
        QCOMPARE(all.at(0).summary, QStringLiteral("收入"));
        QCOMPARE(all.at(0).detail, QStringLiteral("场地"));
        // 5 × 10000 = 50000.
        QCOMPARE(all.at(0).debit, 50000);
        QCOMPARE(all.at(0).balance, 50000);
    }

    void amountBoxFollowsTheSummary_data()
    {
        // Rows pair a summary with the amount box clicked. 收入 always lands in 借方 and 支出 in 贷方,
        // while any other summary, or none, sends the focus back to 摘要.
        QTest::addColumn<QString>("summary");
        QTest::addColumn<bool>("intoDebit");         // the box the clerk tries to enter
        QTest::addColumn<QString>("lands");          // where the focus goes: 借方, 贷方 or 摘要
        QTest::newRow("expense typed as debit") << "支出" << true << "贷方";
        QTest::newRow("income typed as credit") << "收入" << false << "借方";
        QTest::newRow("income into debit") << "收入" << true << "借方";
        QTest::newRow("other summary, debit") << "租赁" << true << "摘要";
        QTest::newRow("no summary, credit") << "" << false << "摘要";
    }
    void amountBoxFollowsTheSummary()
    {
        QFETCH(QString, summary);
        QFETCH(bool, intoDebit);
        QFETCH(QString, lands);
        Journal j;
        j.open();
        j.edit([&](cashbook::TForm_xjrjz_edit *e) {
            e->bitbtn_add->click();
            e->DBComboBox_zy->setFocus();
            type(summary);
            // A mouse click rather than Enter, so the redirection is tested on focus entry, not
            // only along the Enter order.
            QTest::mouseClick(intoDebit ? e->DBEdit_jf : e->DBEdit_df, Qt::LeftButton);
            // The cast gives the conditional operator one common pointer type for all three
            // outcomes.
            QWidget *expected = lands == QStringLiteral("借方") ? e->DBEdit_jf
                                : lands == QStringLiteral("贷方") ? static_cast<QWidget *>(e->DBEdit_df)
                                                                 : e->DBComboBox_zy;
            QCOMPARE(focusedBox(), expected);
            // "取消" drops the unsaved row. That re-enables "返回", which stays disabled while a new
            // row is pending.
            e->bitbtn_cancel->click();
            e->bitbtn_return->click();
        });
    }

    void saveRefusals_data()
    {
        // Each row is one wrong entry, the single message it must raise, the box that gets the
        // focus, and whether the new row is dropped at once.
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("debit");
        QTest::addColumn<QString>("credit");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");     // object name of the box that gets the focus
        QTest::addColumn<bool>("discarded");    // the new row is gone at once
        const QDate in = kAccounting;
        QTest::newRow("debit and credit both set") << "收入" << "5" << "1" << in
                                                   << "借方和贷方不能同时有金额,请重新输入!" << "DBEdit_jf" << false;
        // "0" and an empty credit are both zero.
        QTest::newRow("debit and credit both zero") << "收入" << "0" << "" << in
                                                    << "借方和贷方不能同时为零,请重新输入!" << "DBEdit_jf" << false;
        // A summary of blanks only counts as empty.
        QTest::newRow("no summary") << "  " << "5" << "" << in << "摘要不能为空,请重新输入!" << "DBComboBox_zy" << false;
        QTest::newRow("five decimals") << "收入" << "0.00001" << "" << in
                                       << "借方(增加)最多只能有四位小数,请重新输入!" << "DBEdit_jf" << false;
        // 1000000000 exceeds the largest value the field holds, 999999999.9999.
        QTest::newRow("beyond what the field holds") << "支出" << "" << "1000000000" << in
                                                     << "贷方(减少)超出范围(最大999999999.9999),请重新输入!" << "DBEdit_df"
                                                     << false;
        // A comma is not taken as a decimal point.
        QTest::newRow("not an amount") << "支出" << "" << "12,5" << in << "贷方(减少)不是有效的金额,请重新输入!"
                                       << "DBEdit_df" << false;
        // One day past each edge of June. Such a row is dropped at once, so no box is expected to
        // hold the focus.
        QTest::newRow("the day after the month's end") << "收入" << "5" << "" << QDate(2011, 7, 1)
                                                       << "不能编辑结算时间以外的数据!" << "" << true;
        QTest::newRow("the day before the month") << "收入" << "5" << "" << QDate(2011, 5, 31)
                                                  << "不能编辑结算时间以外的数据!" << "" << true;
        // The checks in their order: the month first, then the summary, then the amounts.
        QTest::newRow("outside the month, not an amount") << "收入" << "12,5" << "" << QDate(2011, 7, 1)
                                                          << "不能编辑结算时间以外的数据!" << "" << true;
        // Each pair shows which check wins when two fail at once.
        QTest::newRow("outside the month, five decimals") << "收入" << "0.00001" << "" << QDate(2011, 5, 31)
                                                          << "不能编辑结算时间以外的数据!" << "" << true;
        QTest::newRow("no summary, not an amount") << "" << "12,5" << "" << in << "摘要不能为空,请重新输入!"
                                                   << "DBComboBox_zy" << false;
        // Full-width digits are amounts like any other.
        QTest::newRow("full-width debit and credit") << "收入" << "５" << "１．５" << in
                                                     << "借方和贷方不能同时有金额,请重新输入!" << "DBEdit_jf" << false;
        // 0.00001 in full-width digits has five decimals just as the half-width form does.
        QTest::newRow("full-width, five decimals") << "支出" << "" << "０．００００１" << in
                                                   << "贷方(减少)最多只能有四位小数,请重新输入!" << "DBEdit_df" << false;
    }
    void saveRefusals()
    {
        QFETCH(QString, summary);
        QFETCH(QString, debit);
        QFETCH(QString, credit);
        QFETCH(QDate, day);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(bool, discarded);
        Journal j;
        // An earlier entry makes the dataset count 1. A refused row still pending makes it 2, and
        // a dropped row brings it back to 1.
        insertEntry(j.db, QStringLiteral("2011-06-01"), QStringLiteral("收入"), QStringLiteral("在先"), 10000, 0, 10000);
        j.open();
        j.edit([&](cashbook::TForm_xjrjz_edit *e) {
            e->bitbtn_add->click();
            // The date is typed in yyyy-M-d form over the default.
            retype(e->DBDateEdit1, day.toString(QStringLiteral("yyyy-M-d")));
            typeText(e->DBComboBox_zy, summary);
            typeText(e->DBEdit_jf, debit);
            typeText(e->DBEdit_df, credit);
            e->bitbtn_save->click();
            // Exactly one message: checking stops at the first refusal.
            QCOMPARE(j.ui.texts(), QStringList{message});
            QCOMPARE(j.ui.messages.first().title, QStringLiteral("提示"));
            QCOMPARE(j.db.dm().q_xjrjz.recordCount(), discarded ? 1 : 2);
            if (!focus.isEmpty())
                QCOMPARE(focusedBox()->objectName(), focus);
            // "返回" stays disabled while a refused row is still pending and is enabled once the row
            // is dropped.
            QCOMPARE(e->bitbtn_return->isEnabled(), discarded);
            if (!discarded)
                QCOMPARE(e->DBEdit_jf->text(), debit);      // what was typed is kept for correcting
            // Cancel discards whatever is pending, so the final count shows no refused row ever
            // reached the table.
            e->bitbtn_cancel->click();
            e->bitbtn_return->click();
        });
        QCOMPARE(entries(j.db).size(), 1);
    }

    // What the amount parser takes the entry takes: full-width digits and points as an
    // input method types them, blanks around.
    void amountsAsTyped_data()
    {
        // Each row is a summary, an amount typed as an input method would type it, and the debit
        // and credit it must store.
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("debit");
        QTest::addColumn<qint64>("credit");
        // １２．５ becomes 12.5 × 10000 = 125000.
        QTest::newRow("full-width debit") << "收入" << "１２．５" << qint64(125000) << qint64(0);
        // 0.0001 is the smallest unit and stores as 1.
        QTest::newRow("full-width credit") << "支出" << "０．０００１" << qint64(0) << qint64(1);
        // The blanks around the figure are dropped, and 7 stores as 70000.
        QTest::newRow("half-width with blanks") << "收入" << " 7 " << qint64(70000) << qint64(0);
    }
    void amountsAsTyped()
    {
        QFETCH(QString, summary);
        QFETCH(QString, typed);
        QFETCH(qint64, debit);
        QFETCH(qint64, credit);
        Journal j;
        j.open();
        j.edit([&](cashbook::TForm_xjrjz_edit *e) {
            e->bitbtn_add->click();
            typeText(e->DBComboBox_zy, summary);
            // The row's nonzero column decides which box receives the typed text.
            typeText(debit != 0 ? e->DBEdit_jf : e->DBEdit_df, typed);
            e->bitbtn_save->click();
            QVERIFY2(j.ui.messages.isEmpty(), qPrintable(j.ui.lastText()));
            // As the month's only entry, its balance is its debit minus its credit, in the same
            // units amountText formats.
            QCOMPARE(e->DBEdit_ye->text(), cashbook::amountText(debit - credit));
            e->bitbtn_return->click();
        });
        const QList<Entry> all = entries(j.db);
        QCOMPARE(all.size(), 1);
        QCOMPARE(all.at(0).debit, debit);
        QCOMPARE(all.at(0).credit, credit);
        QCOMPARE(all.at(0).balance, debit - credit);
    }

    void editingAnEntryRebalancesTheMonthOnClose()
    {
        Journal j;
        // Inserted out of date order with zero balances. Only the rebalance on close can give the
        // balances checked below.
        insertEntry(j.db, QStringLiteral("2011-06-02"), QStringLiteral("收入"), QStringLiteral("甲"), 10000, 0);
        insertEntry(j.db, QStringLiteral("2011-06-01"), QStringLiteral("收入"), QStringLiteral("乙"), 20000, 0);
        insertEntry(j.db, QStringLiteral("2011-06-02"), QStringLiteral("支出"), QStringLiteral("丙"), 0, 5000);
        j.open();
        // Makes 甲 the current row, so the dialog opens on it.
        QVERIFY(j.db.dm().q_xjrjz.locate(QStringLiteral("明细"), QStringLiteral("甲")));
        j.edit([&j](cashbook::TForm_xjrjz_edit *e) {
            QCOMPARE(e->DBEdit_mx->text(), QStringLiteral("甲"));
            // Selecting all first makes "3" replace 1.00, storing 30000.
            e->DBEdit_jf->selectAll();
            QTest::keyClicks(e->DBEdit_jf, QStringLiteral("3"));
            e->bitbtn_save->click();
            QVERIFY(j.ui.messages.isEmpty());
            e->bitbtn_return->click();
        });
        const QList<Entry> all = entries(j.db);
        // 乙 on the 1st, then 甲 and 丙 on the 2nd in the order of their numbers.
        QCOMPARE(all.at(0).balance, 20000);
        QCOMPARE(all.at(1).detail, QStringLiteral("甲"));
        QCOMPARE(all.at(1).balance, 50000);
        QCOMPARE(all.at(2).balance, 45000);
    }

    void remarkOpensTheMemoWindow()
    {
        Journal j;
        insertEntry(j.db, QStringLiteral("2011-06-01"), QStringLiteral("收入"), QStringLiteral("甲"), 10000, 0);
        j.open();
        // Registered before the edit dialog opens. The double-click on 备注 then opens this memo
        // window, whose text is taken back into 备注 when it returns.
        j.ui.onModal<refdata::TForm_bz>([](refdata::TForm_bz *memo) {
            typeText(memo->DBMemo1, QStringLiteral("押金收据第二联"));
            memo->bitbtn_returnClick();
        });
        j.edit([&j](cashbook::TForm_xjrjz_edit *e) {
            // End puts the cursor after 甲, so the typed 乙 appends and gives 甲乙.
            QTest::keyClick(e->DBEdit_mx, Qt::Key_End);
            typeText(e->DBEdit_mx, QStringLiteral("乙"));
            // The double-click goes to the plain text edit's viewport, which receives its mouse
            // events.
            QTest::mouseDClick(e->DBEdit_bz->viewport(), Qt::LeftButton);
            QCOMPARE(e->DBEdit_bz->toPlainText(), QStringLiteral("押金收据第二联"));
            QCOMPARE(e->DBEdit_mx->text(), QStringLiteral("甲乙"));   // typing elsewhere is kept
            e->bitbtn_save->click();
            QVERIFY2(j.ui.texts().isEmpty(), qPrintable(j.ui.lastText()));
            e->bitbtn_return->click();
        });
        // shown lists the class names of the modal windows that were opened.
        QVERIFY(j.ui.shown.contains(QStringLiteral("refdata::TForm_bz")));
        // The table holds a single row, so one step reads it.
        data::Statement st(j.db.dm().ADO_system.handle(), QStringLiteral("SELECT 备注, 明细 FROM 现金日记帐"));
        QVERIFY(st.step());
        QCOMPARE(st.text(0), QStringLiteral("押金收据第二联"));
        QCOMPARE(st.text(1), QStringLiteral("甲乙"));
    }

    void searchFindsSummariesContainingIncome()
    {
        Journal j;
        // 租赁收入 contains 收入 and 支出 does not. The 2010 entry lies outside the month, yet the search
        // still finds it.
        insertEntry(j.db, QStringLiteral("2011-06-01"), QStringLiteral("租赁收入"), QStringLiteral("甲"), 10000, 0);
        insertEntry(j.db, QStringLiteral("2011-06-02"), QStringLiteral("支出"), QStringLiteral("乙"), 0, 10000);
        insertEntry(j.db, QStringLiteral("2010-01-05"), QStringLiteral("收入"), QStringLiteral("丙"), 10000, 0);
        j.open();
        j.ui.onModal<cashbook::TForm_xjrjz_cx>([](cashbook::TForm_xjrjz_cx *s) {
            s->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(s));
            // Enter from 凭证号 reaches the summary criterion. Nine more Enters pass every other
            // criterion to 备注, where Enter starts the search.
            s->Edit_pzh->setFocus();
            enter();
            type(QStringLiteral("收入"));
            for (int i = 0; i < 9; ++i)        // on through every criterion to 备注
                enter();
            QCOMPARE(focused(), s->Edit_bz);
            enter();                            // Enter in 备注 searches
        });
        j.window->bitbtn_searchClick();
        QVERIFY(j.ui.messages.isEmpty());
        QStringList found;
        data::Dataset &q = j.db.dm().q_xjrjz;
        // The dataset now holds the search result instead of the month.
        for (q.first(); !q.eof(); q.next())
            found << q.asString(QStringLiteral("明细"));
        // Ordered by date: 丙 from 2010 comes before 甲.
        QCOMPARE(found, (QStringList{QStringLiteral("丙"), QStringLiteral("甲")}));

        // "编辑" and closing the dialog bring the settlement month back.
        j.edit([](cashbook::TForm_xjrjz_edit *e) { e->bitbtn_return->click(); });
        // After the dialog closes the dataset is June again, 甲 and 乙, without 丙.
        QCOMPARE(q.recordCount(), 2);
        QVERIFY(!q.locate(QStringLiteral("明细"), QStringLiteral("丙")));
    }

    void searchRefusalsAndSearchingAgain()
    {
        Journal j;
        insertEntry(j.db, QStringLiteral("2011-06-01"), QStringLiteral("收入"), QStringLiteral("甲"), 10000, 0);
        j.open();
        // Answers are consumed in the order the questions are asked.
        j.ui.answer(true);      // nothing found: search again
        j.ui.answer(false);     // nothing found again: give up
        bool stayedOpen = false;
        j.ui.onModal<cashbook::TForm_xjrjz_cx>([&](cashbook::TForm_xjrjz_cx *s) {
            // A reader hears which range a bound belongs to.
            QCOMPARE(s->Edit_jf_from->accessibleName(), QStringLiteral("借方金额 大于"));
            QCOMPARE(s->Edit_jf_to->accessibleName(), QStringLiteral("借方金额 小于"));
            QCOMPARE(s->DateEdit_to->accessibleName(), QStringLiteral("日期 到"));
            // The test expects "100" as a lone lower bound to be refused with the 借方 message and
            // the focus kept on that box.
            QTest::keyClicks(s->Edit_jf_from, QStringLiteral("100"));
            s->bitbtn_findClick();
            QCOMPARE(j.ui.lastText(), QStringLiteral("借方金额输入错误,请重新输入!"));
            QCOMPARE(focused(), s->Edit_jf_from);
            s->Edit_jf_from->clear();
            // "%" finds nothing, which shows it is matched as a plain character. The first
            // question is answered yes, so the dialog stays open and keeps the criterion.
            QTest::keyClicks(s->Edit_mx, QStringLiteral("%"));
            s->bitbtn_findClick();
            stayedOpen = s->isVisible();
            QCOMPARE(s->Edit_mx->text(), QStringLiteral("%"));
            s->Edit_mx->clear();
            // The typed x becomes X. It finds nothing either, and the second answer, no, closes
            // the dialog.
            QTest::keyClicks(s->Edit_mx, QStringLiteral("x"));
            QCOMPARE(s->Edit_mx->text(), QStringLiteral("X"));  // letters turn into capitals
            s->bitbtn_findClick();
            QVERIFY(!s->isVisible());
        });
        j.window->bitbtn_searchClick();
        QVERIFY(stayedOpen);
        // One identical question per failed search.
        QCOMPARE(j.ui.questions, (QStringList{QStringLiteral("没有找到合适的记录,是否重新查找!!"),
                                              QStringLiteral("没有找到合适的记录,是否重新查找!!")}));
    }

    void deleteThenArrange_data()
    {
        QTest::addColumn<bool>("confirmDelete");
        QTest::addColumn<int>("entriesBefore");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<QList<qint64>>("balances");
        const QString del = QStringLiteral("要删除当前记录吗? ");
        const QString arrange = QStringLiteral("确实需要整理当前核算时间的记录吗? ");
        // With the deletion declined, the rows keep their marker balance 777, and "整理" is still
        // offered and declined.
        QTest::newRow("delete answered no still offers arrange") << false << 3 << QStringList{del, arrange}
                                                                 << QList<qint64>{777, 777, 777};
        // The middle entry of 20000 goes. The rest are recomputed at once even though "整理" is
        // declined: 10000, then 10000 + 30000 = 40000.
        QTest::newRow("the deleted entry's balance is gone at once") << true << 3 << QStringList{del, arrange}
                                                                     << QList<qint64>{10000, 40000};
        // Removing the only row leaves nothing to arrange, so only the delete question is asked.
        QTest::newRow("deleting the month's last entry asks nothing more") << true << 1 << QStringList{del}
                                                                           << QList<qint64>{};
    }
    void deleteThenArrange()
    {
        QFETCH(bool, confirmDelete);
        QFETCH(int, entriesBefore);
        QFETCH(QStringList, questions);
        QFETCH(QList<qint64>, balances);
        Journal j;
        const qint64 amounts[] = {10000, 20000, 30000};
        for (int i = 0; i < entriesBefore; ++i)
            insertEntry(j.db, QStringLiteral("2011-06-0%1").arg(i + 1), QStringLiteral("收入"), QString::number(i), amounts[i], 0,
                        777);
        j.open();
        // The middle row when there are several, otherwise the single row. expectOk fails the test
        // if the move fails.
        expectOk(j.db.dm().q_xjrjz.moveTo(entriesBefore > 1 ? 1 : 0), j.db.dm().q_xjrjz);
        j.ui.answer(confirmDelete);
        // The second queued answer declines "整理" and is only queued when that question is
        // expected.
        if (questions.size() > 1)
            j.ui.answer(false);     // "整理" declined
        j.window->bitbtn_deleteClick();
        QCOMPARE(j.ui.questions, questions);
        QList<qint64> now;
        for (const Entry &e : entries(j.db))
            now << e.balance;
        QCOMPARE(now, balances);
        // The dataset drops the deleted row too, matching the table's count.
        QCOMPARE(j.db.dm().q_xjrjz.recordCount(), balances.size());
    }

    void arrangeRebalancesAfterConfirmation()
    {
        Journal j;
        // Stale balances of 5 that only "整理" corrects.
        insertEntry(j.db, QStringLiteral("2011-06-01"), QStringLiteral("收入"), QStringLiteral("甲"), 10000, 0, 5);
        insertEntry(j.db, QStringLiteral("2011-06-02"), QStringLiteral("收入"), QStringLiteral("乙"), 20000, 0, 5);
        j.open();
        j.ui.answer(false);
        j.window->bitbtn_arrangeClick();
        // Declined: nothing changes.
        QCOMPARE(entries(j.db).at(1).balance, 5);
        j.ui.answer(true);
        j.window->bitbtn_arrangeClick();
        // Confirmed: 10000 + 20000 = 30000.
        QCOMPARE(entries(j.db).at(1).balance, 30000);
        QCOMPARE(j.ui.lastText(), QStringLiteral("整理完毕！"));
        // The grid shows the new balance without being reopened.
        QCOMPARE(j.window->grid()->value(1, QStringLiteral("余额")).toLongLong(), 30000);
    }

    void permissionGates_data()
    {
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("remove");
        QTest::addColumn<bool>("print");
        QTest::addColumn<bool>("search");
        // Either flag alone leaves "编辑" disabled; it needs both.
        QTest::newRow("add without edit") << QStringList{"日常业务增加权"} << false << false << false << false;
        QTest::newRow("edit without add") << QStringList{"日常业务编辑权"} << false << false << false << false;
        QTest::newRow("both") << QStringList{"日常业务增加权", "日常业务编辑权"} << true << false << false << false;
        // Delete, print and search each follow their own flag and do not need the editing pair.
        QTest::newRow("delete, print, search")
            << QStringList{"日常业务删除权", "日常业务打印权", "基本资料查询权"} << false << true << true << true;
    }
    void permissionGates()
    {
        QFETCH(QStringList, flags);
        QFETCH(bool, edit);
        QFETCH(bool, remove);
        QFETCH(bool, print);
        QFETCH(bool, search);
        Journal j;
        // The session now carries only these flags, replacing the default operator's.
        TestDb::loginAs(QStringLiteral("收银员"), flags);
        insertEntry(j.db, QStringLiteral("2011-06-01"), QStringLiteral("收入"), QStringLiteral("甲"), 10000, 0);
        j.open();
        // Called after the login, since it reads the session's flags.
        j.window->applyGates();
        const auto enabled = [&j](const char *name) { return j.window->command(QString::fromLatin1(name))->isEnabled(); };
        QCOMPARE(enabled("bitbtn_edit"), edit);
        QCOMPARE(enabled("bitbtn_delete"), remove);
        QCOMPARE(enabled("bitbtn_print"), print);
        QCOMPARE(enabled("bitbtn_search"), search);
        // "退出" and "整理" stay enabled whatever the flags are.
        QVERIFY(enabled("bitbtn_out"));
        QVERIFY(enabled("bitbtn_arrange"));
        // A double-click on a row edits only with both flags.
        QTableView *view = j.window->grid()->view();
        const QRect cell = view->visualRect(view->model()->index(0, 0));
        // The first click selects the row; the view acts on the pressed row when the double-click
        // follows.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());   // the view acts on a pressed row
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        // The edit dialog opens on a double-click only where "编辑" is enabled.
        QCOMPARE(j.ui.shown.contains(QStringLiteral("cashbook::TForm_xjrjz_edit")), edit);
    }
};

ROTAF_TEST_MAIN(TestCashWindows)
#include "test_cash_windows.moc"
