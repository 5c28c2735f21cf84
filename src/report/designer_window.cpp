#include "designer_window.h"

#include "archive.h"
#include "designer_document.h"
#include "field_list.h"
#include "page_canvas.h"
#include "property_panel.h"
#include "report_preview.h"
#include "template_file.h"

#include "platform/services.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace report {

namespace {

const QPointF kNewItemAt(10, 10);
const QString kDesignerTitle = QStringLiteral("报表设计");
const QString kAskSave = QStringLiteral("报表格式已修改，是否保存？");
const QString kSaveFailed = QStringLiteral("报表格式保存失败：");
const QList<int> kZoomPercents{50, 75, 100, 125, 150, 200};

// Rows of a data set the designer has none of: the template's fields print empty.
class NoRows final : public ReportData {
public:
    explicit NoRows(const QString &name)
        : m_name(name)
    {
    }
    QString name() const override { return m_name; }
    const QVector<DataField> &fields() const override { return m_fields; }
    int rowCount() const override { return 0; }
    QVariant value(int, int) const override { return {}; }

private:
    QString m_name;
    QVector<DataField> m_fields;
};

} // namespace

DesignerWindow::DesignerWindow(const ReportTemplate &tpl, const QString &path, const ReportData *previewData,
                               const ReportContext &context, const QString &previewTitle, QWidget *parent)
    : QDialog(parent)
    , m_initial(tpl)
    , m_path(path)
    , m_previewData(previewData)
    , m_context(context)
    , m_previewTitle(previewTitle)
    , m_doc(new DesignerDocument(tpl, this))
{
    setObjectName(QStringLiteral("DesignerWindow"));
    setSizeGripEnabled(true);
    resize(1200, 820);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("toolBar"));
    layout->addWidget(tools);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(splitter, 1);

    auto *left = new QWidget(splitter);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(4, 4, 4, 4);
    leftLayout->addWidget(new QLabel(QStringLiteral("字段（拖到页面上）："), left));
    m_fields = new FieldList(left);
    leftLayout->addWidget(m_fields, 3);
    leftLayout->addWidget(new QLabel(QStringLiteral("缺少的字段（打印为空）："), left));
    m_unknown = new QListWidget(left);
    m_unknown->setObjectName(QStringLiteral("unknownList"));
    m_unknown->setAccessibleName(QStringLiteral("缺少的字段"));
    leftLayout->addWidget(m_unknown, 1);

    auto *desk = new QScrollArea(splitter);
    desk->setObjectName(QStringLiteral("desk"));
    desk->setAlignment(Qt::AlignCenter);
    m_canvas = new PageCanvas(m_doc, QStringList{QFileInfo(path).absolutePath()} + context.pictureFolders, desk);
    desk->setWidget(m_canvas);

    auto *right = new QScrollArea(splitter);
    right->setWidgetResizable(true);
    m_properties = new PropertyPanel(m_doc, QFileInfo(path).absolutePath(), right);
    right->setWidget(m_properties);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 700, 300});

    addAction(QStringLiteral("action_text"), QStringLiteral("文本"), {}, [this] { actionTextClick(); });
    addAction(QStringLiteral("action_line"), QStringLiteral("直线"), {}, [this] { actionLineClick(); });
    addAction(QStringLiteral("action_rect"), QStringLiteral("矩形"), {}, [this] { actionRectClick(); });
    addAction(QStringLiteral("action_picture"), QStringLiteral("图片"), {}, [this] { actionPictureClick(); });
    addAction(QStringLiteral("action_photo"), QStringLiteral("照片"), {}, [this] { actionPhotoClick(); });
    addAction(QStringLiteral("action_page_number"), QStringLiteral("页码"), {}, [this] { actionPageNumberClick(); });
    tools->addActions(actions());
    tools->addSeparator();
    const int firstEdit = int(actions().size());
    addAction(QStringLiteral("action_delete"), QStringLiteral("删除"), {}, [this] { actionDeleteClick(); });
    m_undo = addAction(QStringLiteral("action_undo"), QStringLiteral("撤销"), QKeySequence::Undo, [this] { actionUndoClick(); });
    m_redo = addAction(QStringLiteral("action_redo"), QStringLiteral("恢复"), QKeySequence::Redo, [this] { actionRedoClick(); });
    tools->addActions(actions().mid(firstEdit));
    tools->addSeparator();
    m_zoom = new QComboBox(tools);
    m_zoom->setObjectName(QStringLiteral("combo_zoom"));
    m_zoom->setAccessibleName(QStringLiteral("显示比例"));
    for (int p : kZoomPercents)
        m_zoom->addItem(QStringLiteral("%1%").arg(p));
    m_zoom->setCurrentIndex(int(kZoomPercents.indexOf(100)));
    tools->addWidget(m_zoom);
    tools->addSeparator();
    const int firstFile = int(actions().size());
    addAction(QStringLiteral("action_preview"), QStringLiteral("预览"), {}, [this] { actionPreviewClick(); });
    addAction(QStringLiteral("action_save"), QStringLiteral("保存"), QKeySequence::Save, [this] { actionSaveClick(); });
    addAction(QStringLiteral("action_close"), QStringLiteral("关闭"), {}, [this] { actionCloseClick(); });
    tools->addActions(actions().mid(firstFile));

    QStringList fields;
    if (previewData)
        for (const DataField &f : previewData->fields())
            fields << f.name;
    m_fields->setNames(fields, PreparedReport::builtInVariables() + context.variables.keys());

    connect(m_zoom, &QComboBox::currentIndexChanged, this, &DesignerWindow::comboZoomChange);
    connect(m_fields, &QListWidget::itemDoubleClicked, this, &DesignerWindow::fieldListDoubleClick);
    connect(m_doc->history(), &QUndoStack::cleanChanged, this, &DesignerWindow::updateTitle);
    connect(m_doc->history(), &QUndoStack::canUndoChanged, m_undo, &QAction::setEnabled);
    connect(m_doc->history(), &QUndoStack::canRedoChanged, m_redo, &QAction::setEnabled);
    connect(m_doc, &DesignerDocument::changed, this, &DesignerWindow::refreshUnknown);
    m_undo->setEnabled(false);
    m_redo->setEnabled(false);
    updateTitle();
    refreshUnknown();
    m_canvas->setFocus();
}

