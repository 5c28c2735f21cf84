// The template file format and the text of text items: what is written reads back the same,
// what is damaged is refused as a whole, placeholders and formats print as documented.

#include "test_main.h"

#include "report/field_text.h"
#include "report/template_file.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;

// QTest::addColumn and QFETCH carry row values in QVariant, which needs these types registered as
// metatypes.
Q_DECLARE_METATYPE(report::ReportTemplate)
Q_DECLARE_METATYPE(data::FieldType)

namespace {

// A template with every item kind and every property away from its default.
ReportTemplate everyProperty()
{
    // Every value differs from the defaults and from the others, so each damaged-text row below
    // can find its one key, such as "width": 297 or "left": 7.5, by plain text replacement.
    ReportTemplate t;
    t.dataset = QStringLiteral("frDS_HT");
    t.page = {297, 210, 7.5, 8.25, 9, 10.1};
    t.repeat = Repeat::Block;
    t.bandHeight = 64.3;

    Item text;
    text.box = QRectF(1.1, 2.2, 80.5, 7);
    // One text holds a field, a field with a format, an escaped bracket and a variable, the same
    // forms that placeholdersAreParsed checks.
    text.text = QStringLiteral("姓名：[会员姓名]，生日 [出生日期|yyyy年M月d日] [[注] 第[@页码]页");
    text.font = {QStringLiteral("DejaVu Sans"), 12.5, true, true};
    text.align = HAlign::Right;
    text.valign = VAlign::Bottom;
    text.wrap = true;
    text.frame = {true, false, true, true, 0.35};
    t.items << text;

    Item line;
    line.kind = ItemKind::Line;
    // A line box with negative width and zero height must round-trip. The negative-box row below
    // shows that a rect with negative width is refused.
    line.box = QRectF(100, 50, -20, 0);
    line.lineWidth = 0.7;
    t.items << line;

    Item rect;
    rect.kind = ItemKind::Rect;
    rect.box = QRectF(0, 0, 186, 60);
    rect.lineWidth = 0;
    t.items << rect;

    Item photo;
    photo.kind = ItemKind::Picture;
    photo.source = PictureSource::Photo;
    photo.box = QRectF(140, 10, 40, 50);
    photo.keepAspect = false;
    photo.frame.setAll(true);
    t.items << photo;

    Item logo;
    logo.kind = ItemKind::Picture;
    logo.file = QStringLiteral("标志/logo.png");
    logo.box = QRectF(0, 0, 20, 10);
    t.items << logo;
    return t;
}

// A sheet with two lists after its band: a heading and a row item on each.
ReportTemplate withLists()
{
    // With two lists the sheet has bands 1 to 4, a heading band and a row band for each list.
    // Writing lists makes toJson emit "version": 2 instead of 1, which the
    // lists-in-a-first-version row depends on.
    ReportTemplate t = everyProperty();
    t.lists = {{QStringLiteral("服务记录"), QStringLiteral("服务"), 14.5, 6.5}, {QStringLiteral("投诉记录"), {}, 0, 5}};
    for (int band = 1; band <= 4; ++band) {
        Item cell;
        cell.band = band;
        cell.box = QRectF(0, 0, 30, 6);
        // Odd bands get a plain heading text and even bands get the field placeholder for their
        // row.
        cell.text = band % 2 ? QStringLiteral("服务单号") : QStringLiteral("[服务单号]");
        t.items << cell;
    }
    return t;
}

// Every occurrence is replaced. If `from` is not found, the text comes back unchanged and its row
// is then not refused, so each pattern must match the exact spacing that toJson writes.
QByteArray replaced(const QByteArray &json, const char *from, const char *to)
{
    QByteArray out = json;
    out.replace(from, to);
    return out;
}

} // namespace

class TestReportFormat : public QObject {
    Q_OBJECT
private slots:
    void writtenTemplateReadsBackTheSame_data();
    void writtenTemplateReadsBackTheSame();
    void savingKeepsThePreviousFile();
    void damagedTextIsRefused_data();
    void damagedTextIsRefused();
    void placeholdersAreParsed_data();
    void placeholdersAreParsed();
    void valuesAreFormatted_data();
    void valuesAreFormatted();
};

void TestReportFormat::writtenTemplateReadsBackTheSame_data()
{
    QTest::addColumn<ReportTemplate>("tpl");
    QTest::newRow("defaults") << ReportTemplate();
    QTest::newRow("every property") << everyProperty();
    QTest::newRow("lists after the band") << withLists();
    // A single default item with empty text checks that a blank item survives the round trip.
    QTest::newRow("empty text, no items") << [] {
        ReportTemplate t;
        Item blank;
        t.items << blank;
        return t;
    }();
}

