// The statistics windows as an operator meets them: opened from the menu, criteria typed
// with the keyboard, "统计", the grid, its total and its chart, "删除", the title sorts.

#include "test_main.h"

#include "scripted_ui.h"
#include "test_db.h"

#include "stats/chart_pane.h"
#include "stats/tj_windows.h"

#include "data/dm.h"
#include "data/statement.h"
#include "listwin/date_box.h"
#include "listwin/db_grid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

using namespace stats;
using platform::ScriptedUi;

namespace {

// The display texts of one grid column, top to bottom.
QStringList column(StatWindow *w, const QString &field)
{
    // Reads each row's display role at the field's column, so the list holds the strings the grid
    // shows, in the model's row order.
    QStringList out;
    listwin::DbGrid *g = w->grid();
    const int c = g->columnOfField(field);
    for (int r = 0; r < g->model()->rowCount(); ++r)
        out << g->model()->index(r, c).data().toString();
    return out;
}

// Types text with key events, Chinese characters as the text of a key as an input method
// would deliver them.
void type(QWidget *box, const QString &text)
{
    // ASCII characters go through keyClick as ordinary keys. Anything else is sent as a
    // Key_unknown event carrying the character as its text, the way committed input-method text
    // reaches the widget.
    for (QChar ch : text) {
        if (ch.unicode() < 128)
            QTest::keyClick(box, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// Calls back on the first paint of a widget.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget *w, std::function<void()> onPaint)
        : m_onPaint(std::move(onPaint))
    {
        w->installEventFilter(this);
    }
    bool painted = false;

protected:
    // Fires the callback only on the first Paint event, and returns false so the widget still
    // paints itself.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && !painted) {
            painted = true;
            m_onPaint();
        }
        return false;
    }

private:
    std::function<void()> m_onPaint;
};

// The footer under the numbera column, which the tests read as the total of the counted column.
QString total(StatWindow *w) { return w->grid()->footerText(w->grid()->columnOfField(QStringLiteral("numbera"))); }

// Inserts levels named 级1 to 级count in that order; with count 12 the names run 级1 … 级12.
void addLevels(TestDb &db, int count)
{
    for (int i = 1; i <= count; ++i)
        db.exec(QStringLiteral("insert into 会员级别 (会员级别) values (?)"), {QStringLiteral("级%1").arg(i)});
}

// The level is written both as 会员级别 and as 所属区域. stopped becomes 1 in 停用, the column that the 有效
// and 失效 scopes separate on.
void addMember(TestDb &db, const QString &level, const QString &joined, bool stopped = false)
{
    db.exec(QStringLiteral("insert into 会员资料 (会员姓名,会员级别,所属区域,入会时间,停用,操作员) values ('某',?,?,?,?,'甲')"),
            {level, level, joined, stopped ? 1 : 0});
}

// Opens a window from its command and runs the script inside.
template <class Window>
void open(ScriptedUi &ui, const std::function<void(Window *)> &script)
{
    // Finds the config whose name, prefixed with stats::, equals the window class's meta-object
    // name. If none matches, QVERIFY returns from open early, so no window is opened.
    const StatWindowConfig *config = nullptr;
    for (const StatWindowConfig &c : statWindows())
        if (QStringLiteral("stats::") + c.name == QString::fromLatin1(Window::staticMetaObject.className()))
            config = &c;
    QVERIFY(config);
    // The handler is registered before runStatWindow because the window appears, and the script
    // runs, during that call.
    ui.onModal<Window>([&](Window *w) { script(w); });
    runStatWindow(nullptr, config->name);
}

} // namespace

// Each test builds its own ScriptedUi and TestDb and seeds rows with SQL. It then drives one
// window from inside the modal script and checks the grid, footer, chart and messages there.
class TestStatWindows : public QObject {
    Q_OBJECT

private slots:
    // Every window: its caption and columns, an emptied 通用 shown empty, "导出" disabled,
    // "打印" only with 统计分析打印权, q_tongyong closed afterwards.
    void everyWindowOpensEmpty_data()
    {
        QTest::addColumn<QString>("name");
        // One data row per configured window, named after it, so a failure names the window.
        for (const StatWindowConfig &c : statWindows())
            QTest::newRow(qPrintable(c.name)) << c.name;
    }