DesignerWindow::~DesignerWindow() = default;

QAction *DesignerWindow::addAction(const QString &name, const QString &text, const QKeySequence &key,
                                   const std::function<void()> &handler)
{
    auto *action = new QAction(text, this);
    action->setObjectName(name);
    if (!key.isEmpty()) {
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    connect(action, &QAction::triggered, this, handler);
    QWidget::addAction(action);
    return action;
}

int DesignerWindow::addNewItem(const Item &item, const QString &what)
{
    const int index = m_doc->addItem(item, what);
    m_canvas->setFocus();
    return index;
}

void DesignerWindow::actionTextClick()
{
    Item item;
    item.text = QStringLiteral("文本");
    item.box = QRectF(kNewItemAt, QSizeF(40, 7));
    addNewItem(item, tr("添加文本"));
}

void DesignerWindow::actionLineClick()
{
    Item item;
    item.kind = ItemKind::Line;
    item.box = QRectF(kNewItemAt, QSizeF(60, 0));
    addNewItem(item, tr("添加直线"));
}

void DesignerWindow::actionRectClick()
{
    Item item;
    item.kind = ItemKind::Rect;
    item.box = QRectF(kNewItemAt, QSizeF(60, 30));
    addNewItem(item, tr("添加矩形"));
}

void DesignerWindow::actionPictureClick()
{
    Item item;
    item.kind = ItemKind::Picture;
    item.box = QRectF(kNewItemAt, QSizeF(40, 30));
    addNewItem(item, tr("添加图片"));
    m_properties->buttonBrowseClick();
}

void DesignerWindow::actionPhotoClick()
{
    Item item;
    item.kind = ItemKind::Picture;
    item.source = PictureSource::Photo;
    item.box = QRectF(kNewItemAt, QSizeF(35, 45));
    item.frame.setAll(true);
    addNewItem(item, tr("添加照片"));
}

void DesignerWindow::actionPageNumberClick()
{
    Item item;
    item.text = QStringLiteral("第[@%1]页").arg(kVarPage);
    item.box = QRectF(kNewItemAt, QSizeF(30, 6));
    item.align = HAlign::Center;
    addNewItem(item, tr("添加页码"));
}

void DesignerWindow::actionDeleteClick() { m_doc->removeSelected(); }
void DesignerWindow::actionUndoClick() { m_doc->history()->undo(); }
void DesignerWindow::actionRedoClick() { m_doc->history()->redo(); }

void DesignerWindow::actionPreviewClick()
{
    const NoRows none(m_doc->reportTemplate().dataset);
    const ReportData &rows = m_previewData ? *m_previewData : static_cast<const ReportData &>(none);
    QString why;
    const auto prepared = PreparedReport::prepare(m_doc->reportTemplate(), rows, m_context, &why);
    if (!prepared) {
        qWarning("report: preview: %s", qPrintable(why));
        platform::warn(this, kDamagedTemplateMessage);
        return;
    }
    showPreview(this, m_previewTitle, *prepared);
}

bool DesignerWindow::actionSaveClick()
{
    QString why;
    if (!TemplateFile::save(m_doc->reportTemplate(), m_path, &why)) {
        platform::warn(this, kSaveFailed + why);
        return false;
    }
    m_doc->markSaved();
    return true;
}

void DesignerWindow::actionCloseClick() { close(); }

void DesignerWindow::comboZoomChange(int index)
{
    if (index >= 0 && index < kZoomPercents.size())
        m_canvas->setZoom(kZoomPercents[index] / 100.0);
}

void DesignerWindow::fieldListDoubleClick(QListWidgetItem *entry)
{
    const QString placeholder = FieldList::placeholderOf(entry);
    if (placeholder.isEmpty())
        return;
    const Item *selected = m_doc->selectedItem();
    if (selected && selected->kind == ItemKind::Text) {
        Item item = *selected;
        item.text += placeholder;
        m_doc->setItem(m_doc->selected(), item, tr("添加字段"));
        return;
    }
    Item item;
    item.text = placeholder;
    item.box = QRectF(kNewItemAt, QSizeF(40, 7));
    addNewItem(item, tr("添加字段"));
}

bool DesignerWindow::confirmClose()
{
    if (!m_doc->isModified())
        return true;
    if (!platform::ask(this, kAskSave))
        return true;
    return actionSaveClick();
}

void DesignerWindow::reject()
{
    if (confirmClose())
        QDialog::reject();
}

void DesignerWindow::updateTitle()
{
    setWindowTitle(kDesignerTitle + QStringLiteral(" - ") + QFileInfo(m_path).fileName()
                   + (m_doc->isModified() ? QStringLiteral(" *") : QString()));
}

void DesignerWindow::refreshUnknown()
{
    m_unknown->clear();
    const QStringList names =
        PreparedReport::unknownNames(m_doc->reportTemplate(), m_previewData, m_context.variables.keys(),
                                     m_context.lists);
    for (const QString &name : names) {
        auto *entry = new QListWidgetItem(name, m_unknown);
        entry->setForeground(Qt::red);
    }
}

} // namespace report
