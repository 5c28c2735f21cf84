// The statistics date picker taken as a clerk types into it: a click on a part of the date
// and the keys after it.

#include "listwin/date_picker.h"

#include <QLineEdit>
#include <QTest>

using listwin::DatePicker;

class TestDatePicker : public QObject {
    Q_OBJECT

private slots:
    void typedAfterAClick_data()
    {
        QTest::addColumn<QString>("part");   // where the click lands
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("date");
        QTest::newRow("a whole date from the year") << "year" << "2015-01-01" << QDate(2015, 1, 1);
        QTest::newRow("digits only") << "year" << "20160203" << QDate(2016, 2, 3);
        QTest::newRow("slashes") << "year" << "2017/4/5" << QDate(2017, 4, 5);
        QTest::newRow("the year alone") << "year" << "2011" << QDate(2011, 12, 13);
        QTest::newRow("the month alone") << "month" << "03" << QDate(2026, 3, 13);
        QTest::newRow("the day alone") << "day" << "7" << QDate(2026, 12, 7);
    }
    void typedAfterAClick()
    {
        QFETCH(QString, part);
        QFETCH(QString, keys);
        QFETCH(QDate, date);
        DatePicker picker;
        picker.setDate(QDate(2026, 12, 13));
        picker.resize(140, 24);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        // A point inside the part: the first x whose cursor position falls in its middle.
        QLineEdit *line = picker.findChild<QLineEdit *>();
        QVERIFY(line);
        const int column = part == QLatin1String("year") ? 2 : part == QLatin1String("month") ? 6 : 9;
        int x = 0;
        while (x < line->width() && line->cursorPositionAt(QPoint(x, line->height() / 2)) < column)
            ++x;
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(x, line->height() / 2));
        QTest::keyClicks(&picker, keys);
        QCOMPARE(picker.date(), date);
    }
};

QTEST_MAIN(TestDatePicker)
#include "test_date_picker.moc"
