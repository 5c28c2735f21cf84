// The date picker and the time box taken as a clerk types into them: a click on a part and
// the keys after it, as a keyboard sends them (Shift pressed on its own before ":").

#include "listwin/date_picker.h"
#include "listwin/time_box.h"

#include <QLineEdit>
#include <QTest>

using listwin::DatePicker;
using listwin::TimeBox;

namespace {

// Clicks into the part holding the given character position of the box's text.
void clickAt(QAbstractSpinBox *box, int column)
{
    QLineEdit *line = box->findChild<QLineEdit *>();
    QVERIFY(line);
    int x = 0;
    while (x < line->width() && line->cursorPositionAt(QPoint(x, line->height() / 2)) < column)
        ++x;
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(x, line->height() / 2));
}

void typeKeys(QWidget *box, const QString &keys)
{
    for (const QChar c : keys) {
        if (c == QLatin1Char(':')) {
            QTest::keyPress(box, Qt::Key_Shift);
            QTest::keyClick(box, Qt::Key_Colon, Qt::ShiftModifier);
            QTest::keyRelease(box, Qt::Key_Shift);
        } else {
            QTest::keyClicks(box, QString(c));
        }
    }
}

void show(QWidget *box)
{
    box->resize(140, 24);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box));
}

} // namespace

class TestPartTyping : public QObject {
    Q_OBJECT

private slots:
    void dateAfterAClick_data()
    {
        QTest::addColumn<int>("column");   // where the click lands in "2026-12-13"
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("date");
        QTest::newRow("a whole date from the year") << 2 << "2015-01-01" << QDate(2015, 1, 1);
        QTest::newRow("digits only") << 2 << "20160203" << QDate(2016, 2, 3);
        QTest::newRow("slashes") << 2 << "2017/4/5" << QDate(2017, 4, 5);
        QTest::newRow("the year alone") << 2 << "2011" << QDate(2011, 12, 13);
        QTest::newRow("the month alone") << 6 << "03" << QDate(2026, 3, 13);
        QTest::newRow("the day alone") << 9 << "7" << QDate(2026, 12, 7);
    }
    void dateAfterAClick()
    {
        QFETCH(int, column);
        QFETCH(QString, keys);
        QFETCH(QDate, date);
        DatePicker picker;
        picker.setDate(QDate(2026, 12, 13));
        show(&picker);
        clickAt(&picker, column);
        typeKeys(&picker, keys);
        QCOMPARE(picker.date(), date);
    }

    void timeAfterAClick_data()
    {
        QTest::addColumn<int>("column");   // where the click lands in "08:04:00"
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QTime>("time");
        QTest::newRow("a whole time from the hour") << 1 << "18:30:00" << QTime(18, 30, 0);
        QTest::newRow("digits only") << 1 << "183015" << QTime(18, 30, 15);
        QTest::newRow("the minutes alone") << 4 << "45" << QTime(8, 45, 0);
    }
    void timeAfterAClick()
    {
        QFETCH(int, column);
        QFETCH(QString, keys);
        QFETCH(QTime, time);
        TimeBox box;
        box.setTime(QTime(8, 4, 0));
        show(&box);
        clickAt(&box, column);
        typeKeys(&box, keys);
        QCOMPARE(box.time(), time);
    }
};

QTEST_MAIN(TestPartTyping)
#include "test_part_typing.moc"