    void everyWindowOpensEmpty()
    {
        QFETCH(QString, name);
        // Dereferenced without a check; the name comes from statWindows itself, so it is always a
        // configured one.
        const StatWindowConfig &config = *statWindow(name);
        ScriptedUi ui;
        TestDb db;
        TestDb::loginAs(QStringLiteral("甲"), {QStringLiteral("统计分析权")});
        // A leftover 通用 row that the window must not show and that must be gone once it closes.
        db.exec(QStringLiteral("insert into 通用 (texta,textc,numbera) values ('1','旧',5)"));
        bool ran = false;
        ui.onModal<StatWindow>([&](StatWindow *w) {
            // The handler is typed on the base StatWindow, so this checks that the window opened
            // for the name is the expected subclass; a failed compare returns before ran is set.
            QCOMPARE(QString::fromLatin1(w->metaObject()->className()), QStringLiteral("stats::") + name);
            ran = true;
            QCOMPARE(w->windowTitle(), config.caption);
            QCOMPARE(w->grid()->model()->rowCount(), 0);
            // Titles are compared in order against the config's columns, so a reordered or missing
            // column fails.
            QStringList titles;
            for (int i = 0; i < w->grid()->columnCount(); ++i)
                titles << w->grid()->column(i).title();
            QStringList expected;
            for (const StatColumn &c : config.columns)
                expected << c.title;
            QCOMPARE(titles, expected);
            // With an empty grid there is nothing to export; print stays off because the login
            // holds 统计分析权 but not 统计分析打印权.
            QVERIFY(!w->command(QStringLiteral("bitbtn_export"))->isEnabled());
            QVERIFY(!w->command(QStringLiteral("bitbtn_print"))->isEnabled());
            QVERIFY(w->command(QStringLiteral("bitbtn_delete"))->isEnabled());
            QVERIFY(!w->busyIndicator()->isVisible());
            QCOMPARE(w->printTitle(), QStringLiteral("Quenvar汽车俱乐部") + config.caption + QStringLiteral("打印清单"));
        });
        runStatWindow(nullptr, name);
        QVERIFY(ran);
        // After closing, the query is inactive and a fresh select finds 通用 empty, the seeded row
        // included.
        QVERIFY(!db.dm().q_tongyong.isActive());
        QVERIFY(data::TDm1::load(db.dm().q_search, {QStringLiteral("select * from 通用")}));
        QCOMPARE(db.dm().q_search.recordCount(), 0);
    }

    // The join-date range is checked before anything is counted; both ends inclusive.
    void memberCriteria_data()
    {
        QTest::addColumn<QString>("joinFrom");
        QTest::addColumn<QString>("joinTo");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("counts");
        // Seeded members: 级1 joined 2011-01-01 (active) and 2011-01-02 (stopped), 级2 2010-12-31,
        // 级3 2011-01-01. With no range all four count, giving 2, 1, 1.
        QTest::newRow("none") << "" << "" << "全部" << "" << QStringList{"2", "1", "1"};
        // A one-day range is inclusive at both ends: only the two 2011-01-01 members count, 1 for
        // 级1 and 1 for 级3.
        QTest::newRow("one day") << "2011-01-01" << "2011-01-01" << "全部" << "" << QStringList{"1", "0", "1"};
        // Short and undelimited dates are accepted: 2011-1-1 to 20110102 takes both 级1 members and
        // 级3, but not 级2's 2010-12-31.
        QTest::newRow("typed short") << "2011-1-1" << "20110102" << "全部" << "" << QStringList{"2", "0", "1"};
        // 有效 drops the stopped 级1 member; 失效 keeps only that member.
        QTest::newRow("有效") << "" << "" << "有效" << "" << QStringList{"1", "1", "1"};
        QTest::newRow("失效") << "" << "" << "失效" << "" << QStringList{"1", "0", "0"};
        // A range with one end empty, or an end that is no date, is refused with the same message
        // before anything is counted.
        QTest::newRow("from only") << "2011-01-01" << "" << "全部" << "入会时间输入错误,请重新输入" << QStringList{};
        QTest::newRow("to only") << "" << "2011-01-01" << "全部" << "入会时间输入错误,请重新输入" << QStringList{};
        QTest::newRow("no date") << "2011-13-45" << "2011-01-01" << "全部" << "入会时间输入错误,请重新输入"
                                 << QStringList{};
        // A from date later than the to date gets its own message.
        QTest::newRow("reversed") << "2011-01-02" << "2011-01-01" << "全部"
                                  << "入会时间从不能大于入会时间到,请重新输入" << QStringList{};
    }