void TestReportFormat::writtenTemplateReadsBackTheSame()
{
    QFETCH(ReportTemplate, tpl);
    const QByteArray json = TemplateFile::toJson(tpl);
    QString error;
    const auto back = TemplateFile::fromJson(json, &error);
    QVERIFY2(back, qPrintable(error));
    // Comparing the templates shows that nothing is lost on reading. Comparing the second write
    // byte for byte shows that toJson is deterministic.
    QVERIFY(*back == tpl);
    QCOMPARE(TemplateFile::toJson(*back), json);
}

void TestReportFormat::savingKeepsThePreviousFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("会员档案.frf"));
    ReportTemplate first;
    QVERIFY(TemplateFile::save(first, path));
    // The first save has no earlier file to keep, so no backup may appear.
    QVERIFY(!QFile::exists(TemplateFile::backupPath(path)));

    const ReportTemplate second = everyProperty();
    QVERIFY(TemplateFile::save(second, path));
    QVERIFY(*TemplateFile::load(path) == second);
    // After the second save the backup holds the first template and the path holds the second.
    // Exactly two files remain, so no temporary file is left behind.
    QVERIFY(*TemplateFile::load(TemplateFile::backupPath(path)) == first);
    // Nothing else is left behind in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);

    // A folder that cannot be written leaves the file as it was and says why.
    const QString blocked = dir.filePath(QStringLiteral("no/such/folder/x.frf"));
    QString error;
    // The folders in the path do not exist, so the save must fail and fill in the error text.
    QVERIFY(!TemplateFile::save(second, blocked, &error));
    QVERIFY(!error.isEmpty());
}

void TestReportFormat::damagedTextIsRefused_data()
{
    const QByteArray good = TemplateFile::toJson(everyProperty());
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("cut off") << good.left(good.size() / 2);
    QTest::newRow("empty file") << QByteArray();
    // The length is given explicitly because the embedded zero bytes would otherwise end the
    // string early.
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11);
    // This is valid JSON, but an array where an object is expected.
    QTest::newRow("a list") << QByteArray("[1, 2]");
    QTest::newRow("other format") << replaced(good, "rotaf-report", "other-report");
    // A version higher than the reader knows is refused rather than read in part.
    QTest::newRow("newer version") << replaced(good, "\"version\": 1", "\"version\": 3");
    QTest::newRow("unknown item kind") << replaced(good, "\"kind\": \"rect\"", "\"kind\": \"chart\"");
    // A number written as a string is refused; there is no conversion between types.
    QTest::newRow("number as text") << replaced(good, "\"width\": 297", "\"width\": \"297\"");
    QTest::newRow("negative box") << replaced(good, "\"w\": 186", "\"w\": -186");
    QTest::newRow("margins fill the page") << replaced(good, "\"left\": 7.5", "\"left\": 290");
    QTest::newRow("unknown frame side") << replaced(good, "\"sides\": \"lrb\"", "\"sides\": \"lxb\"");
    QTest::newRow("unknown alignment") << replaced(good, "\"align\": \"right\"", "\"align\": \"justify\"");
    QTest::newRow("no data set") << replaced(good, "\"dataset\": \"frDS_HT\"", "\"dataset\": \"\"");
    // Removing the trailing comma along with the key keeps the JSON valid, so only the missing
    // position causes the refusal.
    QTest::newRow("item without position") << replaced(good, "\"x\": 1.1,", "");
    QTest::newRow("font size zero") << replaced(good, "\"size\": 12.5", "\"size\": 0");
    const QByteArray lists = TemplateFile::toJson(withLists());
    QTest::newRow("lists in a first version") << replaced(lists, "\"version\": 2", "\"version\": 1");
    QTest::newRow("item on a band the sheet lacks") << replaced(lists, "\"band\": 4", "\"band\": 5");
    QTest::newRow("list without data set") << replaced(lists, "\"dataset\": \"投诉记录\"", "\"dataset\": \"\"");
    QTest::newRow("list row taller than a page") << replaced(lists, "\"rowHeight\": 5", "\"rowHeight\": 500");
    // The old array moves under a key "x" so the JSON still parses and only the type of lists is
    // wrong.
    QTest::newRow("lists not a list") << replaced(lists, "\"lists\": [", "\"lists\": 3, \"x\": [");
}

void TestReportFormat::damagedTextIsRefused()
{
    QFETCH(QByteArray, json);
    QString error;
    QVERIFY(!TemplateFile::fromJson(json, &error));
    QVERIFY(!error.isEmpty());
}

