#include "property_panel.h"

#include "designer_document.h"

#include "platform/services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace report {

namespace {

// Merge keys: one per box, so typing into a box is one undo step.
enum Key : quint64 { KText = 1, KFamily, KSize, KX, KY, KW, KH, KFrameWidth, KLineWidth, KFile, KPage };

QString kindText(ItemKind kind)
{
    switch (kind) {
    case ItemKind::Text: return QStringLiteral("文本");
    case ItemKind::Line: return QStringLiteral("直线");
    case ItemKind::Rect: return QStringLiteral("矩形");
    case ItemKind::Picture: return QStringLiteral("图片");
    }
    return {};
}

void setAccessible(QWidget *w, const QString &name)
{
    w->setObjectName(name);
    w->setAccessibleName(name);
}

} // namespace

QDoubleSpinBox *PropertyPanel::mmBox(const QString &name, double min, double max)
{
    auto *box = new QDoubleSpinBox(this);
    setAccessible(box, name);
    box->setRange(min, max);
    box->setDecimals(1);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" mm"));
    box->setKeyboardTracking(false);
    return box;
}

PropertyPanel::PropertyPanel(DesignerDocument *doc, const QString &templateFolder, QWidget *parent)
    : QWidget(parent)
    , m_doc(doc)
    , m_templateFolder(templateFolder)
{
    setObjectName(QStringLiteral("propertyPanel"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);

    // --- item ---
    m_itemGroup = new QGroupBox(QStringLiteral("项目"), this);
    auto *form = new QFormLayout(m_itemGroup);
    m_kind = new QLabel(m_itemGroup);
    form->addRow(QStringLiteral("类型："), m_kind);

    m_text = new QLineEdit(m_itemGroup);
    setAccessible(m_text, QStringLiteral("内容"));
    m_text->setToolTip(QStringLiteral("文字与字段：[字段名]、[字段名|格式]、[@变量]"));
    form->addRow(QStringLiteral("内容："), m_text);
    m_family = new QFontComboBox(m_itemGroup);
    setAccessible(m_family, QStringLiteral("字体"));
    form->addRow(QStringLiteral("字体："), m_family);
    m_size = new QDoubleSpinBox(m_itemGroup);
    setAccessible(m_size, QStringLiteral("字号"));
    m_size->setRange(1, 400);
    m_size->setDecimals(1);
    m_size->setSingleStep(0.5);
    m_size->setKeyboardTracking(false);
    form->addRow(QStringLiteral("字号："), m_size);
    auto *styleRow = new QWidget(m_itemGroup);
    auto *styleLayout = new QHBoxLayout(styleRow);
    styleLayout->setContentsMargins(0, 0, 0, 0);
    m_bold = new QCheckBox(QStringLiteral("粗体"), styleRow);
    m_italic = new QCheckBox(QStringLiteral("斜体"), styleRow);
    m_wrap = new QCheckBox(QStringLiteral("自动换行"), styleRow);
    setAccessible(m_bold, QStringLiteral("粗体"));
    setAccessible(m_italic, QStringLiteral("斜体"));
    setAccessible(m_wrap, QStringLiteral("自动换行"));
    styleLayout->addWidget(m_bold);
    styleLayout->addWidget(m_italic);
    styleLayout->addWidget(m_wrap);
    form->addRow(styleRow);
    m_align = new QComboBox(m_itemGroup);
    setAccessible(m_align, QStringLiteral("水平对齐"));
    m_align->addItems({QStringLiteral("左"), QStringLiteral("中"), QStringLiteral("右")});
    form->addRow(QStringLiteral("水平对齐："), m_align);
    m_valign = new QComboBox(m_itemGroup);
    setAccessible(m_valign, QStringLiteral("垂直对齐"));
    m_valign->addItems({QStringLiteral("上"), QStringLiteral("中"), QStringLiteral("下")});
    form->addRow(QStringLiteral("垂直对齐："), m_valign);

    auto *frameRow = new QWidget(m_itemGroup);
    auto *frameLayout = new QHBoxLayout(frameRow);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    m_frameLeft = new QCheckBox(QStringLiteral("左"), frameRow);
    m_frameTop = new QCheckBox(QStringLiteral("上"), frameRow);
    m_frameRight = new QCheckBox(QStringLiteral("右"), frameRow);
    m_frameBottom = new QCheckBox(QStringLiteral("下"), frameRow);
    setAccessible(m_frameLeft, QStringLiteral("左边框"));
    setAccessible(m_frameTop, QStringLiteral("上边框"));
    setAccessible(m_frameRight, QStringLiteral("右边框"));
    setAccessible(m_frameBottom, QStringLiteral("下边框"));
    for (QCheckBox *c : {m_frameLeft, m_frameTop, m_frameRight, m_frameBottom})
        frameLayout->addWidget(c);
    form->addRow(QStringLiteral("边框："), frameRow);
    m_frameWidth = mmBox(QStringLiteral("边框线宽"), 0, 20);
    m_frameWidth->setDecimals(2);
    m_frameWidth->setSingleStep(0.1);
    form->addRow(QStringLiteral("边框线宽："), m_frameWidth);
    m_lineWidth = mmBox(QStringLiteral("线宽"), 0, 20);
    m_lineWidth->setDecimals(2);
    m_lineWidth->setSingleStep(0.1);
    form->addRow(QStringLiteral("线宽："), m_lineWidth);

    m_source = new QComboBox(m_itemGroup);
    setAccessible(m_source, QStringLiteral("图片来源"));
    m_source->addItems({QStringLiteral("图片文件"), QStringLiteral("客户照片")});
    form->addRow(QStringLiteral("来源："), m_source);
    auto *fileRow = new QWidget(m_itemGroup);
    auto *fileLayout = new QHBoxLayout(fileRow);
    fileLayout->setContentsMargins(0, 0, 0, 0);
    m_file = new QLineEdit(fileRow);
    setAccessible(m_file, QStringLiteral("图片文件"));
    m_browse = new QPushButton(QStringLiteral("..."), fileRow);
    m_browse->setObjectName(QStringLiteral("button_browse"));
    fileLayout->addWidget(m_file);
    fileLayout->addWidget(m_browse);
    form->addRow(QStringLiteral("文件："), fileRow);
    m_keepAspect = new QCheckBox(QStringLiteral("保持比例"), m_itemGroup);
    setAccessible(m_keepAspect, QStringLiteral("保持比例"));
    form->addRow(m_keepAspect);

    m_x = mmBox(QStringLiteral("左"), -2000, 2000);
    m_y = mmBox(QStringLiteral("上"), -2000, 2000);
    m_w = mmBox(QStringLiteral("宽"), -2000, 2000);
    m_h = mmBox(QStringLiteral("高"), -2000, 2000);
    form->addRow(QStringLiteral("左："), m_x);
    form->addRow(QStringLiteral("上："), m_y);
    form->addRow(QStringLiteral("宽："), m_w);
    form->addRow(QStringLiteral("高："), m_h);
    outer->addWidget(m_itemGroup);

    m_textOnly = {m_text, m_family, m_size, styleRow, m_align, m_valign};
    m_frameOnly = {frameRow, m_frameWidth};
    m_ruleOnly = {m_lineWidth};
    m_pictureOnly = {m_source, fileRow, m_keepAspect};

    // --- page ---
    m_pageGroup = new QGroupBox(QStringLiteral("页面"), this);
    auto *pageForm = new QFormLayout(m_pageGroup);
    m_pageWidth = mmBox(QStringLiteral("纸宽"), 10, 2000);
    m_pageHeight = mmBox(QStringLiteral("纸高"), 10, 2000);
    m_left = mmBox(QStringLiteral("左边距"), 0, 2000);
    m_top = mmBox(QStringLiteral("上边距"), 0, 2000);
    m_right = mmBox(QStringLiteral("右边距"), 0, 2000);
    m_bottom = mmBox(QStringLiteral("下边距"), 0, 2000);
    m_repeat = new QComboBox(m_pageGroup);
    setAccessible(m_repeat, QStringLiteral("每行数据"));
    m_repeat->addItems({QStringLiteral("一页"), QStringLiteral("一块")});
    m_bandHeight = mmBox(QStringLiteral("块高"), 1, 2000);
    pageForm->addRow(QStringLiteral("纸宽："), m_pageWidth);
    pageForm->addRow(QStringLiteral("纸高："), m_pageHeight);
    pageForm->addRow(QStringLiteral("左边距："), m_left);
    pageForm->addRow(QStringLiteral("上边距："), m_top);
    pageForm->addRow(QStringLiteral("右边距："), m_right);
    pageForm->addRow(QStringLiteral("下边距："), m_bottom);
    pageForm->addRow(QStringLiteral("每行数据："), m_repeat);
    pageForm->addRow(QStringLiteral("块高："), m_bandHeight);
    outer->addWidget(m_pageGroup);
    outer->addStretch(1);

    // --- edits ---
    connect(m_text, &QLineEdit::textEdited, this, [this](const QString &t) {
        editItem(tr("修改内容"), KText, [&](Item &it) { it.text = t; });
    });
    connect(m_text, &QLineEdit::editingFinished, m_doc, &DesignerDocument::closeMerge);
    connect(m_family, &QFontComboBox::currentFontChanged, this, [this](const QFont &f) {
        editItem(tr("字体"), KFamily, [&](Item &it) { it.font.family = f.family(); });
    });
    connect(m_size, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        editItem(tr("字号"), KSize, [&](Item &it) { it.font.size = v; });
    });
    auto flag = [this](QCheckBox *box, const QString &what, const std::function<void(Item &, bool)> &set) {
        connect(box, &QCheckBox::toggled, this, [this, what, set](bool on) {
            editItem(what, 0, [&](Item &it) { set(it, on); });
        });
    };
    flag(m_bold, tr("粗体"), [](Item &it, bool on) { it.font.bold = on; });
    flag(m_italic, tr("斜体"), [](Item &it, bool on) { it.font.italic = on; });
    flag(m_wrap, tr("自动换行"), [](Item &it, bool on) { it.wrap = on; });
    flag(m_frameLeft, tr("边框"), [](Item &it, bool on) { it.frame.left = on; });
    flag(m_frameTop, tr("边框"), [](Item &it, bool on) { it.frame.top = on; });
    flag(m_frameRight, tr("边框"), [](Item &it, bool on) { it.frame.right = on; });
    flag(m_frameBottom, tr("边框"), [](Item &it, bool on) { it.frame.bottom = on; });
    flag(m_keepAspect, tr("保持比例"), [](Item &it, bool on) { it.keepAspect = on; });
    connect(m_align, &QComboBox::currentIndexChanged, this, [this](int i) {
        editItem(tr("对齐"), 0, [&](Item &it) { it.align = HAlign(i); });
    });
    connect(m_valign, &QComboBox::currentIndexChanged, this, [this](int i) {
        editItem(tr("对齐"), 0, [&](Item &it) { it.valign = VAlign(i); });
    });
    connect(m_source, &QComboBox::currentIndexChanged, this, [this](int i) {
        editItem(tr("图片来源"), 0, [&](Item &it) { it.source = PictureSource(i); });
    });
    connect(m_file, &QLineEdit::textEdited, this, [this](const QString &t) {
        editItem(tr("图片文件"), KFile, [&](Item &it) { it.file = t; });
    });
    connect(m_browse, &QPushButton::clicked, this, &PropertyPanel::buttonBrowseClick);
    auto number = [this](QDoubleSpinBox *box, const QString &what, quint64 key,
                         const std::function<void(Item &, double)> &set) {
        connect(box, &QDoubleSpinBox::valueChanged, this, [this, what, key, set](double v) {
            editItem(what, key, [&](Item &it) { set(it, DesignerDocument::tidy(v)); });
        });
    };
    number(m_frameWidth, tr("边框线宽"), KFrameWidth, [](Item &it, double v) { it.frame.width = v; });
    number(m_lineWidth, tr("线宽"), KLineWidth, [](Item &it, double v) { it.lineWidth = v; });
    number(m_x, tr("移动"), KX, [](Item &it, double v) { it.box.moveLeft(v); });
    number(m_y, tr("移动"), KY, [](Item &it, double v) { it.box.moveTop(v); });
    number(m_w, tr("改变大小"), KW, [](Item &it, double v) { it.box.setWidth(v); });
    number(m_h, tr("改变大小"), KH, [](Item &it, double v) { it.box.setHeight(v); });

    auto pageNumber = [this](QDoubleSpinBox *box, const std::function<void(ReportTemplate &, double)> &set) {
        connect(box, &QDoubleSpinBox::valueChanged, this, [this, box, set](double v) {
            editPage(tr("页面设置"), KPage + quint64(reinterpret_cast<quintptr>(box)),
                     [&](ReportTemplate &t) { set(t, DesignerDocument::tidy(v)); });
        });
    };
    pageNumber(m_pageWidth, [](ReportTemplate &t, double v) { t.page.width = v; });
    pageNumber(m_pageHeight, [](ReportTemplate &t, double v) { t.page.height = v; });
    pageNumber(m_left, [](ReportTemplate &t, double v) { t.page.left = v; });
    pageNumber(m_top, [](ReportTemplate &t, double v) { t.page.top = v; });
    pageNumber(m_right, [](ReportTemplate &t, double v) { t.page.right = v; });
    pageNumber(m_bottom, [](ReportTemplate &t, double v) { t.page.bottom = v; });
    pageNumber(m_bandHeight, [](ReportTemplate &t, double v) { t.bandHeight = v; });
    connect(m_repeat, &QComboBox::currentIndexChanged, this, [this](int i) {
        editPage(tr("页面设置"), 0, [&](ReportTemplate &t) { t.repeat = Repeat(i); });
    });

    connect(doc, &DesignerDocument::changed, this, &PropertyPanel::refresh);
    connect(doc, &DesignerDocument::selectionChanged, this, &PropertyPanel::refresh);
    refresh();
}

