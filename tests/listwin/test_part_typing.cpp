// The date picker and the time box taken as a clerk types into them: a click on a part and
// the keys after it, as a keyboard sends them (Shift pressed on its own before ":").

#include "test_main.h"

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
    void typedAfterAClick_data()
    {
        QTest::addColumn<bool>("date");     // the date picker (from 2026-12-13), or the time box (08:04:00)
        QTest::addColumn<int>("column");    // where the click lands in the box's text
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a whole date from the year") << true << 2 << "2015-01-01" << "2015-01-01";
        QTest::newRow("date digits only") << true << 2 << "20160203" << "2016-02-03";
        QTest::newRow("slashes") << true << 2 << "2017/4/5" << "2017-04-05";
        QTest::newRow("the year alone") << true << 2 << "2011" << "2011-12-13";
        QTest::newRow("the month alone") << true << 6 << "03" << "2026-03-13";
        QTest::newRow("the day alone") << true << 9 << "7" << "2026-12-07";
        QTest::newRow("a whole time from the hour") << false << 1 << "18:30:00" << "18:30:00";
        QTest::newRow("time digits only") << false << 1 << "183015" << "18:30:15";
        QTest::newRow("the minutes alone") << false << 4 << "45" << "08:45:00";
    }
    void typedAfterAClick()
    {
        QFETCH(bool, date);
        QFETCH(int, column);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        DatePicker picker;
        picker.setDate(QDate(2026, 12, 13));
        TimeBox timeBox;
        timeBox.setTime(QTime(8, 4, 0));
        QAbstractSpinBox *box = date ? static_cast<QAbstractSpinBox *>(&picker) : &timeBox;
        show(box);
        clickAt(box, column);
        typeKeys(box, keys);
        QCOMPARE(box->text(), shown);
    }
};

ROTAF_TEST_MAIN(TestPartTyping)
#include "test_part_typing.moc"
