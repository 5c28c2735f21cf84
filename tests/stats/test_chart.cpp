// The chart pane drawn headless: the bars are found in the picture by their colour and
// their heights compared with the counts; the saved PNG and SVG files and the printed page
// carry the same chart.

#include "test_main.h"

#include "scripted_ui.h"

#include "stats/chart_pane.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace stats;

namespace {

struct Bar {
    int left = 0;
    int right = 0;
    int height = 0;
};

// Runs of bar-coloured pixels along the row just above the axis, left to right, each with
// its height measured up the run's middle column.
QVector<Bar> barsIn(const QImage &img)
{
    const QRgb bar = kBarColor.rgb();
    // The axis row: the lowest row holding bar colour.
    int base = -1;
    for (int y = img.height() - 1; y >= 0 && base < 0; --y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == bar) {
                base = y;
                break;
            }
    QVector<Bar> bars;
    if (base < 0)
        return bars;
    for (int x = 0; x < img.width(); ++x) {
        if (img.pixel(x, base) != bar)
            continue;
        Bar b;
        b.left = x;
        while (x < img.width() && img.pixel(x, base) == bar)
            ++x;
        b.right = x - 1;
        const int mid = (b.left + b.right) / 2;
        for (int y = base; y >= 0 && img.pixel(mid, y) == bar; --y)
            ++b.height;
        bars.append(b);
    }
    return bars;
}

ChartData sample(const QVector<double> &values)
{
    ChartData d;
    d.title = QStringLiteral("按级别统计会员情况");
    d.xTitle = QStringLiteral("会员级别");
    d.yTitle = QStringLiteral("人数");
    for (int i = 0; i < values.size(); ++i)
        d.labels << QStringLiteral("级别%1").arg(i + 1);
    d.values = values;
    return d;
}

} // namespace

class TestChart : public QObject {
    Q_OBJECT

private slots:
    void barHeightsFollowCounts_data()
    {
        QTest::addColumn<QVector<double>>("values");
        QTest::addColumn<QSize>("size");
        QTest::newRow("four") << QVector<double>{3, 7, 5, 1} << QSize(800, 500);
        QTest::newRow("with zero") << QVector<double>{12, 0, 48, 30} << QSize(640, 420);
        QTest::newRow("twelve months") << QVector<double>{5, 9, 13, 2, 8, 21, 34, 1, 3, 5, 8, 13} << QSize(900, 500);
        QTest::newRow("one") << QVector<double>{1} << QSize(400, 300);
        QTest::newRow("large") << QVector<double>{98765, 43210, 1234} << QSize(800, 500);
    }

    void barHeightsFollowCounts()
    {
        QFETCH(QVector<double>, values);
        QFETCH(QSize, size);
        ChartPane pane;
        pane.setChart(sample(values));
        const QVector<Bar> bars = barsIn(pane.image(size));
        QVector<double> drawn;
        for (double v : values)
            if (v > 0)
                drawn << v;
        QCOMPARE(bars.size(), drawn.size());
        // Every bar's height over the tallest one's is its count over the largest count.
        const int tallest = int(std::max_element(drawn.begin(), drawn.end()) - drawn.begin());
        const double scale = bars.at(tallest).height / drawn.at(tallest);
        for (int i = 0; i < bars.size(); ++i)
            QVERIFY2(qAbs(bars.at(i).height - drawn.at(i) * scale) <= 1.5,
                     qPrintable(QStringLiteral("bar %1: %2 px for %3").arg(i).arg(bars.at(i).height).arg(drawn.at(i))));
        for (int i = 1; i < bars.size(); ++i)
            QVERIFY(bars.at(i).left > bars.at(i - 1).right);
    }

    void valueAxisSteps_data()
    {
        QTest::addColumn<double>("largest");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("step");
        QTest::newRow("0") << 0.0 << 1.0 << 1.0;
        QTest::newRow("1") << 1.0 << 1.0 << 1.0;
        QTest::newRow("7") << 7.0 << 8.0 << 2.0;
        QTest::newRow("48") << 48.0 << 50.0 << 10.0;
        QTest::newRow("98765") << 98765.0 << 100000.0 << 20000.0;
    }

    void valueAxisSteps()
    {
        QFETCH(double, largest);
        QFETCH(double, top);
        QFETCH(double, step);
        QCOMPARE(valueAxis(largest).top, top);
        QCOMPARE(valueAxis(largest).step, step);
    }

    // A line chart draws no bars; switching back brings them again.
    void lineAndBars()
    {
        ChartPane pane;
        pane.offerLine(true);
        pane.setChart(sample({4, 8, 2}));
        pane.setKind(ChartKind::Line);
        QVERIFY(barsIn(pane.image({600, 400})).isEmpty());
        pane.setKind(ChartKind::Bars);
        QCOMPARE(barsIn(pane.image({600, 400})).size(), 3);
    }

    void savesPngAndSvg()
    {
        platform::ScriptedUi ui;
        QTemporaryDir dir;
        ChartPane pane;
        pane.resize(700, 450);
        pane.setChart(sample({2, 6, 4}));
        ui.chooseFile(dir.filePath(QStringLiteral("图表")), 1);
        pane.saveChart();
        const QImage png(dir.filePath(QStringLiteral("图表.png")));
        QVERIFY(!png.isNull());
        QCOMPARE(barsIn(png).size(), 3);

        ui.chooseFile(dir.filePath(QStringLiteral("图表.svg")), 2);
        pane.saveChart();
        QFile svg(dir.filePath(QStringLiteral("图表.svg")));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(svg.readAll());
        QVERIFY(text.contains(QStringLiteral("<svg")));
        QVERIFY(text.contains(QStringLiteral("按级别统计会员情况")));
        QVERIFY(text.contains(QStringLiteral(">会员级别<")));
        QVERIFY(text.contains(QStringLiteral(">人数<")));
        QVERIFY(ui.messages.isEmpty());
    }

    void printsTheChart()
    {
        platform::ScriptedUi ui;
        ChartPane pane;
        pane.setChart(sample({2, 6, 4}));
        pane.printChart();
        QCOMPARE(ui.printedPdfs.size(), 1);
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {ui.printedPdfs.first(), QStringLiteral("-")});
        QVERIFY(p.waitForFinished());
        const QString text = QString::fromUtf8(p.readAllStandardOutput()).remove(QLatin1Char(' '));
        QVERIFY2(text.contains(QStringLiteral("按级别统计会员情况")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("级别3")));
    }
};

ROTAF_TEST_MAIN(TestChart)
#include "test_chart.moc"
