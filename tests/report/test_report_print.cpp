// The archive sheet printed from the customer query through the delivered templates, read
// back from the PDF with poppler; and what happens to a missing or damaged template.

#include "test_main.h"

#include "pdf_words.h"
#include "scripted_ui.h"
#include "test_db.h"

#include "report/archive.h"
#include "report/prepared_report.h"
#include "report/report_preview.h"
#include "report/template_file.h"

#include "platform/places.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;

namespace {

struct Customer {
    QString card, name, plate;
    QString photo;      // 照片
};

const QString kMember = QStringLiteral(TEMPLATE_DIR "/会员档案.frf");
const QString kNonMember = QStringLiteral(TEMPLATE_DIR "/非会员档案.frf");

} // namespace

class TestReportPrint : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<platform::ScriptedUi> m_ui;
    std::unique_ptr<QTemporaryDir> m_work;
    QString m_oldCurrent;

    void addCustomer(const Customer &c)
    {
        m_db->exec(QStringLiteral(
                       "insert into 会员资料(会员卡号, 会员姓名, 车牌号, 照片, 客户类别, 性别, 出生日期, "
                       "车辆年审时间, 车辆年审截止时间, 保险截止时间, 实收会费) values(?,?,?,?,'会员','男',"
                       "'1980-05-17 00:00:00','2010-06-30 00:00:00','2011-06-30 00:00:00','2012-01-15 00:00:00',1234.5)"),
                   {c.card, c.name, c.plate, c.photo});
    }
    data::Dataset &customers()
    {
        data::Dataset &q = m_db->dm().q_hyzlb;
        if (!data::TDm1::load(q, {QStringLiteral("select * from 会员资料 "), QStringLiteral("order by 会员卡号")}))
            qWarning("%s", qPrintable(q.lastError()));
        return q;
    }
    PdfDoc printed(int index = 0) const { return PdfDoc::read(m_ui->printedPdfs.value(index)); }
    QString writeTemplate(const ReportTemplate &tpl) const
    {
        const QString path = m_work->filePath(QStringLiteral("test.frf"));
        QFile::remove(path);
        TemplateFile::save(tpl, path);
        return path;
    }
    static ReportTemplate oneTextItem(const QString &text)
    {
        ReportTemplate tpl;
        Item it;
        it.box = QRectF(0, 0, 180, 8);
        it.text = text;
        tpl.items << it;
        return tpl;
    }

private slots:
    void init();
    void cleanup();
    void deliveredTemplatePrintsTheRecord_data();
    void deliveredTemplatePrintsTheRecord();
    void everyRowFromFirstToLastWithoutMovingTheCursor();
    void photoComesFromThePhotoFolderOnly();
    void missingOrDamagedTemplate_data();
    void missingOrDamagedTemplate();
    void unknownNamesPrintEmpty();
    void blocksStackDownThePage();
    void editedSheetTakesThePlaceOfTheDeliveredOne();
    void aChosenRangePrintsThoseSheets();
};

void TestReportPrint::init()
{
    m_work = std::make_unique<QTemporaryDir>();
    m_oldCurrent = QDir::currentPath();
    QDir::setCurrent(m_work->path());
    platform::setDataDir(m_work->path());
    QDir().mkpath(QStringLiteral("jpg"));
    m_db = std::make_unique<TestDb>();
    QVERIFY(m_db->ok());
    m_ui = std::make_unique<platform::ScriptedUi>();
    m_db->exec(QStringLiteral("update 公司信息 set 系统标题 = ?"), {QStringLiteral("星光汽车俱乐部")});
}

void TestReportPrint::cleanup()
{
    m_ui.reset();
    m_db.reset();
    QDir::setCurrent(m_oldCurrent);
    platform::setDataDir(QString());
    m_work.reset();
}

void TestReportPrint::deliveredTemplatePrintsTheRecord_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("nameLabel");
    QTest::newRow("member") << kMember << QStringLiteral("会员姓名");
    QTest::newRow("non-member") << kNonMember << QStringLiteral("姓名");
}