    void memberCriteria()
    {
        QFETCH(QString, joinFrom);
        QFETCH(QString, joinTo);
        QFETCH(QString, scope);
        QFETCH(QString, message);
        QFETCH(QStringList, counts);
        ScriptedUi ui;
        TestDb db;
        addLevels(db, 3);
        addMember(db, QStringLiteral("级1"), QStringLiteral("2011-01-01 00:00:00"));
        addMember(db, QStringLiteral("级1"), QStringLiteral("2011-01-02 00:00:00"), true);
        addMember(db, QStringLiteral("级2"), QStringLiteral("2010-12-31 00:00:00"));
        addMember(db, QStringLiteral("级3"), QStringLiteral("2011-01-01 00:00:00"));
        open<stats::TForm_tj_level>(ui, [&](stats::TForm_tj_level *w) {
            // keyClicks types the text key by key, so the date boxes are tested on parsing typed
            // input rather than on a set date.
            QTest::keyClicks(w->joinFrom(), joinFrom);
            QTest::keyClicks(w->joinTo(), joinTo);
            // The scope radio button is found by object name, which the data row gives as 全部, 有效
            // or 失效.
            w->findChild<QRadioButton *>(scope)->setChecked(true);
            QTest::mouseClick(w->countButton(), Qt::LeftButton);
            if (message.isEmpty()) {
                QVERIFY(ui.messages.isEmpty());
                // Every level gets a row even with a count of 0, in level order.
                QCOMPARE(column(w, QStringLiteral("textc")), (QStringList{"级1", "级2", "级3"}));
                QCOMPARE(column(w, QStringLiteral("numbera")), counts);
            } else {
                // A refusal shows exactly one information message titled 提示, puts focus back on
                // the from box and leaves the grid empty.
                QCOMPARE(ui.texts(), QStringList{message});
                QCOMPARE(ui.messages.first().title, QStringLiteral("提示"));
                QCOMPARE(ui.messages.first().icon, platform::Icon::Information);
                QCOMPARE(QApplication::focusWidget(), w->joinFrom());
                QCOMPARE(w->grid()->model()->rowCount(), 0);
            }
        });
    }

