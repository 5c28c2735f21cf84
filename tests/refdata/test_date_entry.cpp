// Dates typed as a clerk types them, with real keystrokes, into the staff window's date boxes:
// from empty and over an old date, in the forms people write, cleared by deleting the text,
// untouched by the wheel and the arrow keys, left by Tab; text that is no date is refused
// before anything is stored. Also the empty list, where "编辑" has no row to take typing.

#include "test_main.h"

#include "refdata/staff.h"

#include "data/statement.h"
#include "listwin/date_box.h"
#include "scripted_ui.h"
#include "test_db.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

using platform::ScriptedUi;

namespace {

// Drives the staff window through its edit and save commands with simulated keystrokes and a wheel
// event, then reads the 公司员工 row back with its own SQL statement to compare what was stored with
// what the date box shows. Each test builds its own ScriptedUi and TestDb and inserts the row it
// needs. It then opens the window through openStaff, which loads q_change first so the window
// finds that row. The key script is only pressed after that. press turns a '|'-separated script
// into key clicks: bracketed tokens are special keys and anything else is typed as literal text.
const QString kJoined = QStringLiteral("入职日期");

// The staff window is built after this dataset is loaded, as its menu opener would leave it.
data::Dataset &lookup() { return data::Dm1()->q_change; }

// Reads one column of the named employee straight from the database, not from the window's
// dataset. The column name is pasted into the SQL while the employee name is bound. The tests
// expect a NULL column to read as an empty string. A missing row gives the marker text, which
// matches no expected date or empty string, so the comparison fails.
QString stored(TestDb &db, const QString &field, const QString &name)
{
    data::Statement st(db.dm().ADO_system.handle(),
                       QStringLiteral("select ") + field + QStringLiteral(" from 公司员工 where 员工姓名=?"));
    st.bind(1, name);
    return st.step() ? st.text(0) : QStringLiteral("<no row>");
}

std::unique_ptr<refdata::TForm_staff> openStaff()
{
    // These two SQL parts, trailing space included, are the ones runStaffList is checked to load
    // in test_simple_lists. A failed load only warns, so the test goes on and fails later on the
    // box contents.
    if (!data::TDm1::load(lookup(), {QStringLiteral("select * from 公司员工 "), QStringLiteral("order by 入职日期")}))
        qWarning("%s", qPrintable(lookup().lastError()));
    auto w = std::make_unique<refdata::TForm_staff>();
    w->show();
    // Activates the window so that setFocus in press, and the Tab in tabLeavesAnEmptyDateBox, move
    // the application's real focus.
    QApplication::setActiveWindow(w.get());
    return w;
}

// Keys as the operator presses them in the box (which has the focus).
void press(QWidget *box, const QString &keys)
{
    // Every script assumes the box has the focus, as if the operator had clicked into it first.
    box->setFocus(Qt::MouseFocusReason);
    // Steps are split on '|'. SkipEmptyParts makes an empty script press nothing. For example,
    // "<ctrl-a>|2025-06-01" selects all and then types ten characters.
    for (const QString &step : keys.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        // Only exact bracketed tokens count as special keys; any other step, even one containing
        // '<', is typed character by character.
        if (step == QLatin1String("<ctrl-a>"))
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        else if (step == QLatin1String("<del>"))
            QTest::keyClick(box, Qt::Key_Delete);
        else if (step == QLatin1String("<home>"))
            QTest::keyClick(box, Qt::Key_Home);
        else if (step == QLatin1String("<shift-right4>"))
            for (int i = 0; i < 4; ++i)
                QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
        else if (step == QLatin1String("<up>"))
            QTest::keyClick(box, Qt::Key_Up);
        else if (step == QLatin1String("<wheel>")) {
            // Centre of the box in its own coordinates, also mapped to global for the event.
            const QPointF at(box->width() / 2.0, box->height() / 2.0);
            // A vertical angle delta of 120 is one standard wheel notch upward. sendEvent delivers
            // the event synchronously, so the box has handled it before the next step runs.
            QWheelEvent wheel(at, box->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(box, &wheel);
        } else
            QTest::keyClicks(box, step);
    }
}

} // namespace

// Each _data slot supplies the rows for the slot of the same name without the suffix.
class TestDateEntry : public QObject {
    Q_OBJECT

private slots:
    void typedDatesAreStored_data();
    void typedDatesAreStored();
    void unreadableDateRefusedBeforeStoring_data();
    void unreadableDateRefusedBeforeStoring();
    void tabLeavesAnEmptyDateBox();
    void editOnAnEmptyListIsRefused();
};

void TestDateEntry::typedDatesAreStored_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("before");   // stored before; empty: none
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("after");    // stored after "存盘"; empty: NULL