void PropertyPanel::editItem(const QString &what, quint64 key, const std::function<void(Item &)> &edit)
{
    const Item *current = m_doc->selectedItem();
    if (m_filling || !current)
        return;
    Item item = *current;
    edit(item);
    m_doc->setItem(m_doc->selected(), item, what, key ? key * 64 + quint64(m_doc->selected()) : 0);
}

void PropertyPanel::editPage(const QString &what, quint64 key, const std::function<void(ReportTemplate &)> &edit)
{
    if (m_filling)
        return;
    m_doc->change(what, [&](ReportTemplate &t) {
        edit(t);
        // Margins that leave no room are not taken: the page keeps its last good setting.
        if (t.page.printable().width() <= 0 || t.page.printable().height() <= 0)
            t.page = m_doc->reportTemplate().page;
    }, key);
    refresh();
}

void PropertyPanel::buttonBrowseClick()
{
    const Item *current = m_doc->selectedItem();
    if (!current || current->kind != ItemKind::Picture)
        return;
    platform::FileDialogRequest request;
    request.title = QStringLiteral("选择图片");
    request.fileName = current->file.isEmpty() ? m_templateFolder : QDir(m_templateFolder).filePath(current->file);
    request.filters = {QStringLiteral("图片 (*.jpg *.jpeg *.png *.bmp)")};
    const QString chosen = platform::ui().openFileName(this, request);
    if (chosen.isEmpty())
        return;
    // A picture beside the template is stored by its relative name, so the two move together.
    const QString relative = QDir(m_templateFolder).relativeFilePath(chosen);
    const QString stored = relative.startsWith(QLatin1String("..")) ? QFileInfo(chosen).absoluteFilePath() : relative;
    editItem(tr("图片文件"), 0, [&](Item &it) {
        it.file = stored;
        it.source = PictureSource::File;
    });
}