    // From ten rows on the grid still reads 1, 2, … 12; "删除" asks, removes the row and the
    // total and the chart follow; "统计" brings the row back; a title click re-sorts the chart.
    void resultRowsDeleteAndSort()
    {
        ScriptedUi ui;
        TestDb db;
        addLevels(db, 12);
        // Level i gets i members, so counts run from 1 to 12 and total 78 (12·13/2).
        for (int i = 1; i <= 12; ++i)
            for (int k = 0; k < i; ++k)
                addMember(db, QStringLiteral("级%1").arg(i), QStringLiteral("2011-01-01 00:00:00"));
        open<stats::TForm_tj_level>(ui, [&](stats::TForm_tj_level *w) {
            // "删除" on the empty grid does nothing (a question would fail the test).
            w->runCommand(QStringLiteral("bitbtn_delete"));
            QTest::mouseClick(w->countButton(), Qt::LeftButton);
            QStringList numbers;
            for (int i = 1; i <= 12; ++i)
                numbers << QString::number(i);
            QCOMPARE(column(w, QStringLiteral("texta")), numbers);
            QCOMPARE(total(w), QStringLiteral("78"));
            // Events are processed before each chart check, so the chart is read after its pending
            // updates have run.
            QCoreApplication::processEvents();
            QCOMPARE(w->chartPane()->chart().values.size(), 12);
            QCOMPARE(w->chartPane()->chart().labels.first(), QStringLiteral("级1"));

            // Row 11 is the last one, 级12 with 12 members; deleting it leaves 11 rows and a total
            // of 78 − 12 = 66.
            expectOk(w->grid()->dataset()->moveTo(11), *w->grid()->dataset());
            // The answer is set before the command, so the confirmation question is answered yes.
            ui.answer(true);
            w->runCommand(QStringLiteral("bitbtn_delete"));
            QCOMPARE(ui.questions, QStringList{QStringLiteral("要删除当前记录吗? ")});
            QCOMPARE(w->grid()->model()->rowCount(), 11);
            QCOMPARE(total(w), QStringLiteral("66"));
            QCoreApplication::processEvents();
            QCOMPARE(w->chartPane()->chart().values.size(), 11);

            // After two clicks on the numbera title, the largest remaining count, 级11's 11, heads
            // the chart.
            w->grid()->titleClick(w->grid()->columnOfField(QStringLiteral("numbera")), false);
            w->grid()->titleClick(w->grid()->columnOfField(QStringLiteral("numbera")), false);   // descending
            QCoreApplication::processEvents();
            QCOMPARE(w->chartPane()->chart().labels.first(), QStringLiteral("级11"));
            QCOMPARE(w->chartPane()->chart().values.first(), 11.0);

            // Counting again restores the deleted row, clears the sort marks and puts the chart
            // back in level order.
            QTest::mouseClick(w->countButton(), Qt::LeftButton);
            QCOMPARE(column(w, QStringLiteral("texta")), numbers);
            QCOMPARE(total(w), QStringLiteral("78"));
            QCOMPARE(w->grid()->sortMarking().marks().size(), 0);
            QCoreApplication::processEvents();
            QCOMPARE(w->chartPane()->chart().labels.first(), QStringLiteral("级1"));

            QVERIFY(w->chartPane()->isVisible());
            // bitbtn_chart hides the chart pane that was visible.
            w->runCommand(QStringLiteral("bitbtn_chart"));
            QVERIFY(!w->chartPane()->isVisible());
        });
    }

    // The count runs off the window's thread: the window keeps handling its events and the
    // busy indicator shows until the result is in.
    void busyWhileCounting()
    {
        ScriptedUi ui;
        TestDb db;
        addLevels(db, 2);
        open<stats::TForm_tj_level>(ui, [&](stats::TForm_tj_level *w) {
            // The indicator takes the button's place: the window keeps its size, and the
            // focus comes back to the button.
            const QSize size = w->size();
            w->countButton()->setFocus();
            bool seenBusy = false;
            // The zero-delay timer can fire only if events are processed while the click's count
            // runs. It records whether, at that moment, the window was counting, showing the
            // indicator and at its old size.
            QTimer::singleShot(0, w, [&] {
                seenBusy = w->isCounting() && w->busyIndicator()->isVisible() && w->size() == size;
            });
            QTest::mouseClick(w->countButton(), Qt::LeftButton);
            // The timer ran mid-count; once the click returns, the count is over and the indicator
            // is hidden again.
            QVERIFY(seenBusy);
            QVERIFY(!w->isCounting());
            QVERIFY(!w->busyIndicator()->isVisible());
            QCOMPARE(w->grid()->model()->rowCount(), 2);
            QCOMPARE(w->size(), size);
            QVERIFY(w->countButton()->hasFocus());
        });
    }

    // The window paints while the count waits: the database is held by a writer until the
    // busy indicator has painted, so a count that kept the window's events waiting would
    // find it held to the end and fail.
    void busyIndicatorPaintsWhileCounting()
    {
        ScriptedUi ui;
        TestDb db;
        addLevels(db, 2);
        open<TForm_tj_level>(ui, [&](TForm_tj_level *w) {
            // An exclusive transaction on the test connection blocks the count's reads until the
            // commit.
            db.exec(QStringLiteral("begin exclusive"));
            // The commit runs only on the indicator's first paint, so the count can finish only if
            // the window painted while the count was waiting.
            PaintWatch watch(w->busyIndicator(), [&] { db.exec(QStringLiteral("commit")); });
            QTest::mouseClick(w->countButton(), Qt::LeftButton);
            QVERIFY(watch.painted);
            // No error means the count did not give up on the locked database.
            QCOMPARE(ui.errors, QStringList());
            QCOMPARE(w->grid()->model()->rowCount(), 2);
        });
    }