    // Used both as the stored value and as the expected result of "wheel over a date", since the
    // wheel and the Up key must leave it unchanged.
    const QString old = QStringLiteral("2010-03-04 00:00:00");
    QTest::newRow("into the empty box") << kJoined << "" << "2020-01-02" << "2020-01-02 00:00:00";
    // The short and digits-only forms must be stored in the full form with a midnight time, the
    // same as the plain typed date.
    QTest::newRow("short form") << kJoined << "" << "2020-1-2" << "2020-01-02 00:00:00";
    QTest::newRow("digits only") << kJoined << "" << "20200102" << "2020-01-02 00:00:00";
    // Ctrl+A selects the whole old date, so the typing replaces it instead of being inserted into
    // it.
    QTest::newRow("over an old date") << kJoined << old << "<ctrl-a>|2025-06-01" << "2025-06-01 00:00:00";
    QTest::newRow("birthday over an old date") << "出生日期" << old << "<ctrl-a>|2025-06-01" << "2025-06-01 00:00:00";
    // Home and four Shift+Right select "2010" in "2010-03-04". Typing "2020" replaces only the
    // year, so the stored value becomes 2020-03-04.
    QTest::newRow("year selected and retyped") << kJoined << old << "<home>|<shift-right4>|2020"
                                               << "2020-03-04 00:00:00";
    // Deleting the selected text empties the box, and the column must be stored as NULL.
    QTest::newRow("deleted") << kJoined << old << "<ctrl-a>|<del>" << "";
    // Up and the wheel over an empty box must not produce a date, so the column stays NULL.
    QTest::newRow("up over an empty box") << kJoined << "" << "<up>" << "";
    QTest::newRow("wheel over an empty box") << kJoined << "" << "<wheel>" << "";
    QTest::newRow("wheel over a date") << kJoined << old << "<wheel>|<up>" << old;
}

void TestDateEntry::typedDatesAreStored()
{
    QFETCH(QString, field);
    QFETCH(QString, before);
    QFETCH(QString, keys);
    QFETCH(QString, after);

    ScriptedUi ui;
    TestDb db;
    QVERIFY(db.ok());
    // An empty "before" binds an invalid QVariant, so the column starts as NULL rather than as an
    // empty string.
    db.exec(QStringLiteral("insert into 公司员工 (员工姓名, ") + field + QStringLiteral(") values ('张三', ?)"),
            {before.isEmpty() ? QVariant() : QVariant(before)});
    auto w = openStaff();
    QWidget *box = w->entryBox(field);
    QVERIFY(qobject_cast<listwin::DateBox *>(box));
    // The box shows the first ten characters of the stored value: the date without its time. It
    // shows nothing when the column is NULL.
    QCOMPARE(static_cast<QLineEdit *>(box)->text(), before.left(10));

    // "编辑" must come first; outside adding or editing the date boxes are read-only and would
    // ignore the keys.
    QTest::mouseClick(w->command(QStringLiteral("bitbtn_edit")), Qt::LeftButton);
    press(box, keys);
    QTest::mouseClick(w->command(QStringLiteral("bitbtn_save")), Qt::LeftButton);
    // The save confirmation must be the only message, so any format complaint fails the row here.
    QCOMPARE(ui.texts(), QStringList{QStringLiteral("保存完毕！")});
    QCOMPARE(stored(db, field, QStringLiteral("张三")), after);
    QCOMPARE(static_cast<QLineEdit *>(box)->text(), after.left(10));
}

