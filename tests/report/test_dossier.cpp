// The customer's dossier through the delivered template: the preview printed to a PDF and the
// exported PDF and HTML read back, holding this customer's services, complaints and reminder
// messages and nobody else's; lists that run onto many pages with their heading repeated.

#include "test_main.h"

#include "pdf_words.h"
#include "scripted_ui.h"
#include "test_db.h"

#include "data/statement.h"
#include "report/dossier.h"
#include "report/template_file.h"

#include "platform/places.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;

namespace {

// TEMPLATE_DIR is a string-literal macro pasted in front of the file name at compile time.
const QString kDossier = QStringLiteral(TEMPLATE_DIR "/客户档案.frf");

// Only spaces are stripped, not the newlines between lines and pages, so an expected string must
// not break across a line and must be written without spaces.
QString pdfText(const PdfDoc &doc)
{
    QString all = doc.pages.join(QLatin1Char('\n'));
    all.remove(QLatin1Char(' '));    // pdftotext spaces CJK glyphs as it likes
    return all;
}

} // namespace

// Each case gets a fresh temporary data folder, test database and scripted UI. The UI records
// preview titles, printed PDFs, chosen files and messages in place of real dialogs.
class TestDossier : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<platform::ScriptedUi> m_ui;
    std::unique_ptr<QTemporaryDir> m_work;

    // Stores a photo name of card + ".jpg" and fixed plate and due dates. Returns the new row's id
    // read back as max(id), which relies on ids growing with each insert, or 0 if the query yields
    // no row.
    qint64 addCustomer(const QString &card, const QString &name)
    {
        m_db->exec(QStringLiteral("insert into 会员资料(会员卡号, 会员姓名, 车牌号, 照片, 客户类别, 性别, "
                                  "保险截止时间, 车辆年审截止时间) values(?,?,'京A12345',?,'会员','男',"
                                  "'2027-03-31 00:00:00','2027-08-15 00:00:00')"),
                   {card, name, card + QStringLiteral(".jpg")});
        data::Statement st(m_db->dm().ADO_system.handle(), QStringLiteral("select max(id) from 会员资料"));
        return st.step() ? st.int64(0) : 0;
    }
    // Every service gets the same handler; only the number, card, time and content vary per call.
    void addService(const QString &card, const QString &number, const QString &when, const QString &what)
    {
        m_db->exec(QStringLiteral("insert into 服务明细表(服务单号, 会员卡号, 服务时间, 服务内容, 经办人) "
                                  "values(?,?,?,?,'王经办')"),
                   {number, card, when, what});
    }
    void addComplaint(const QString &card, const QString &number, const QString &result)
    {
        m_db->exec(QStringLiteral("insert into 投诉明细表(投诉单号, 会员卡号, 投诉时间, 投诉内容, 处理结果, 处理结束) "
                                  "values(?,?,'2026-11-02 10:30:00','服务态度',?,1)"),
                   {number, card, result});
    }
    // The message is linked to the customer by both id and card, with fixed name, phone, due date
    // and text, and status 已发送, which the preview checks.
    void addMessage(qint64 customer, const QString &card, const QString &item)
    {
        m_db->exec(QStringLiteral("insert into 短信发件箱(会员编号, 会员卡号, 会员姓名, 手机号码, 提醒序号, 提醒项目, "
                                  "截止日期, 短信内容, 状态, 发送次数, 加入时间) values(?,?,'张三','13912345678',3,?,"
                                  "'2027-03-31 00:00:00','您的保险将于2027-03-31到期','已发送',1,'2027-03-01 09:00:00')"),
                   {customer, card, item});
    }
    // The two customers of every case: 张三 with his story, 李四 with one service of his own.
    void twoCustomers()
    {
        const qint64 zhang = addCustomer(QStringLiteral("HY001"), QStringLiteral("张三"));
        addService(QStringLiteral("HY001"), QStringLiteral("FW0001"), QStringLiteral("2026-10-01 09:00:00"), QStringLiteral("更换机油"));
        addService(QStringLiteral("HY001"), QStringLiteral("FW0002"), QStringLiteral("2026-12-05 14:00:00"), QStringLiteral("四轮定位"));
        addComplaint(QStringLiteral("HY001"), QStringLiteral("TS0001"), QStringLiteral("已道歉并回访"));
        addMessage(zhang, QStringLiteral("HY001"), QStringLiteral("保险到期"));
        // 李四's single service FWOTHER is the marker that the cases check is absent from 张三's
        // dossier.
        addCustomer(QStringLiteral("HY002"), QStringLiteral("李四"));
        addService(QStringLiteral("HY002"), QStringLiteral("FWOTHER"), QStringLiteral("2026-10-02 09:00:00"), QStringLiteral("洗车"));
        // Saved as jpg/HY001.jpg under the data folder to match the 照片 value addCustomer stored.
        // Only 张三 has a photo, so his dossier should carry exactly one image.
        QImage photo(120, 160, QImage::Format_RGB32);
        photo.fill(Qt::darkCyan);
        QVERIFY(photo.save(m_work->filePath(QStringLiteral("jpg/HY001.jpg")), "JPG"));
    }
    data::Dataset &customer(const QString &card)
    {
        // Loads into the shared dataset that the dossier functions are given. A second call
        // replaces the first customer. A failed load only warns, so the case then fails on the
        // dossier's content.
        data::Dataset &q = m_db->dm().q_hyzlb;
        if (!data::TDm1::load(q, {QStringLiteral("select * from 会员资料 where 会员卡号=?")}, {card}))
            qWarning("%s", qPrintable(q.lastError()));
        return q;
    }