    // An empty category table counts nothing: the grid keeps its rows.
    void emptyCategoriesKeepTheGrid()
    {
        ScriptedUi ui;
        TestDb db;
        addLevels(db, 2);
        open<stats::TForm_tj_level>(ui, [&](stats::TForm_tj_level *w) {
            QTest::mouseClick(w->countButton(), Qt::LeftButton);
            QCOMPARE(w->grid()->model()->rowCount(), 2);
            // With the level table emptied, the second count has no categories; the two rows from
            // the first count stay and no message appears.
            db.exec(QStringLiteral("delete from 会员级别"));
            QTest::mouseClick(w->countButton(), Qt::LeftButton);
            QCOMPARE(w->grid()->model()->rowCount(), 2);
            QVERIFY(ui.messages.isEmpty());
        });
    }

    // The rows go into 通用 as they are counted, in one transaction: a write that fails half
    // way is reported and the previous result stays whole.
    void aFailedWriteKeepsThePreviousResult()
    {
        ScriptedUi ui;
        TestDb db;
        addLevels(db, 3);
        open<stats::TForm_tj_level>(ui, [&](stats::TForm_tj_level *w) {
            QTest::mouseClick(w->countButton(), Qt::LeftButton);
            QCOMPARE(w->grid()->model()->rowCount(), 3);
            // 级4 and 级5 make the next count write five rows. The trigger aborts the insert whose
            // texta is '4', which is the fourth row.
            db.exec(QStringLiteral("insert into 会员级别 (会员级别) values ('级4'),('级5')"));
            db.exec(QStringLiteral("create trigger full_table before insert on 通用 when new.texta='4' "
                                   "begin select raise(abort,'disk full'); end"));
            QTest::mouseClick(w->countButton(), Qt::LeftButton);
            QCOMPARE(ui.errors.size(), 1);
            QVERIFY(ui.errors.first().contains(QStringLiteral("disk full")));
            // Read through a new statement on the system connection: 通用 still holds three rows,
            // the first count's result, and the grid shows three.
            data::Statement held(db.dm().ADO_system.handle(), QStringLiteral("select count(*) from 通用"));
            QVERIFY(held.step());
            QCOMPARE(held.int64(0), 3);
            QCOMPARE(w->grid()->model()->rowCount(), 3);
        });
    }

    // The sex count: three fixed rows.
    void sexRows()
    {
        ScriptedUi ui;
        TestDb db;
        // Four members: one 男, two 女 and one with no sex; the 全部 row counts all four, the null one
        // included.
        db.exec(QStringLiteral("insert into 会员资料 (性别,操作员) values ('男','甲'),('女','甲'),('女','甲'),(null,'甲')"));
        open<stats::TForm_tj_sex>(ui, [&](stats::TForm_tj_sex *w) {
            QTest::mouseClick(w->countButton(), Qt::LeftButton);
            QCOMPARE(column(w, QStringLiteral("textc")), (QStringList{"男", "女", "全部"}));
            QCOMPARE(column(w, QStringLiteral("numbera")), (QStringList{"1", "2", "4"}));
        });
    }