void TestReportFormat::placeholdersAreParsed_data()
{
    using K = TextPart::Kind;
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVector<TextPart>>("parts");
    QTest::newRow("literal") << QStringLiteral("会员档案") << QVector<TextPart>{{K::Literal, QStringLiteral("会员档案"), {}}};
    QTest::newRow("field with label")
        << QStringLiteral("车牌号：[车牌号]")
        << QVector<TextPart>{{K::Literal, QStringLiteral("车牌号："), {}}, {K::Field, QStringLiteral("车牌号"), {}}};
    QTest::newRow("format and variable")
        << QStringLiteral("[出生日期|yyyy年M月d日] 第[@页码]页")
        << QVector<TextPart>{{K::Field, QStringLiteral("出生日期"), QStringLiteral("yyyy年M月d日")},
                             {K::Literal, QStringLiteral(" 第"), {}},
                             {K::Variable, QStringLiteral("页码"), {}},
                             {K::Literal, QStringLiteral("页"), {}}};
    // Each row expects a single part, so "[[" yields a literal "[" that merges with the literal
    // text after it.
    QTest::newRow("escaped bracket") << QStringLiteral("[[注]") << QVector<TextPart>{{K::Literal, QStringLiteral("[注]"), {}}};
    QTest::newRow("unclosed") << QStringLiteral("a[会员") << QVector<TextPart>{{K::Literal, QStringLiteral("a[会员"), {}}};
    // Empty or blank brackets are not placeholders and stay in the literal text.
    QTest::newRow("empty brackets") << QStringLiteral("[] [ ]") << QVector<TextPart>{{K::Literal, QStringLiteral("[] [ ]"), {}}};
}

void TestReportFormat::placeholdersAreParsed()
{
    QFETCH(QString, text);
    QFETCH(QVector<TextPart>, parts);
    QCOMPARE(parseText(text), parts);
}

void TestReportFormat::valuesAreFormatted_data()
{
    using F = data::FieldType;
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<data::FieldType>("type");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("date default") << QVariant(QDate(2011, 6, 30)) << F::Date << QString() << QStringLiteral("2011-06-30");
    QTest::newRow("date chinese") << QVariant(QDate(2011, 6, 3)) << F::Date << QStringLiteral("yyyy年M月d日")
                                  << QStringLiteral("2011年6月3日");
    // A date stored as text with a time keeps only its date part in the default format.
    QTest::newRow("stored date text") << QVariant(QStringLiteral("2011-06-30 00:00:00")) << F::Date << QString()
                                      << QStringLiteral("2011-06-30");
    QTest::newRow("date-time") << QVariant(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))) << F::DateTime << QString()
                               << QStringLiteral("2024-01-02 03:04:05");
    QTest::newRow("empty date") << QVariant() << F::Date << QString() << QString();
    QTest::newRow("number plain") << QVariant(1500.0) << F::Number << QString() << QStringLiteral("1500");
    QTest::newRow("number decimals") << QVariant(12.5) << F::Number << QStringLiteral("0.00") << QStringLiteral("12.50");
    // The named format "money" groups thousands and rounds to two decimals: 1234567.891 becomes
    // 1,234,567.89.
    QTest::newRow("money grouping") << QVariant(1234567.891) << F::Number << QStringLiteral("money")
                                    << QStringLiteral("1,234,567.89");
    // The minus sign goes after the prefix, not in front of the whole text.
    QTest::newRow("money sign") << QVariant(-1234.5) << F::Number << QStringLiteral("¥#,##0.00元")
                                << QStringLiteral("¥-1,234.50元");
    // -0.001 rounds to zero and prints with no minus sign.
    QTest::newRow("rounds to zero") << QVariant(-0.001) << F::Number << QStringLiteral("0.00") << QStringLiteral("0.00");
    // Currency values are scaled by 10000: 125000 becomes 12.50, and 123456789 becomes 12345.6789,
    // printed as 12,345.7 with one decimal.
    QTest::newRow("currency") << QVariant(qint64(125000)) << F::Currency << QString() << QStringLiteral("12.50");
    QTest::newRow("currency grouped") << QVariant(qint64(123456789)) << F::Currency << QStringLiteral("#,##0.0")
                                      << QStringLiteral("12,345.7");
    QTest::newRow("yes/no") << QVariant(true) << F::YesNo << QString() << QStringLiteral("是");
    // With two words separated by ';', false prints the second one.
    QTest::newRow("yes/no words") << QVariant(false) << F::YesNo << QStringLiteral("停用;正常") << QStringLiteral("正常");
    QTest::newRow("text") << QVariant(QStringLiteral("粤A12345")) << F::Text << QString() << QStringLiteral("粤A12345");
}

void TestReportFormat::valuesAreFormatted()
{
    QFETCH(QVariant, value);
    QFETCH(data::FieldType, type);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(formatValue(value, type, format), expected);
}

ROTAF_TEST_MAIN(TestReportFormat)
#include "test_report_format.moc"
