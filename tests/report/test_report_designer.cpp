// The report designer, headless: items added from the tool bar and from the field list,
// moved and resized with the mouse and the arrow keys, edited in the property panel, undone
// and redone, saved and read back, previewed; and how 设计档案 opens it.

#include "test_main.h"

#include "pdf_words.h"
#include "scripted_ui.h"
#include "test_db.h"
#include "typing.h"

#include "report/archive.h"
#include "report/designer_document.h"
#include "report/designer_window.h"
#include "report/field_list.h"
#include "report/page_canvas.h"
#include "report/property_panel.h"
#include "report/template_file.h"

#include "platform/places.h"

#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;

namespace {

// One customer's row, enough for the field list and the preview.
class OneRow final : public ReportData {
public:
    OneRow()
    {
        m_fields = {{QStringLiteral("会员姓名"), data::FieldType::Text},
                    {QStringLiteral("车牌号"), data::FieldType::Text},
                    {QStringLiteral("出生日期"), data::FieldType::Date}};
    }
    QString name() const override { return QStringLiteral("frDS_HT"); }
    const QVector<DataField> &fields() const override { return m_fields; }
    int rowCount() const override { return 1; }
    QVariant value(int, int field) const override
    {
        switch (field) {
        case 0: return QStringLiteral("李四");
        case 1: return QStringLiteral("沪C77777");
        case 2: return QDate(1975, 2, 3);
        }
        return {};
    }

private:
    QVector<DataField> m_fields;
};

ReportTemplate startingTemplate()
{
    ReportTemplate t;
    Item title;
    title.text = QStringLiteral("客户档案");
    title.box = QRectF(0, 0, 100, 8);
    t.items << title;
    return t;
}

} // namespace

class TestReportDesigner : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<platform::ScriptedUi> m_ui;
    OneRow m_row;
    QString m_path;

    std::unique_ptr<DesignerWindow> open(const ReportTemplate &tpl)
    {
        TemplateFile::save(tpl, m_path);
        auto w = std::make_unique<DesignerWindow>(*TemplateFile::load(m_path), m_path, &m_row, ReportContext{},
                                                  QStringLiteral("借款单"));
        w->show();
        return w;
    }
    static const Item &itemAt(DesignerWindow &w, int i) { return w.document()->items().at(i); }
    // A point of an item's box in canvas pixels: fractions of its width and height.
    static QPoint pointIn(DesignerWindow &w, int i, double fx, double fy)
    {
        const QRectF r = w.canvas()->itemRect(i);
        return QPointF(r.left() + fx * r.width(), r.top() + fy * r.height()).toPoint();
    }
    static void drag(QWidget *canvas, QPoint from, QPointF byMm, double pxPerMm)
    {
        const QPoint to = from + (byMm * pxPerMm).toPoint();
        QTest::mousePress(canvas, Qt::LeftButton, {}, from);
        QTest::mouseMove(canvas, from + (to - from) / 2);
        QTest::mouseMove(canvas, to);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
    }

private slots:
    void init();
    void cleanup();
    void mouseAndKeysPlaceItems();
    void fieldsGoOntoThePage();
    void propertyPanelEditsTheSelectedItem();
    void undoAndRedoRetraceEveryStep();
    void savedTemplateReopensIdentical_data();
    void savedTemplateReopensIdentical();
    void closingWithChangesAsks_data();
    void closingWithChangesAsks();
    void previewPrintsTheCurrentRow();
    void unknownNamesAreListed();
    void pictureFileIsStoredBesideTheTemplate();
    void designArchiveOpensOnlyAReadableTemplate_data();
    void designArchiveOpensOnlyAReadableTemplate();
    void listBandsStandBelowTheMainBand();
};

void TestReportDesigner::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_ui = std::make_unique<platform::ScriptedUi>();
    m_path = m_dir->filePath(QStringLiteral("会员档案.frf"));
}

void TestReportDesigner::cleanup()
{
    m_ui.reset();
    m_dir.reset();
}