    // The age count: width 10 by default, six rows; width 20 four.
    void ageRows()
    {
        ScriptedUi ui;
        // Now is pinned to 2011-06-30, so born 1991-06-30 is 20 that day, 1991-07-01 is still 19
        // and 1951-06-30 is 60.
        ui.pinNow(QDateTime(QDate(2011, 6, 30), QTime(9, 0)));
        TestDb db;
        db.exec(QStringLiteral("insert into 会员资料 (出生日期,操作员) values ('1991-06-30 00:00:00','甲'),"
                               "('1991-07-01 00:00:00','甲'),('1951-06-30 00:00:00','甲')"));
        open<stats::TForm_tj_time>(ui, [&](stats::TForm_tj_time *w) {
            QCOMPARE(w->ageStep()->value(), 10);
            QTest::mouseClick(w->countButton(), Qt::LeftButton);
            QCOMPARE(column(w, QStringLiteral("textc")),
                     (QStringList{"20岁以下", "20岁-29岁", "30岁-39岁", "40岁-49岁", "50岁-59岁", "60岁以上"}));
            // So 19 falls under 20岁以下, 20 under 20岁-29岁 and 60 under 60岁以上; a birthday on the
            // pinned day already counts.
            QCOMPARE(column(w, QStringLiteral("numbera")), (QStringList{"1", "1", "0", "0", "0", "1"}));
            w->ageStep()->setValue(20);
            QTest::mouseClick(w->countButton(), Qt::LeftButton);
            // With step 20 the middle bands become 20岁-39岁 and 40岁-59岁, and the two end rows stay,
            // giving four rows.
            QCOMPARE(column(w, QStringLiteral("textc")), (QStringList{"20岁以下", "20岁-39岁", "40岁-59岁", "60岁以上"}));
        });
    }

    // Service counts: both pickers start on today; a reversed range is refused; Enter in
    // the first picker goes on to the second.
    void serviceDays()
    {
        ScriptedUi ui;
        ui.pinNow(QDateTime(QDate(2011, 6, 30), QTime(9, 0)));
        TestDb db;
        db.exec(QStringLiteral("insert into 服务项目 (服务项目) values ('洗车'),('精洗车')"));
        // Records at 00:00:00 and 23:59:59 of 2011-06-30 fall inside a one-day range; the
        // 2011-07-01 record does not.
        db.exec(QStringLiteral("insert into 服务明细表 (服务内容,服务时间,操作员) values ('精洗车','2011-06-30 23:59:59','甲'),"
                               "('洗车','2011-06-30 00:00:00','甲'),('洗车','2011-07-01 00:00:00','甲')"));
        open<stats::TForm_tj_serve>(ui, [&](stats::TForm_tj_serve *w) {
            QCOMPARE(w->dateFrom()->date(), QDate(2011, 6, 30));
            QCOMPARE(w->dateTo()->date(), QDate(2011, 6, 30));
            QTest::mouseClick(w->countButton(), Qt::LeftButton);
            // 洗车 has two records that day and 精洗车 one, giving 2 and 1.
            QCOMPARE(column(w, QStringLiteral("numbera")), (QStringList{"2", "1"}));
            // A from date after the to date is refused with a warning, and focus goes to the from
            // picker.
            w->dateFrom()->setDate(QDate(2011, 7, 1));
            QTest::mouseClick(w->countButton(), Qt::LeftButton);
            QCOMPARE(ui.texts(), QStringList{QStringLiteral("服务时间从不能大于服务时间到,请重新输入!")});
            QCOMPARE(ui.messages.first().icon, platform::Icon::Warning);
            QCOMPARE(QApplication::focusWidget(), w->dateFrom());
            QTest::keyClick(w->dateFrom(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), w->dateTo());
        });
    }