// One record: the preview is titled 借款单, the club title heads the sheet, and the name,
// plate and dates stand beside their labels and in their columns.
void TestReportPrint::deliveredTemplatePrintsTheRecord()
{
    QFETCH(QString, path);
    QFETCH(QString, nameLabel);
    addCustomer({QStringLiteral("A001"), QStringLiteral("张三丰"), QStringLiteral("粤A12345"), {}});
    QCOMPARE(printArchive(nullptr, customers(), path), ArchiveOutcome::Shown);
    QVERIFY(m_ui->messages.isEmpty());
    QCOMPARE(m_ui->previewTitles, QStringList{QStringLiteral("借款单")});

    const PdfDoc doc = printed();
    QCOMPARE(doc.pages.size(), 1);
    auto beside = [&](const QString &label) -> QString {
        const auto found = doc.find(label);
        if (found.size() != 1)
            return QStringLiteral("<%1 labels %2>").arg(found.size()).arg(label);
        const PdfWord *w = doc.rightOf(found[0]);
        return w ? w->text : QString();
    };
    QCOMPARE(beside(nameLabel), QStringLiteral("张三丰"));
    QCOMPARE(beside(QStringLiteral("车牌号")), QStringLiteral("粤A12345"));
    QCOMPARE(beside(QStringLiteral("出生日期")), QStringLiteral("1980-05-17"));
    QCOMPARE(beside(QStringLiteral("车辆年审")), QStringLiteral("2010-06-30"));

    // The due date stands in the row of its item, in the column of the due dates.
    const auto due = doc.find(QStringLiteral("2011-06-30"));
    const auto item = doc.find(QStringLiteral("车辆年审"));
    const auto doneColumn = doc.find(QStringLiteral("办理日期"));
    const auto dueColumn = doc.find(QStringLiteral("截止日期"));
    QCOMPARE(due.size(), 1);
    QCOMPARE(doneColumn.size(), 1);
    QCOMPARE(dueColumn.size(), 1);
    QVERIFY(std::abs(due[0].midY() - item[0].midY()) < 2);
    QVERIFY(due[0].x0 > doneColumn[0].x1 && due[0].x0 < dueColumn[0].x0);
    QVERIFY(due[0].y0 > dueColumn[0].y1);
    const auto insured = doc.find(QStringLiteral("2012-01-15"));
    QCOMPARE(insured.size(), 1);
    QVERIFY(std::abs(insured[0].x0 - due[0].x0) < 1);
    QVERIFY(insured[0].y0 > due[0].y1);

    // Club title above everything else; the pinned print date and the operator below.
    const auto title = doc.find(QStringLiteral("星光汽车俱乐部"));
    QCOMPARE(title.size(), 1);
    for (const PdfWord &w : doc.words)
        QVERIFY2(w.y0 >= title[0].y0 - 0.5, qPrintable(w.text));
    QVERIFY(doc.pages[0].contains(QStringLiteral("2026-12-13")));
    QVERIFY(doc.pages[0].contains(QStringLiteral("系统管理员")));
    QVERIFY(doc.pages[0].contains(QStringLiteral("1,234.50")));
}

// Three customers print three sheets in the query's order; the editor's current row stays
// current, and a change typed into it prints as shown without being stored.
void TestReportPrint::everyRowFromFirstToLastWithoutMovingTheCursor()
{
    const QStringList names{QStringLiteral("赵一"), QStringLiteral("钱二"), QStringLiteral("孙三")};
    for (int i = 0; i < names.size(); ++i)
        addCustomer({QStringLiteral("C%1").arg(i), names[i], QStringLiteral("京B%1").arg(i), {}});
    data::Dataset &q = customers();
    expectOk(q.moveTo(1), q);
    QVERIFY(q.edit());
    QVERIFY(q.setValue(QStringLiteral("会员姓名"), QStringLiteral("钱二改")));

    QCOMPARE(printArchive(nullptr, q, kMember), ArchiveOutcome::Shown);
    QCOMPARE(q.recNo(), 1);
    QCOMPARE(q.state(), data::Dataset::State::Edit);
    const PdfDoc doc = printed();
    QCOMPARE(doc.pages.size(), 3);
    QCOMPARE(doc.find(QStringLiteral("赵一"), 0).size(), 1);
    QCOMPARE(doc.find(QStringLiteral("钱二改"), 1).size(), 1);
    QCOMPARE(doc.find(QStringLiteral("孙三"), 2).size(), 1);
    QVERIFY(doc.pages[2].contains(QStringLiteral("第3页 共3页")));

    q.cancel();
    expectOk(q.moveTo(1), q);
    QCOMPARE(q.asString(QStringLiteral("会员姓名")), QStringLiteral("钱二"));
}