// A new text item is dragged to a place, stretched by its corner handle, nudged by the arrow
// keys (Ctrl: a tenth of a millimetre, Shift: resize) and removed with Delete.
void TestReportDesigner::mouseAndKeysPlaceItems()
{
    auto w = open(startingTemplate());
    PageCanvas *canvas = w->canvas();
    const double pxPerMm = canvas->pxPerMm();
    w->actionTextClick();
    QCOMPARE(w->document()->selected(), 1);
    QCOMPARE(itemAt(*w, 1).box, QRectF(10, 10, 40, 7));

    drag(canvas, pointIn(*w, 1, 0.5, 0.5), QPointF(20, 30), pxPerMm);
    QCOMPARE(itemAt(*w, 1).box, QRectF(30, 40, 40, 7));

    drag(canvas, pointIn(*w, 1, 1, 1), QPointF(15, 5), pxPerMm);
    QCOMPARE(itemAt(*w, 1).box, QRectF(30, 40, 55, 12));
    drag(canvas, pointIn(*w, 1, 0, 0.5), QPointF(-5, 0), pxPerMm);
    QCOMPARE(itemAt(*w, 1).box, QRectF(25, 40, 60, 12));

    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(canvas, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(itemAt(*w, 1).box, QRectF(25.5, 40.1, 59.5, 12));

    // Clicking the first item selects it; the page around the items selects nothing.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, pointIn(*w, 0, 0.5, 0.5));
    QCOMPARE(w->document()->selected(), 0);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->toPixels({200, 280}).toPoint());
    QCOMPARE(w->document()->selected(), -1);

    QTest::mouseClick(canvas, Qt::LeftButton, {}, pointIn(*w, 1, 0.5, 0.5));
    QTest::keyClick(canvas, Qt::Key_Delete);
    QCOMPARE(w->document()->items().size(), 1);
    QCOMPARE(itemAt(*w, 0).text, QStringLiteral("客户档案"));
}

// A field dragged from the list lands as a text item where it is dropped; a double-clicked one
// goes into the selected text item.
void TestReportDesigner::fieldsGoOntoThePage()
{
    auto w = open(startingTemplate());
    FieldList *list = w->fieldList();
    const auto found = list->findItems(QStringLiteral("车牌号"), Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    QVERIFY(!list->findItems(QStringLiteral("@页码"), Qt::MatchExactly).isEmpty());

    std::unique_ptr<QMimeData> mime(list->model()->mimeData({list->indexFromItem(found[0])}));
    QVERIFY(mime);
    const QPointF at = w->canvas()->toPixels(ReportTemplate().page.printable().topLeft() + QPointF(65, 75));
    // The drag enters the page first: that is what makes it the drop's target.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w->canvas(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w->canvas(), &drop);
    QCOMPARE(w->document()->items().size(), 2);
    QCOMPARE(itemAt(*w, 1).text, QStringLiteral("[车牌号]"));
    QCOMPARE(itemAt(*w, 1).box.topLeft(), QPointF(65, 75));
    QCOMPARE(w->document()->selected(), 1);

    w->fieldListDoubleClick(list->findItems(QStringLiteral("出生日期"), Qt::MatchExactly).value(0));
    QCOMPARE(itemAt(*w, 1).text, QStringLiteral("[车牌号][出生日期]"));
    w->document()->select(-1);
    w->fieldListDoubleClick(list->findItems(QStringLiteral("@打印日期"), Qt::MatchExactly).value(0));
    QCOMPARE(w->document()->items().size(), 3);
    QCOMPARE(itemAt(*w, 2).text, QStringLiteral("[@打印日期]"));
}

// Typing into the panel changes the selected item, as one undo step per box.
void TestReportDesigner::propertyPanelEditsTheSelectedItem()
{
    auto w = open(startingTemplate());
    w->document()->select(0);
    auto *text = w->properties()->findChild<QLineEdit *>(QStringLiteral("内容"));
    auto *size = w->properties()->findChild<QDoubleSpinBox *>(QStringLiteral("字号"));
    auto *width = w->properties()->findChild<QDoubleSpinBox *>(QStringLiteral("宽"));
    QVERIFY(text && size && width);
    QCOMPARE(text->text(), QStringLiteral("客户档案"));

    text->setFocus();
    retype(text, QStringLiteral("姓名：[会员姓名]"));
    QCOMPARE(itemAt(*w, 0).text, QStringLiteral("姓名：[会员姓名]"));
    QCOMPARE(w->document()->history()->count(), 1);

    size->setFocus();
    size->selectAll();
    QTest::keyClicks(size, QStringLiteral("14"));
    QTest::keyClick(size, Qt::Key_Enter);
    QCOMPARE(itemAt(*w, 0).font.size, 14.0);

    width->setFocus();
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("62.5"));
    QTest::keyClick(width, Qt::Key_Enter);
    QCOMPARE(itemAt(*w, 0).box.width(), 62.5);
    QCOMPARE(w->document()->history()->count(), 3);

    // The panel follows the item when it is changed elsewhere.
    w->actionUndoClick();
    QCOMPARE(width->value(), 100.0);
}