    // Monthly counts: the content list holds every item in order; an empty or unreadable
    // year is refused; twelve rows with the year as chosen; Enter in the content list counts.
    void monthly()
    {
        ScriptedUi ui;
        TestDb db;
        db.exec(QStringLiteral("insert into 投诉内容 (投诉内容) values ('收费'),('安全')"));
        // February 2008 holds 态度 on the leap day's last second and 服务态度; March holds 收费. Only 收费
        // and 安全 are content items.
        db.exec(QStringLiteral("insert into 投诉明细表 (投诉内容,投诉时间,操作员) values ('态度','2008-02-29 23:59:59','甲'),"
                               "('服务态度','2008-02-10 10:00:00','甲'),('收费','2008-03-01 00:00:00','甲')"));
        open<stats::TForm_tj_accuse_yf>(ui, [&](stats::TForm_tj_accuse_yf *w) {
            QCOMPARE(w->contentList()->count(), 2);
            // 安全 comes first although 收费 was inserted first, so the list is not in insertion
            // order.
            QCOMPARE(w->contentList()->itemText(0), QStringLiteral("安全"));
            QVERIFY(w->contentList()->currentText().isEmpty());
            QVERIFY(w->yearList()->currentText().isEmpty());
            // The year list starts at 2005年 with nothing selected, so counting straight away is
            // refused.
            QCOMPARE(w->yearList()->itemText(0), QStringLiteral("2005年"));
            QTest::mouseClick(w->countButton(), Qt::LeftButton);
            QCOMPARE(ui.texts(), QStringList{QStringLiteral("没有输入统计年度,请重新输入!")});
            ui.clear();
            // Typed text that is no year, such as 年度, is refused with the same message.
            type(w->yearList(), QStringLiteral("年度"));
            QTest::mouseClick(w->countButton(), Qt::LeftButton);
            QCOMPARE(ui.texts(), QStringList{QStringLiteral("没有输入统计年度,请重新输入!")});
            ui.clear();
            // The text is cleared first, so 2008年 is not appended to 年度.
            w->yearList()->setCurrentText(QString());
            type(w->yearList(), QStringLiteral("2008年"));
            QTest::mouseClick(w->countButton(), Qt::LeftButton);
            QVERIFY(ui.messages.isEmpty());
            // Twelve month rows, each labelled with the chosen year. With no content chosen,
            // February counts both records and March 1.
            QCOMPARE(column(w, QStringLiteral("textb")), QStringList(12, QStringLiteral("2008年")));
            QCOMPARE(column(w, QStringLiteral("numbera")).mid(0, 4), (QStringList{"0", "2", "1", "0"}));
            // Return in the content list counts 态度 alone: February drops to 1 because 服务态度 is not
            // matched, and March drops to 0.
            type(w->contentList(), QStringLiteral("态度"));
            QTest::keyClick(w->contentList()->lineEdit(), Qt::Key_Return);
            QCOMPARE(column(w, QStringLiteral("numbera")).mid(0, 4), (QStringList{"0", "1", "0", "0"}));
            // A monthly count shows the chart pane's 折线图 child.
            QVERIFY(w->chartPane()->findChild<QWidget *>(QStringLiteral("折线图"))->isVisibleTo(w->chartPane()));
        });
    }

    // Customer × item: the pairs with records, numbered without gaps.
    void customerItems()
    {
        ScriptedUi ui;
        ui.pinNow(QDateTime(QDate(2011, 6, 30), QTime(9, 0)));
        TestDb db;
        // 王五 has no record and 张三 is stopped, so only 李四's 保养 pair is counted.
        db.exec(QStringLiteral("insert into 会员资料 (会员姓名,停用) values ('王五',0),('张三',1),('李四',0)"));
        db.exec(QStringLiteral("insert into 服务项目 (服务项目) values ('洗车'),('保养')"));
        db.exec(QStringLiteral("insert into 服务明细表 (会员姓名,服务内容,服务时间,操作员) values "
                               "('李四','保养','2011-06-30 08:00:00','甲'),('张三','洗车','2011-06-30 08:00:00','甲')"));
        open<stats::TForm_tj_serve_guest>(ui, [&](stats::TForm_tj_serve_guest *w) {
            QTest::mouseClick(w->countButton(), Qt::LeftButton);
            // The single row is numbered 1, and the chart labels the pair as 李四·保养.
            QCOMPARE(column(w, QStringLiteral("texta")), QStringList{"1"});
            QCOMPARE(column(w, QStringLiteral("textb")), QStringList{"李四"});
            QCOMPARE(column(w, QStringLiteral("textc")), QStringList{"保养"});
            QCoreApplication::processEvents();
            QCOMPARE(w->chartPane()->chart().labels, QStringList{"李四·保养"});
        });
    }
};

ROTAF_TEST_MAIN(TestStatWindows)
#include "test_stat_windows.moc"