void TestDateEntry::unreadableDateRefusedBeforeStoring_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no such day") << "" << "2020-02-30" << "2020-02-30";
    QTest::newRow("letters") << "" << "today" << "today";
    QTest::newRow("half a date") << "" << "2020-01" << "2020-01";
    // The year "2010" is selected and replaced by ten characters. That leaves "2020-05-06"
    // followed by the untouched "-03-04", which the box must show unchanged.
    QTest::newRow("a whole date typed over the year only")
        << "2010-03-04 00:00:00" << "<home>|<shift-right4>|2020-05-06" << "2020-05-06-03-04";
}

// Nothing of the row is stored, the window stays editing with what was typed, and the
// message names the field.
void TestDateEntry::unreadableDateRefusedBeforeStoring()
{
    QFETCH(QString, before);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    ScriptedUi ui;
    TestDb db;
    QVERIFY(db.ok());
    // The phone is stored as '110' so the test can show that the phone changed at the edit below
    // is not written either.
    db.exec(QStringLiteral("insert into 公司员工 (员工姓名, 联系电话, 入职日期) values ('张三', '110', ?)"),
            {before.isEmpty() ? QVariant() : QVariant(before)});
    auto w = openStaff();
    QTest::mouseClick(w->command(QStringLiteral("bitbtn_edit")), Qt::LeftButton);
    press(w->entryBox(QStringLiteral("联系电话")), QStringLiteral("<ctrl-a>|120"));
    QWidget *joined = w->entryBox(kJoined);
    press(joined, keys);
    QTest::mouseClick(w->command(QStringLiteral("bitbtn_save")), Qt::LeftButton);
    // The complaint is the field's name followed by the format text.
    QCOMPARE(ui.texts(), QStringList{kJoined + QStringLiteral("格式不正确,请重新输入!")});
    // After the refusal the focus goes back to the date box.
    QCOMPARE(w->focusWidget(), joined);
    QCOMPARE(static_cast<QLineEdit *>(joined)->text(), shown);
    // '110' still stored shows that nothing of the row was written before the date was checked.
    QCOMPARE(stored(db, QStringLiteral("联系电话"), QStringLiteral("张三")), QStringLiteral("110"));
    QCOMPARE(stored(db, kJoined, QStringLiteral("张三")), before);
    // Save still enabled means the window is still editing.
    QVERIFY(w->command(QStringLiteral("bitbtn_save"))->isEnabled());
}

void TestDateEntry::tabLeavesAnEmptyDateBox()
{
    ScriptedUi ui;
    TestDb db;
    QVERIFY(db.ok());
    // Only the name is set, so 入职日期 is NULL and its box is empty.
    db.exec(QStringLiteral("insert into 公司员工 (员工姓名) values ('张三')"));
    auto w = openStaff();
    QTest::mouseClick(w->command(QStringLiteral("bitbtn_edit")), Qt::LeftButton);
    QWidget *joined = w->entryBox(kJoined);
    joined->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(joined, Qt::Key_Tab);
    // Passes only if the empty date box lets the focus move on.
    QVERIFY(QApplication::focusWidget() != joined);
}

// Before, "编辑" on an empty list made the boxes editable and "存盘" dropped what was typed
// without a word.
void TestDateEntry::editOnAnEmptyListIsRefused()
{
    ScriptedUi ui;
    TestDb db;
    QVERIFY(db.ok());
    // No row is inserted, so q_change opens empty.
    auto w = openStaff();
    QTest::mouseClick(w->command(QStringLiteral("bitbtn_edit")), Qt::LeftButton);
    QCOMPARE(ui.texts(), QStringList{QStringLiteral("记录为空，请增加!")});
    auto *name = static_cast<QLineEdit *>(w->entryBox(QStringLiteral("员工姓名")));
    // The name box stays read-only, so there is nowhere to type.
    QVERIFY(name->isReadOnly());
    QVERIFY(!w->command(QStringLiteral("bitbtn_save"))->isEnabled());
    // Save stays disabled, while "增加" stays enabled as the way to create a first row.
    QVERIFY(w->command(QStringLiteral("bitbtn_add"))->isEnabled());
}

ROTAF_TEST_MAIN(TestDateEntry)
#include "test_date_entry.moc"