// Every step undoes back to the opened template and redoes forward to the last state.
void TestReportDesigner::undoAndRedoRetraceEveryStep()
{
    const ReportTemplate start = startingTemplate();
    auto w = open(start);
    QVector<ReportTemplate> states{w->document()->reportTemplate()};
    w->actionTextClick();
    states << w->document()->reportTemplate();
    w->actionPhotoClick();
    states << w->document()->reportTemplate();
    drag(w->canvas(), pointIn(*w, 2, 0.5, 0.5), QPointF(40, 20), w->canvas()->pxPerMm());
    states << w->document()->reportTemplate();
    w->actionLineClick();
    states << w->document()->reportTemplate();
    w->document()->select(0);
    w->actionDeleteClick();
    states << w->document()->reportTemplate();
    QCOMPARE(w->document()->history()->count(), states.size() - 1);

    for (int i = int(states.size()) - 2; i >= 0; --i) {
        w->actionUndoClick();
        QVERIFY2(w->document()->reportTemplate() == states[i], qPrintable(QString::number(i)));
    }
    QVERIFY(w->document()->reportTemplate() == start);
    QVERIFY(!w->document()->isModified());
    for (int i = 1; i < states.size(); ++i) {
        w->actionRedoClick();
        QVERIFY(w->document()->reportTemplate() == states[i]);
    }
    QVERIFY(w->document()->isModified());
    w->document()->markSaved();
}

void TestReportDesigner::savedTemplateReopensIdentical_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("member sheet") << QStringLiteral(TEMPLATE_DIR "/会员档案.frf");
    QTest::newRow("non-member sheet") << QStringLiteral(TEMPLATE_DIR "/非会员档案.frf");
    QTest::newRow("customer dossier, with lists") << QStringLiteral(TEMPLATE_DIR "/客户档案.frf");
}

// The delivered sheets, changed in the designer and saved, read back as the designer held
// them; the file before the save is kept as .bak, byte for byte.
void TestReportDesigner::savedTemplateReopensIdentical()
{
    QFETCH(QString, source);
    const auto delivered = TemplateFile::load(source);
    QVERIFY(delivered);
    QFile original(source);
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray originalBytes = original.readAll();
    // The delivered files are written exactly as the program writes them.
    QCOMPARE(TemplateFile::toJson(*delivered), originalBytes);
    QVERIFY(QFile::copy(source, m_path));

    auto w = std::make_unique<DesignerWindow>(*delivered, m_path, &m_row, ReportContext{}, QStringLiteral("借款单"));
    w->show();
    w->actionTextClick();
    drag(w->canvas(), pointIn(*w, int(delivered->items.size()), 0.5, 0.5), QPointF(7.5, 3), w->canvas()->pxPerMm());
    w->document()->select(3);
    QTest::keyClick(w->canvas(), Qt::Key_Up, Qt::ControlModifier);
    QVERIFY(w->actionSaveClick());
    QVERIFY(!w->document()->isModified());
    QVERIFY(w->windowTitle().endsWith(QStringLiteral("会员档案.frf")));

    const auto reopened = TemplateFile::load(m_path);
    QVERIFY(reopened);
    QVERIFY(*reopened == w->document()->reportTemplate());
    QFile backup(TemplateFile::backupPath(m_path));
    QVERIFY(backup.open(QIODevice::ReadOnly));
    QCOMPARE(backup.readAll(), originalBytes);
    w->close();
    QVERIFY(m_ui->questions.isEmpty());
}