private slots:
    void init();
    void cleanup();
    void previewHoldsTheCustomersStory();
    void exportedFilesHoldTheStory_data();
    void exportedFilesHoldTheStory();
    void manyServicesRunOntoPagesUnderTheirHeading();
    void customerWithoutCardHasNoOnesServices();
    void damagedTemplateIsRefused();
};

// The jpg folder is made here so that twoCustomers can save the photo into it.
void TestDossier::init()
{
    m_work = std::make_unique<QTemporaryDir>();
    platform::setDataDir(m_work->path());
    QDir(m_work->path()).mkpath(QStringLiteral("jpg"));
    m_db = std::make_unique<TestDb>();
    QVERIFY(m_db->ok());
    m_ui = std::make_unique<platform::ScriptedUi>();
    // A known system title, so the preview can be checked for the club name in its heading.
    m_db->exec(QStringLiteral("update 公司信息 set 系统标题 = ?"), {QStringLiteral("星光汽车俱乐部")});
}

// Tears down in the reverse order of init and clears the data folder setting before the temporary
// folder is deleted.
void TestDossier::cleanup()
{
    m_ui.reset();
    m_db.reset();
    platform::setDataDir(QString());
    m_work.reset();
}

void TestDossier::previewHoldsTheCustomersStory()
{
    twoCustomers();
    QCOMPARE(showDossier(nullptr, customer(QStringLiteral("HY001")), kDossier), DossierOutcome::Done);
    QCOMPARE(m_ui->previewTitles, QStringList{QStringLiteral("客户档案")});
    // value(0) gives an empty path if nothing was printed; read then returns no text, and the
    // checks below fail instead of crashing.
    const PdfDoc pdf = PdfDoc::read(m_ui->printedPdfs.value(0));
    const QString text = pdfText(pdf);
    for (const char *expected : {"星光汽车俱乐部", "张三", "京A12345", "2027-03-31", "FW0001", "更换机油", "FW0002",
                                 "四轮定位", "TS0001", "已道歉并回访", "保险到期", "已发送"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    QVERIFY2(!text.contains(QStringLiteral("FWOTHER")), "another customer's service");
    // The image count comes from pdfimages -list, so any extra drawn image would also raise it.
    QCOMPARE(pdf.images, 1);   // the photo
    // Oldest first.
    QVERIFY(text.indexOf(QStringLiteral("FW0001")) < text.indexOf(QStringLiteral("FW0002")));
}

void TestDossier::exportedFilesHoldTheStory_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("filter");
    // The number is the filter chosen in the file dialog: 1 for PDF, 2 for HTML. The third row
    // gives no extension, so the chosen filter must decide the type.
    QTest::newRow("pdf") << QStringLiteral("档案.pdf") << 1;
    QTest::newRow("html") << QStringLiteral("档案.htm") << 2;
    QTest::newRow("html by the chosen type") << QStringLiteral("档案") << 2;
}

void TestDossier::exportedFilesHoldTheStory()
{
    QFETCH(QString, name);
    QFETCH(int, filter);
    twoCustomers();
    const QString chosen = m_work->filePath(name);
    m_ui->chooseFile(chosen, filter);
    QCOMPARE(exportDossier(nullptr, customer(QStringLiteral("HY001")), kDossier), DossierOutcome::Done);
    const bool html = filter == 2;
    // A name without .pdf or .htm is expected to gain .htm. For example, 档案 with filter 2 becomes
    // 档案.htm.
    const QString path = chosen.endsWith(QLatin1String(".pdf")) || chosen.endsWith(QLatin1String(".htm"))
                             ? chosen
                             : chosen + QStringLiteral(".htm");
    QVERIFY2(QFile::exists(path), qPrintable(path));
    // Masking the group and other read bits must leave nothing: the export is readable only by its
    // owner.
    QCOMPARE(QFile(path).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    QString text;
    if (html) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        text = QString::fromUtf8(f.readAll());
        QVERIFY(text.startsWith(QLatin1String("<!DOCTYPE html>")));
        QVERIFY(text.contains(QLatin1String("<meta charset=\"utf-8\">")));
        // Exactly one embedded JPEG and no file: links, so the HTML shows the photo with no
        // outside file.
        QCOMPARE(text.count(QLatin1String("src=\"data:image/jpeg;base64,")), 1);   // the photo, inline
        QVERIFY(!text.contains(QLatin1String("src=\"file:")));
    } else {
        const PdfDoc pdf = PdfDoc::read(path);
        QVERIFY(!pdf.pages.isEmpty());
        text = pdfText(pdf);
    }
    for (const char *expected : {"张三", "FW0001", "更换机油", "FW0002", "TS0001", "已道歉并回访", "保险到期"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    QVERIFY(!text.contains(QStringLiteral("FWOTHER")));
    QVERIFY(m_ui->errors.isEmpty());
}

void TestDossier::manyServicesRunOntoPagesUnderTheirHeading()
{
    addCustomer(QStringLiteral("HY009"), QStringLiteral("赵六"));
    // Card numbers padded to four digits: 1 gives S0001 and 120 gives S0120, so each number is
    // distinct and sorts in order as text.
    for (int i = 1; i <= 120; ++i)
        addService(QStringLiteral("HY009"), QStringLiteral("S%1").arg(i, 4, 10, QLatin1Char('0')),
                   QStringLiteral("2026-01-01 08:00:00"), QStringLiteral("保养"));
    addComplaint(QStringLiteral("HY009"), QStringLiteral("TSLAST"), QStringLiteral("完毕"));
    QCOMPARE(showDossier(nullptr, customer(QStringLiteral("HY009")), kDossier), DossierOutcome::Done);
    const PdfDoc pdf = PdfDoc::read(m_ui->printedPdfs.value(0));
    // 120 rows must overflow at least twice; the page count is printed on failure.
    QVERIFY2(pdf.pages.size() >= 3, qPrintable(QString::number(pdf.pages.size())));
    const QString text = pdfText(pdf);
    for (int i = 1; i <= 120; ++i)
        QVERIFY2(text.contains(QStringLiteral("S%1").arg(i, 4, 10, QLatin1Char('0'))), qPrintable(QString::number(i)));
    // Every page the services run onto starts with their column titles again.
    for (int page = 1; page < pdf.pages.size(); ++page)
        QVERIFY2(!pdf.find(QStringLiteral("服务单号"), page).isEmpty() || !pdf.find(QStringLiteral("投诉单号"), page).isEmpty(),
                 qPrintable(QString::number(page)));
    // The complaint list follows the whole service list, after its last row.
    QVERIFY(text.indexOf(QStringLiteral("S0120")) < text.indexOf(QStringLiteral("TSLAST")));
    // No row is cut off at a page's foot: each page's lowest word is above the bottom margin.
    for (const PdfWord &w : pdf.words)
        QVERIFY2(w.y1 <= pdf.pageSizes.value(w.page).height() - 15 / 25.4 * 72 + 1, qPrintable(w.text));
}

// A non-member without a card number shares that empty number with every service typed
// without one: none of them is his.
void TestDossier::customerWithoutCardHasNoOnesServices()
{
    // The customer's empty card number equals the service's empty card, so matching on card alone
    // would wrongly pull FWNOCARD into his dossier.
    m_db->exec(QStringLiteral("insert into 会员资料(会员卡号, 会员姓名, 客户类别) values('', '无卡客户', '非会员')"));
    m_db->exec(QStringLiteral("insert into 服务明细表(服务单号, 会员卡号, 服务时间) values('FWNOCARD', '', '2026-10-01 09:00:00')"));
    data::Dataset &q = m_db->dm().q_hyzlb;
    // Loaded by name because the card is empty.
    QVERIFY(data::TDm1::load(q, {QStringLiteral("select * from 会员资料 where 会员姓名=?")}, {QStringLiteral("无卡客户")}));
    QCOMPARE(showDossier(nullptr, q, kDossier), DossierOutcome::Done);
    const QString text = pdfText(PdfDoc::read(m_ui->printedPdfs.value(0)));
    QVERIFY(text.contains(QStringLiteral("无卡客户")));
    QVERIFY(!text.contains(QStringLiteral("FWNOCARD")));
}

void TestDossier::damagedTemplateIsRefused()
{
    twoCustomers();
    const QString damaged = m_work->filePath(QStringLiteral("坏.frf"));
    QFile f(damaged);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Carries the expected format tag, but lists is a number, so the template must be refused on
    // its content rather than on its tag.
    f.write("{\"format\": \"rotaf-report\", \"version\": 2, \"lists\": 7}");
    f.close();
    QCOMPARE(showDossier(nullptr, customer(QStringLiteral("HY001")), damaged), DossierOutcome::Refused);
    QCOMPARE(m_ui->lastText(), QStringLiteral("打印文件被破坏，请与程序员联系！"));
    // A refused template must print nothing.
    QVERIFY(m_ui->printedPdfs.isEmpty());
}

ROTAF_TEST_MAIN(TestDossier)
#include "test_dossier.moc"