// The photo is the file the row names in the jpg folder of the data folder, or the
// card number's .jpg when the row names none; a name pointing outside the folder is not read.
void TestReportPrint::photoComesFromThePhotoFolderOnly()
{
    QImage photo(60, 80, QImage::Format_RGB32);
    photo.fill(Qt::darkBlue);
    QVERIFY(photo.save(QStringLiteral("jpg/A001.JPG"), "JPG"));
    QVERIFY(photo.save(QStringLiteral("jpg/B002.jpg"), "JPG"));
    QVERIFY(photo.save(QStringLiteral("outside.jpg"), "JPG"));
    addCustomer({QStringLiteral("A001"), QStringLiteral("有照片"), QString(), QStringLiteral("A001.JPG")});
    addCustomer({QStringLiteral("B002"), QStringLiteral("未存盘"), QString(), QString()});
    addCustomer({QStringLiteral("C003"), QStringLiteral("外面"), QString(), QStringLiteral("../outside.jpg")});
    addCustomer({QStringLiteral("D004"), QStringLiteral("无文件"), QString(), QStringLiteral("D004.jpg")});

    QCOMPARE(printArchive(nullptr, customers(), kMember), ArchiveOutcome::Shown);
    const PdfDoc doc = printed();
    QCOMPARE(doc.pages.size(), 4);
    QCOMPARE(doc.images, 2);
}

void TestReportPrint::missingOrDamagedTemplate_data()
{
    QTest::addColumn<QByteArray>("content");    // empty: no file
    QTest::addColumn<int>("outcome");
    QTest::addColumn<bool>("warned");
    QFile good(kMember);
    QVERIFY(good.open(QIODevice::ReadOnly));
    const QByteArray text = good.readAll();
    QTest::newRow("missing") << QByteArray() << int(ArchiveOutcome::NoTemplate) << false;
    QTest::newRow("cut off") << text.left(text.size() / 3) << int(ArchiveOutcome::Refused) << true;
    QTest::newRow("another program's file") << QByteArray("\xff\xd8\xff\xe0 not a template") << int(ArchiveOutcome::Refused)
                                            << true;
    QTest::newRow("another data set") << QByteArray(text).replace("\"frDS_HT\"", "\"frDS_FW\"")
                                      << int(ArchiveOutcome::Refused) << true;
}