void TestReportDesigner::closingWithChangesAsks_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("yes: saved") << true;
    QTest::newRow("no: dropped") << false;
}

void TestReportDesigner::closingWithChangesAsks()
{
    QFETCH(bool, save);
    auto w = open(startingTemplate());
    w->actionRectClick();
    QVERIFY(w->windowTitle().endsWith(QStringLiteral(" *")));
    m_ui->answer(save);
    w->actionCloseClick();
    QCOMPARE(m_ui->questions, QStringList{QStringLiteral("报表格式已修改，是否保存？")});
    QVERIFY(!w->isVisible());
    QCOMPARE(TemplateFile::load(m_path)->items.size(), save ? 2 : 1);
}

// The preview prints the template over the opener's row, under the given title.
void TestReportDesigner::previewPrintsTheCurrentRow()
{
    ReportTemplate tpl = startingTemplate();
    tpl.items[0].text = QStringLiteral("姓名：[会员姓名] 生日：[出生日期|yyyy年M月d日]");
    auto w = open(tpl);
    w->actionPreviewClick();
    QCOMPARE(m_ui->previewTitles, QStringList{QStringLiteral("借款单")});
    const PdfDoc doc = PdfDoc::read(m_ui->printedPdfs.value(0));
    QCOMPARE(doc.pages.size(), 1);
    QVERIFY2(doc.pages[0].contains(QStringLiteral("姓名：李四 生日：1975年2月3日")), qPrintable(doc.pages[0]));
    QVERIFY(!w->document()->isModified());
}

// Names the data set and the variables do not provide are listed while the template uses them.
void TestReportDesigner::unknownNamesAreListed()
{
    ReportTemplate tpl = startingTemplate();
    tpl.items[0].text = QStringLiteral("[会员姓名][旧字段][@无此变量][@页码]");
    auto w = open(tpl);
    QStringList listed;
    for (int i = 0; i < w->unknownList()->count(); ++i)
        listed << w->unknownList()->item(i)->text();
    QCOMPARE(listed, (QStringList{QStringLiteral("旧字段"), QStringLiteral("@无此变量")}));
    w->document()->select(0);
    w->actionDeleteClick();
    QCOMPARE(w->unknownList()->count(), 0);
    w->document()->markSaved();
}

// A picture chosen beside the template is kept by its relative name and drawn on the page.
void TestReportDesigner::pictureFileIsStoredBesideTheTemplate()
{
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QDir(m_dir->path()).mkpath(QStringLiteral("图片"));
    const QString file = m_dir->filePath(QStringLiteral("图片/标志.png"));
    QVERIFY(logo.save(file));
    auto w = open(startingTemplate());
    m_ui->chooseFile(file);
    w->actionPictureClick();
    QCOMPARE(itemAt(*w, 1).kind, ItemKind::Picture);
    QCOMPARE(itemAt(*w, 1).file, QStringLiteral("图片/标志.png"));

    // Drawn on the page: the canvas shows red where the picture is.
    const QImage shot = w->canvas()->grab().toImage();
    const QPoint centre = w->canvas()->itemRect(1).center().toPoint() * shot.devicePixelRatio();
    QCOMPARE(QColor(shot.pixel(centre)), QColor(Qt::red));

    QVERIFY(w->actionSaveClick());
    QCOMPARE(TemplateFile::load(m_path)->items.at(1).file, QStringLiteral("图片/标志.png"));
}