void PropertyPanel::refresh()
{
    m_filling = true;
    const Item *item = m_doc->selectedItem();
    m_itemGroup->setVisible(item);
    m_pageGroup->setVisible(!item);
    if (item) {
        m_kind->setText(kindText(item->kind));
        auto show = [](const QList<QWidget *> &widgets, bool on) {
            for (QWidget *w : widgets)
                if (auto *form = qobject_cast<QFormLayout *>(w->parentWidget()->layout()))
                    form->setRowVisible(w, on);
        };
        const bool text = item->kind == ItemKind::Text;
        const bool picture = item->kind == ItemKind::Picture;
        show(m_textOnly, text);
        show(m_frameOnly, text || picture);
        show(m_ruleOnly, item->kind == ItemKind::Line || item->kind == ItemKind::Rect);
        show(m_pictureOnly, picture);
        if (m_text->text() != item->text)
            m_text->setText(item->text);
        m_family->setCurrentFont(QFont(item->font.family));
        m_size->setValue(item->font.size);
        m_bold->setChecked(item->font.bold);
        m_italic->setChecked(item->font.italic);
        m_wrap->setChecked(item->wrap);
        m_align->setCurrentIndex(int(item->align));
        m_valign->setCurrentIndex(int(item->valign));
        m_frameLeft->setChecked(item->frame.left);
        m_frameTop->setChecked(item->frame.top);
        m_frameRight->setChecked(item->frame.right);
        m_frameBottom->setChecked(item->frame.bottom);
        m_frameWidth->setValue(item->frame.width);
        m_lineWidth->setValue(item->lineWidth);
        m_source->setCurrentIndex(int(item->source));
        if (m_file->text() != item->file)
            m_file->setText(item->file);
        m_file->setEnabled(item->source == PictureSource::File);
        m_browse->setEnabled(item->source == PictureSource::File);
        m_keepAspect->setChecked(item->keepAspect);
        m_x->setValue(item->box.x());
        m_y->setValue(item->box.y());
        m_w->setValue(item->box.width());
        m_h->setValue(item->box.height());
    } else {
        const ReportTemplate &t = m_doc->reportTemplate();
        m_pageWidth->setValue(t.page.width);
        m_pageHeight->setValue(t.page.height);
        m_left->setValue(t.page.left);
        m_top->setValue(t.page.top);
        m_right->setValue(t.page.right);
        m_bottom->setValue(t.page.bottom);
        m_repeat->setCurrentIndex(int(t.repeat));
        m_bandHeight->setValue(t.bandHeight);
        m_bandHeight->setEnabled(t.repeat == Repeat::Block);
    }
    m_filling = false;
}

} // namespace report