// A missing template prints nothing and says nothing; one that cannot be read or prepared is
// refused with the warning and nothing else happens.
void TestReportPrint::missingOrDamagedTemplate()
{
    QFETCH(QByteArray, content);
    QFETCH(int, outcome);
    QFETCH(bool, warned);
    addCustomer({QStringLiteral("A001"), QStringLiteral("张三丰"), QString(), {}});
    const QString path = m_work->filePath(QStringLiteral("会员档案.frf"));
    if (!content.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QCOMPARE(int(printArchive(nullptr, customers(), path)), outcome);
    QVERIFY(m_ui->printedPdfs.isEmpty());
    if (warned) {
        QCOMPARE(m_ui->messages.size(), 1);
        QCOMPARE(m_ui->messages[0].title, QStringLiteral("提示"));
        QCOMPARE(m_ui->messages[0].text, QStringLiteral("打印文件被破坏，请与程序员联系！"));
        QCOMPARE(m_ui->messages[0].icon, platform::Icon::Warning);
    } else {
        QVERIFY(m_ui->messages.isEmpty());
    }
}

// A field the data set lacks and a variable nobody sets print empty, and are named as such.
void TestReportPrint::unknownNamesPrintEmpty()
{
    addCustomer({QStringLiteral("A001"), QStringLiteral("张三丰"), QString(), {}});
    const ReportTemplate tpl = oneTextItem(QStringLiteral("甲[不存在的字段]乙[@无此变量]丙[会员姓名]"));
    QCOMPARE(printArchive(nullptr, customers(), writeTemplate(tpl)), ArchiveOutcome::Shown);
    QVERIFY(printed().pages.value(0).contains(QStringLiteral("甲乙丙张三丰")));

    const DatasetData rows(customers(), kArchiveDataset);
    QCOMPARE(PreparedReport::unknownNames(tpl, &rows, archiveVariables(nullptr).keys()),
             (QStringList{QStringLiteral("不存在的字段"), QStringLiteral("@无此变量")}));
}

// In block mode the band repeats down the page as often as it fits, then on the next page.
void TestReportPrint::blocksStackDownThePage()
{
    for (int i = 0; i < 5; ++i)
        addCustomer({QStringLiteral("K%1").arg(i), QStringLiteral("客户%1号").arg(i), QString(), {}});
    ReportTemplate tpl = oneTextItem(QStringLiteral("[会员姓名] [@页码]/[@总页数]"));
    tpl.repeat = Repeat::Block;
    tpl.bandHeight = 100;      // 267 mm of room: two blocks a page
    QCOMPARE(printArchive(nullptr, customers(), writeTemplate(tpl)), ArchiveOutcome::Shown);
    const PdfDoc doc = printed();
    QCOMPARE(doc.pages.size(), 3);
    const QStringList expected{QStringLiteral("客户0号 1/3"), QStringLiteral("客户1号 1/3"), QStringLiteral("客户2号 2/3"),
                               QStringLiteral("客户3号 2/3"), QStringLiteral("客户4号 3/3")};
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(doc.pages[i / 2].contains(expected[i]), qPrintable(expected[i]));
    const auto first = doc.find(QStringLiteral("客户0号"));
    const auto second = doc.find(QStringLiteral("客户1号"));
    QCOMPARE(first.size(), 1);
    QCOMPARE(second.size(), 1);
    // 100 mm apart, in points.
    QVERIFY(std::abs((second[0].y0 - first[0].y0) - 100 / 25.4 * 72) < 1);
}

// The build ships both sheets; a sheet saved in the data folder is used in place of its
// delivered one.
void TestReportPrint::editedSheetTakesThePlaceOfTheDeliveredOne()
{
    const QString member = archiveTemplatePath(Archive::Member);
    const QString nonMember = archiveTemplatePath(Archive::NonMember);
    QVERIFY2(member.endsWith(QStringLiteral("/reports/会员档案.frf")), qPrintable(member));
    QVERIFY(QFileInfo(member).isFile());
    QVERIFY(QFileInfo(nonMember).isFile());
    const QString edited = m_work->filePath(QStringLiteral("会员档案.frf"));
    QCOMPARE(editableTemplatePath(member), edited);

    QVERIFY(QFile::copy(kMember, edited));
    QCOMPARE(archiveTemplatePath(Archive::Member), edited);
    QCOMPARE(archiveTemplatePath(Archive::NonMember), nonMember);
}

// From the preview the operator may print some pages only: they print as numbered in the whole.
void TestReportPrint::aChosenRangePrintsThoseSheets()
{
    const QStringList names{QStringLiteral("赵一"), QStringLiteral("钱二"), QStringLiteral("孙三")};
    for (int i = 0; i < names.size(); ++i)
        addCustomer({QStringLiteral("C%1").arg(i), names[i], QStringLiteral("京B%1").arg(i), {}});
    data::Dataset &q = customers();
    const DatasetData rows(q, kArchiveDataset);
    const auto prepared = PreparedReport::prepare(*TemplateFile::load(kMember), rows, archiveContext(q, kMember));
    QVERIFY(prepared);
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    const QString file = m_work->filePath(QStringLiteral("range.pdf"));
    pdf.setOutputFileName(file);
    pdf.setFromTo(2, 3);
    QVERIFY(pagedDocument(*prepared).print(&pdf, {}));
    const PdfDoc doc = PdfDoc::read(file);
    QCOMPARE(doc.pages.size(), 2);
    QCOMPARE(doc.find(QStringLiteral("钱二"), 0).size(), 1);
    QCOMPARE(doc.find(QStringLiteral("孙三"), 1).size(), 1);
    QVERIFY(doc.pages[0].contains(QStringLiteral("第2页 共3页")));
}

ROTAF_TEST_MAIN(TestReportPrint)
#include "test_report_print.moc"