// A sheet with lists shows each list's heading and row band under the main band, its items
// on their own band; a field dropped on a list's row band goes to that band.
void TestReportDesigner::listBandsStandBelowTheMainBand()
{
    ReportTemplate tpl = startingTemplate();
    tpl.bandHeight = 100;
    tpl.lists = {{QStringLiteral("服务记录"), QStringLiteral("服务记录"), 10, 6}};
    Item heading;
    heading.band = headingBand(0);
    heading.text = QStringLiteral("服务单号");
    heading.box = QRectF(0, 0, 30, 10);
    Item cell = heading;
    cell.band = rowBand(0);
    cell.text = QStringLiteral("[服务单号]");
    cell.box = QRectF(0, 0, 30, 6);
    tpl.items << heading << cell;
    auto w = open(tpl);
    PageCanvas *canvas = w->canvas();
    const double px = canvas->pxPerMm();
    QVERIFY(canvas->itemRect(1).top() >= canvas->itemRect(0).top() + 100 * px);
    QVERIFY(canvas->itemRect(2).top() >= canvas->itemRect(1).bottom());
    QCOMPARE(canvas->bandAt(canvas->bandOrigin(rowBand(0)) + QPointF(10, 3)), rowBand(0));
    QCOMPARE(canvas->bandAt(canvas->bandOrigin() + QPointF(10, 50)), 0);

    // Dragging the row's cell moves it within its band.
    drag(canvas, pointIn(*w, 2, 0.5, 0.5), QPointF(20, 0), px);
    QCOMPARE(itemAt(*w, 2).band, rowBand(0));
    QCOMPARE(itemAt(*w, 2).box.topLeft(), QPointF(20, 0));
    QVERIFY(w->actionSaveClick());
    QCOMPARE(TemplateFile::load(m_path)->lists, tpl.lists);
}

void TestReportDesigner::designArchiveOpensOnlyAReadableTemplate_data()
{
    QTest::addColumn<QByteArray>("content");    // empty: no file
    QTest::addColumn<bool>("opens");
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("damaged") << QByteArray("{\"format\": \"rotaf-report\", \"version\": 1, \"items\": [") << false;
    QTest::newRow("readable") << TemplateFile::toJson(startingTemplate()) << true;
}

// 设计档案 warns about a missing or damaged template and opens the designer on a readable one,
// with the customer query's fields in its list; what the designer saves goes to the data
// folder, and the sheet it was opened on stays as delivered.
void TestReportDesigner::designArchiveOpensOnlyAReadableTemplate()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, opens);
    TestDb db;
    QVERIFY(db.ok());
    db.exec(QStringLiteral("insert into 会员资料(会员卡号, 会员姓名) values('A1', '王五')"));
    QVERIFY(data::TDm1::load(db.dm().q_hyzlb, {QStringLiteral("select * from 会员资料 "), QStringLiteral("order by 会员卡号")}));
    const QString shipped = m_dir->filePath(QStringLiteral("shipped/会员档案.frf"));
    QDir(m_dir->path()).mkpath(QStringLiteral("shipped"));
    QDir(m_dir->path()).mkpath(QStringLiteral("data"));
    platform::setDataDir(m_dir->filePath(QStringLiteral("data")));
    if (!content.isEmpty()) {
        QFile f(shipped);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QStringList fields;
    if (opens) {
        m_ui->onModal<DesignerWindow>([&](DesignerWindow *w) {
            for (int i = 0; i < w->fieldList()->count(); ++i)
                fields << w->fieldList()->item(i)->text();
            w->actionTextClick();
            QVERIFY(w->actionSaveClick());
        });
    }
    const ArchiveOutcome outcome = designArchive(nullptr, db.dm().q_hyzlb, shipped);
    platform::setDataDir(QString());
    QCOMPARE(outcome == ArchiveOutcome::Shown, opens);
    if (opens) {
        QCOMPARE(m_ui->shown, QStringList{QStringLiteral("report::DesignerWindow")});
        QVERIFY(m_ui->messages.isEmpty());
        QVERIFY(fields.contains(QStringLiteral("会员姓名")));
        QVERIFY(fields.contains(QStringLiteral("交强险截止时间")));
        QVERIFY(fields.contains(QStringLiteral("@系统标题")));
        QVERIFY(!fields.contains(QStringLiteral("id")));
        QCOMPARE(TemplateFile::load(m_dir->filePath(QStringLiteral("data/会员档案.frf")))->items.size(), 2);
        QCOMPARE(TemplateFile::load(shipped)->items.size(), 1);
    } else {
        QVERIFY(m_ui->shown.isEmpty());
        QCOMPARE(m_ui->texts(), QStringList{QStringLiteral("打印文件被破坏，请与程序员联系！")});
        QCOMPARE(m_ui->messages[0].icon, platform::Icon::Warning);
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("data/会员档案.frf"))));
        // A damaged file is left as it was.
        if (!content.isEmpty()) {
            QFile f(shipped);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), content);
        }
    }
}

ROTAF_TEST_MAIN(TestReportDesigner)
#include "test_report_designer.moc"
