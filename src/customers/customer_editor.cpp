/*
 * Edits one customer row of the shared q_hyzlb dataset through a RecordEditor, with member and
 * non-member forms built from the editorFields table. buildForm makes one box per field in four
 * grouped grids, binds them to the row, and adds the photo column and the clear actions;
 * buildCommands puts the command bar under the grids and SpeedButton2 under the photo; setUpEnter
 * sets the Enter order. The constructor must call them in that order, because each step uses
 * widgets the earlier one made. A save runs saveCheck first, and the editor's saved signal then
 * copies any chosen photo into place. m_chosenPhoto and m_chosenFor hold a photo picked but not
 * stored, tied to one row key, and the editor counts it as an unsaved change.
 */
#include "customer_editor.h"
#include "archive_print.h"
#include "customer_search_window.h"
#include "editor_fields.h"
#include "photo.h"
#include "photo_box.h"
#include "save_checks.h"
#include "xstp.h"

#include "data/db_error.h"
#include "data/dm.h"
#include "data/session.h"
#include "history/record_history.h"
#include "listwin/date_box.h"
#include "listwin/enter_order.h"
#include "listwin/field_binder.h"
#include "listwin/pick.h"
#include "listwin/record_editor.h"
#include "listwin/upper_case.h"
#include "platform/services.h"
#include "refdata/bz.h"
#include "refdata/code_tree_openers.h"
#include "refdata/simple_list_openers.h"
#include "listwin/report_error.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace customers {

using customers::BoxKind;
using customers::CustomerKind;
using customers::EditorField;
using customers::EditorGroup;

namespace {

// Right names that gate commands: kAddRight guards 增加, and kEditRight guards 存盘, 取消 and, through
// photoRowReady, the photo commands.
const QString kEditRight = QStringLiteral("日常业务编辑权");
const QString kAddRight = QStringLiteral("日常业务增加权");

// A read-only list: it shows the stored value and takes the focus, but neither the mouse,
// the wheel nor the keys change it.
class ReadOnlyCombo : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    // Taking the press without passing it on means the drop-down never opens, so only code (the
    // binder) sets the shown item.
    void mousePressEvent(QMouseEvent *) override {}
    void wheelEvent(QWheelEvent *) override {}
    // Ignoring the key passes it on to the parent widget instead of changing the selection.
    void keyPressEvent(QKeyEvent *e) override { e->ignore(); }
};

// Drops every full-width colon, so "姓名：" becomes "姓名"; used for tooltips and accessible names.
QString plain(const QString &label)
{
    QString l = label;
    l.remove(QStringLiteral("："));
    return l;
}

// Label/box pairs per grid row; each pair takes two grid columns, so Card's 4 pairs fill columns 0
// to 7.
int pairsPerRow(EditorGroup group)
{
    switch (group) {
    case EditorGroup::Card: return 4;
    case EditorGroup::Personal: return 3;
    case EditorGroup::Vehicle: return 4;
    case EditorGroup::Company: return 3;
    }
    return 3;
}

} // namespace

// m_record and the editor both work on q_hyzlb, which Dm1 owns; the window only points at it.
CustomerEditorWindow::CustomerEditorWindow(CustomerKind kind, QWidget *owner)
    : QDialog(owner)
    , m_kind(kind)
    , m_record(&data::Dm1()->q_hyzlb)
    , m_editor(new listwin::RecordEditor(this, data::Dm1()->q_hyzlb))
{
    // No close box: 返回 is the only way out, and it drops what was not saved.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_editor->ignoreEscape();
    // buildCommands places SpeedButton2 in m_photoColumn, made by buildForm, and setUpEnter needs
    // the boxes and radio buttons, so this order must stay.
    buildForm();
    buildCommands();
    setUpEnter();

    listwin::SaveRules rules;
    // A false result from saveCheck stops the save before anything is written.
    rules.check = [this] { return saveCheck(); };
    m_editor->setSaveRules(rules);
    m_editor->setSavedMessage(QStringLiteral("存盘完毕！"));
    // Over an empty result the save adds the customer shown, of this editor's kind.
    m_editor->setNewRow([this] { return setKindOfNewRow(); });
    m_editor->setMemoOpener(refdata::openMemo);
    // A chosen photo is a change of the row: asked about, dropped by 取消, put in place by 存盘.
    m_editor->setOwnChanges([this] { return !m_chosenPhoto.isEmpty(); }, [this] { m_chosenPhoto.clear(); });
    // Any failure to place the photo is reported inside placeChosenPhoto; the save itself already
    // happened.
    connect(m_editor, &listwin::RecordEditor::saved, this, [this] { placeChosenPhoto(); });
    connect(m_editor, &listwin::RecordEditor::rowShown, this, &CustomerEditorWindow::showPhoto);
    // Taken after every widget and the command bar exist, so the fixed size fits the whole form.
    setFixedSize(sizeHint());
}

CustomerEditorWindow::~CustomerEditorWindow() = default;

// --- building ---------------------------------------------------------------------------

QWidget *CustomerEditorWindow::makeBox(const EditorField &f)
{
    QWidget *box = nullptr;
    switch (f.kind) {
    case BoxKind::Text:
    case BoxKind::Number:
    case BoxKind::Currency: {
        auto *e = new QLineEdit(this);
        // Number and Currency boxes are right-aligned; plain Text stays left.
        if (f.kind != BoxKind::Text)
            e->setAlignment(Qt::AlignRight);
        box = e;
        break;
    }
    case BoxKind::UpperText: {
        auto *e = new QLineEdit(this);
        listwin::upperCase(e);
        box = e;
        break;
    }
    case BoxKind::Date:
        box = new listwin::DateBox(this);
        break;
    case BoxKind::Check: {
        auto *c = new QCheckBox(this);
        box = c;
        break;
    }
    // An editable class list: NoInsert keeps typed text out of the items, and index -1 starts it
    // blank instead of on A类.
    case BoxKind::ClassList: {
        auto *c = new QComboBox(this);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->addItems({QStringLiteral("A类"), QStringLiteral("B类"), QStringLiteral("C类"), QStringLiteral("D类")});
        c->setCurrentIndex(-1);
        listwin::upperCase(c->lineEdit());
        box = c;
        break;
    }
    // Shows 会员 or 非会员 from the row; ReadOnlyCombo keeps the operator from changing it.
    case BoxKind::KindList: {
        auto *c = new ReadOnlyCombo(this);
        c->addItems({QStringLiteral("会员"), QStringLiteral("非会员")});
        c->setCurrentIndex(-1);
        box = c;
        break;
    }
    case BoxKind::Sex: {
        // Strong focus lets Tab stop on the sex group itself.
        GroupBox_sex = new QGroupBox(f.label, this);
        GroupBox_sex->setObjectName(QStringLiteral("GroupBox_sex"));
        GroupBox_sex->setFocusPolicy(Qt::StrongFocus);
        auto *h = new QHBoxLayout(GroupBox_sex);
        h->setContentsMargins(4, 0, 4, 0);
        RadioButton1 = new QRadioButton(QStringLiteral("男"), GroupBox_sex);
        RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
        RadioButton2 = new QRadioButton(QStringLiteral("女"), GroupBox_sex);
        RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
        h->addWidget(RadioButton1);
        h->addWidget(RadioButton2);
        h->addStretch(1);
        // The chosen text is what is stored; a hidden box carries it to the row.
        m_sexValue = new QLineEdit(this);
        m_sexValue->setObjectName(QStringLiteral("sexValue"));
        m_sexValue->hide();
        connect(m_sexValue, &QLineEdit::textChanged, this, [this] { sexFromBox(); });
        // The checked state is the value, however the button came to be checked: a click,
        // the keyboard, or a screen reader's press or toggle.
        for (QRadioButton *r : {RadioButton1, RadioButton2})
            connect(r, &QRadioButton::toggled, this, [this, r](bool checked) {
                // Only the newly checked button writes its text; the toggled(false) of the other
                // button would otherwise have no value to give.
                if (checked)
                    m_sexValue->setText(r->text());
            });
        box = GroupBox_sex;
        break;
    }
    case BoxKind::Picker:
    case BoxKind::EditPicker: {
        QLineEdit *line;
        // 准驾车型 gets an editable combo, whose list fillLicenceClasses fills; every other picker
        // field gets a plain line edit. Both get the pick icon.
        if (f.field == QStringLiteral("准驾车型")) {
            auto *c = new QComboBox(this);
            c->setEditable(true);
            c->setInsertPolicy(QComboBox::NoInsert);
            line = c->lineEdit();
            box = c;
        } else {
            line = new QLineEdit(this);
            box = line;
        }
        // Picker boxes take values only from the pick; EditPicker boxes also accept typing.
        line->setReadOnly(f.kind == BoxKind::Picker);
        // The trailing icon opens pickClick for this field; m_pickActions keeps the action under
        // the field name.
        QAction *pick = line->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                        QLineEdit::TrailingPosition);
        pick->setObjectName(QStringLiteral("pick_") + f.field);
        pick->setToolTip(plain(f.labelFor(m_kind)));
        const QString field = f.field;
        connect(pick, &QAction::triggered, this, [this, field] { pickClick(field); });
        m_pickActions.insert(f.field, pick);
        break;
    }
    case BoxKind::Memo: {
        // A memo one line edit tall, without wrapping or scroll bars; Tab leaves it instead of
        // inserting a tab.
        auto *m = new QPlainTextEdit(this);
        m->setLineWrapMode(QPlainTextEdit::NoWrap);
        m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m->setTabChangesFocus(true);
        m->setFixedHeight(QLineEdit().sizeHint().height());
        box = m;
        break;
    }
    case BoxKind::PhotoName: {
        auto *e = new QLineEdit(this);
        e->setReadOnly(true);
        e->setEnabled(false);
        // AllUppercase only changes how the name is drawn; the stored text keeps its case.
        QFont upper = e->font();
        upper.setCapitalization(QFont::AllUppercase);
        e->setFont(upper);
        box = e;
        break;
    }
    }
    // box() looks boxes up in m_boxes by field name; "DB_" plus the field is the widget's object
    // name.
    box->setObjectName(QStringLiteral("DB_") + f.field);
    box->setAccessibleName(plain(f.labelFor(m_kind)));
    box->setAccessibleDescription(f.field);
    m_boxes.insert(f.field, box);
    return box;
}

void CustomerEditorWindow::buildForm()
{
    const bool member = m_kind == CustomerKind::Member;
    auto *outer = new QVBoxLayout(this);
    auto *title = new QHBoxLayout;
    outer->addLayout(title);
    Panel_title = new QLabel(member ? QStringLiteral("会 员 资 料") : QStringLiteral("非 会 员 资 料"), this);
    Panel_title->setObjectName(QStringLiteral("Panel_title"));
    QFont big = Panel_title->font();
    big.setPixelSize(22);
    big.setBold(true);
    Panel_title->setFont(big);
    Panel_title->setAlignment(Qt::AlignCenter);
    // Hidden until the 停用 box is ticked; see the end of buildForm.
    Label_sx = new QLabel(QStringLiteral("失效"), this);
    Label_sx->setObjectName(QStringLiteral("Label_sx"));
    Label_sx->setStyleSheet(QStringLiteral("color: red"));
    Label_sx->setFont(big);
    Label_sx->setVisible(false);
    title->addStretch(1);
    title->addWidget(Panel_title);
    title->addSpacing(24);
    title->addWidget(Label_sx);
    title->addStretch(1);

    QVector<listwin::EditorBox> bound;
    // Groups are laid out in this fixed order, and a field appears only in its own group and only
    // when on for m_kind.
    for (EditorGroup group : {EditorGroup::Card, EditorGroup::Personal, EditorGroup::Vehicle, EditorGroup::Company}) {
        auto *g = new QGroupBox(customers::groupCaption(group, m_kind), this);
        auto *row = new QHBoxLayout;
        auto *grid = new QGridLayout;
        grid->setVerticalSpacing(3);
        row->addLayout(grid, 1);
        g->setLayout(row);
        outer->addWidget(g);
        const int pairs = pairsPerRow(group);
        int index = 0;
        for (const EditorField &f : customers::editorFields()) {
            if (f.group != group || !f.on(m_kind))
                continue;
            QWidget *box = makeBox(f);
            // For example, in Card (4 pairs) the sixth field has index 5, so r = 1 and c = (5 % 4)
            // * 2 = 2: label in column 2, box in column 3.
            const int r = index / pairs;
            const int c = (index % pairs) * 2;
            ++index;
            // The sex group box has its own caption, so it spans both the label and the box
            // column.
            if (f.kind == BoxKind::Sex) {
                grid->addWidget(box, r, c, 1, 2);
            } else {
                auto *label = new QLabel(f.labelFor(m_kind), this);
                label->setBuddy(box);
                label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                m_labels.insert(f.field, label);
                grid->addWidget(label, r, c);
                grid->addWidget(box, r, c + 1);
                // The memo is placed again, spanning to the row's last column: with 3 pairs and c
                // = 2 it takes 3*2-2-1 = 3 columns, 3 to 5.
                if (f.kind == BoxKind::Memo)
                    grid->addWidget(box, r, c + 1, 1, pairs * 2 - c - 1);
            }
            // Sex binds the hidden m_sexValue, so the row's value goes through text and not
            // through the group box.
            bound << listwin::EditorBox{f.kind == BoxKind::Sex ? static_cast<QWidget *>(m_sexValue) : box, f.field,
                                        f.chinese};
        }
        // Only the odd box columns stretch, so labels keep their natural width.
        for (int c = 1; c < pairs * 2; c += 2)
            grid->setColumnStretch(c, 1);
        // Image1 and m_photoColumn exist only because Personal is in the group list; buildCommands
        // and the photo code use them.
        if (group == EditorGroup::Personal) {
            // The photo beside the personal data, "查看" below it (a command of the bar's table).
            m_photoColumn = new QVBoxLayout;
            row->addLayout(m_photoColumn);
            Image1 = new customers::PhotoBox(this);
            Image1->setFixedSize(150, 190);
            Image1->setToolTip(QStringLiteral("双击切换拉伸/原图"));
            m_photoColumn->addWidget(Image1);
        }
    }
    m_editor->addBoxes(bound);
    // The binder makes every box editable; the picker fields take only picks.
    for (const EditorField &f : customers::editorFields())
        if (f.kind == BoxKind::Picker || f.kind == BoxKind::PhotoName)
            if (auto *e = qobject_cast<QLineEdit *>(box(f.field)))
                e->setReadOnly(true);

    N_fullScreen = Image1->menu()->addAction(QStringLiteral("全屏显示"));
    N_fullScreen->setObjectName(QStringLiteral("N_fullScreen"));
    Image1->menu()->addSeparator();
    N_choosePhoto = Image1->menu()->addAction(QStringLiteral("选择照片…"));
    N_choosePhoto->setObjectName(QStringLiteral("N_choosePhoto"));
    N_removePhoto = Image1->menu()->addAction(QStringLiteral("删除照片"));
    N_removePhoto->setObjectName(QStringLiteral("N_removePhoto"));
    connect(N_fullScreen, &QAction::triggered, this, &CustomerEditorWindow::N_fullScreenClick);
    connect(N_choosePhoto, &QAction::triggered, this, &CustomerEditorWindow::N_choosePhotoClick);
    connect(N_removePhoto, &QAction::triggered, this, &CustomerEditorWindow::N_removePhotoClick);

    // The form's pop-up: the only way to empty four read-only fields, in the places the
    // table gives them.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // Only fields with a clearCaption that are on for this kind get a clear action; stable_sort by
    // clearPlace keeps table order among equal places.
    QVector<const EditorField *> clearable;
    for (const EditorField &f : customers::editorFields())
        if (!f.clearCaption.isEmpty() && f.on(m_kind))
            clearable << &f;
    std::stable_sort(clearable.begin(), clearable.end(),
                     [](const EditorField *a, const EditorField *b) { return a->clearPlace < b->clearPlace; });
    for (const EditorField *f : std::as_const(clearable)) {
        auto *a = new QAction(f->clearCaption, this);
        a->setObjectName(QStringLiteral("clear_") + f->field);
        const QString field = f->field;
        connect(a, &QAction::triggered, this, [this, field] { clearClick(field); });
        addAction(a);
        m_clearActions.insert(field, a);
    }

    // "失效" shows while the shown record's 停用 box is ticked.
    auto *stopped = qobject_cast<QCheckBox *>(box(QStringLiteral("停用")));
    connect(stopped, &QCheckBox::toggled, Label_sx, &QLabel::setVisible);
    // toggled fires only on a change, so the label is matched to the current state once here.
    Label_sx->setVisible(stopped->isChecked());
}

void CustomerEditorWindow::buildCommands()
{
    using listwin::EditMode;
    using listwin::ListAction;
    using listwin::ListCommand;
    // Browse: a customer this operator may not change (after adding without 日常业务编辑权).
    const QList<EditMode> showing{EditMode::Browse, EditMode::Edit};
    const QList<EditMode> saving{EditMode::Add, EditMode::Edit};
    const QList<EditMode> editing{EditMode::Edit};
    const QString none;
    QHBoxLayout *bar = m_editor->setCommands({
        ListCommand::standard(ListAction::Add, QStringLiteral("bitbtn_add"), QStringLiteral("增加 (&A)"), kAddRight)
            .onlyIn(showing),
        ListCommand::standard(ListAction::Save, QStringLiteral("bitbtn_save"), QStringLiteral("存盘 (&S)"), kEditRight)
            .onlyIn(saving),
        ListCommand::standard(ListAction::Cancel, QStringLiteral("bitbtn_cancel"), QStringLiteral("取消 (&C)"), kEditRight)
            .onlyIn(saving),
        ListCommand::standard(ListAction::Close, QStringLiteral("bitbtn_close"), QStringLiteral("返回 (&R)"))
            .onlyIn(showing),
        ListCommand::custom(QStringLiteral("bitbtn_first"), QStringLiteral("|◀"), none, [this] { bitbtn_firstClick(); })
            .withHint(QStringLiteral("首记录")).onlyIn(editing).afterGap(),
        ListCommand::custom(QStringLiteral("bitbtn_prior"), QStringLiteral("◀"), none, [this] { bitbtn_priorClick(); })
            .withHint(QStringLiteral("上一条记录")).onlyIn(editing),
        ListCommand::custom(QStringLiteral("bitbtn_next"), QStringLiteral("▶"), none, [this] { bitbtn_nextClick(); })
            .withHint(QStringLiteral("下一条记录")).onlyIn(editing),
        ListCommand::custom(QStringLiteral("bitbtn_last"), QStringLiteral("▶|"), none, [this] { bitbtn_lastClick(); })
            .withHint(QStringLiteral("尾记录")).onlyIn(editing),
        ListCommand::custom(QStringLiteral("SpeedButton10"), QStringLiteral("查询"), none, [this] { SpeedButton10Click(); })
            .onlyIn(editing).afterGap(),
        ListCommand::custom(QStringLiteral("SpeedButton1"), QStringLiteral("打印档案"), none, [this] { SpeedButton1Click(); })
            .onlyIn(editing),
        ListCommand::custom(QStringLiteral("SpeedButton3"), QStringLiteral("设计档案"), none, [this] { SpeedButton3Click(); })
            .onlyIn(editing),
        // The dossier reads what is stored, so it waits while a new customer is being added.
        ListCommand::custom(QStringLiteral("bitbtn_dossier"), QStringLiteral("客户档案"), none,
                            [this] { bitbtn_dossierClick(); })
            .onlyIn(showing),
        ListCommand::custom(QStringLiteral("bitbtn_dossier_out"), QStringLiteral("导出档案"),
                            QStringLiteral("日常业务输出权"), [this] { bitbtn_dossierOutClick(); })
            .onlyIn(showing),
        ListCommand::custom(QStringLiteral("bitbtn_dossier_design"), QStringLiteral("设计客户档案"), none,
                            [this] { bitbtn_dossierDesignClick(); })
            .onlyIn(editing),
        ListCommand::custom(QStringLiteral("bitbtn_history"), QStringLiteral("修改记录"), none,
                            [this] { history::showHistoryOf(this, *m_record, QStringLiteral("会员资料"), QStringLiteral("会员姓名")); })
            .onlyIn(showing),
        ListCommand::custom(QStringLiteral("SpeedButton2"), QStringLiteral("查看"), none, [this] { SpeedButton2Click(); })
            .placedIn(m_photoColumn),   // under the photo, in every mode
    });
    // The cast relies on the window's layout being the QVBoxLayout that buildForm made; the bar
    // goes under the four groups.
    static_cast<QVBoxLayout *>(layout())->addLayout(bar);
    // The stretch after SpeedButton2 keeps the photo and its button at the top of the column.
    m_photoColumn->addStretch(1);
    // The names the tests and openers use.
    for (auto [button, name] : {std::pair{&bitbtn_add, "bitbtn_add"}, {&bitbtn_save, "bitbtn_save"},
                                {&bitbtn_cancel, "bitbtn_cancel"}, {&bitbtn_close, "bitbtn_close"},
                                {&bitbtn_first, "bitbtn_first"}, {&bitbtn_prior, "bitbtn_prior"},
                                {&bitbtn_next, "bitbtn_next"}, {&bitbtn_last, "bitbtn_last"},
                                {&SpeedButton10, "SpeedButton10"}, {&SpeedButton1, "SpeedButton1"},
                                {&SpeedButton3, "SpeedButton3"}, {&SpeedButton2, "SpeedButton2"}})
        *button = m_editor->command(QString::fromLatin1(name));
}

void CustomerEditorWindow::setUpEnter()
{
    listwin::EnterOrder &enter = m_editor->enter();
    QList<QWidget *> one;
    QList<QWidget *> two;
    for (const EditorField &f : customers::editorFields()) {
        if (!f.on(m_kind))
            continue;
        // Chain fields follow table order within their chain; any other field with a side entry
        // has Enter jump to that box when it exists.
        if (f.enter == EnterStep::ChainOne)
            one << box(f.field);
        else if (f.enter == EnterStep::ChainTwo)
            two << box(f.field);
        else if (const QString to = f.sideEntry(m_kind); !to.isEmpty() && box(to))
            enter.link(box(f.field), box(to));
    }
    // The last box of chain two goes on to the first of chain one.
    if (!one.isEmpty())
        two << one.first();
    enter.chain(one);
    enter.chain(two);
    // Everywhere else Enter stays where it is.
    for (QWidget *b : std::as_const(m_boxes))
        if (!enter.handles(b))
            enter.swallow(b);
    // The radio buttons are not in m_boxes (their group box is), so they are told to swallow Enter
    // separately.
    for (QRadioButton *r : {RadioButton1, RadioButton2})
        enter.swallow(r);
}

// --- showing ----------------------------------------------------------------------------

void CustomerEditorWindow::closeEvent(QCloseEvent *event)
{
    // However the window goes, what was not saved goes with it.
    m_editor->cancel();
    QDialog::closeEvent(event);
}

void CustomerEditorWindow::sexFromBox()
{
    // In an auto-exclusive group, setChecked(false) cannot clear the checked button, so
    // exclusivity is off while a value that matches neither button (an empty one, say) clears
    // both.
    const QString sex = m_sexValue->text();
    // Neither button stays chosen for another value.
    for (QRadioButton *r : {RadioButton1, RadioButton2})
        r->setAutoExclusive(false);
    RadioButton1->setChecked(sex == RadioButton1->text());
    RadioButton2->setChecked(sex == RadioButton2->text());
    for (QRadioButton *r : {RadioButton1, RadioButton2})
        r->setAutoExclusive(true);
}

void CustomerEditorWindow::fillLicenceClasses()
{
    // Reloads the class list from the 准驾车型 table in the shared q_search dataset and keeps whatever
    // text is shown.
    auto *combo = qobject_cast<QComboBox *>(box(QStringLiteral("准驾车型")));
    if (!combo)
        return;
    data::Dataset &scratch = data::Dm1()->q_search;
    QStringList items;
    // If the load fails the list ends up empty; scratch is closed in either case.
    if (data::TDm1::load(scratch, {QStringLiteral("select * from 准驾车型 order by 准驾车型")}))
        for (scratch.first(); !scratch.eof(); scratch.next())
            items << scratch.asString(QStringLiteral("准驾车型"));
    scratch.close();
    // clear() would drop the edit text, so it is kept and put back, with no item selected.
    const QString shown = combo->currentText();
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(-1);
    combo->setEditText(shown);
}

QString CustomerEditorWindow::photoName() const
{
    // An empty name when the dataset is closed or has no current row.
    return m_record->isActive() && m_record->recNo() >= 0 ? m_record->asString(QStringLiteral("照片")) : QString();
}

void CustomerEditorWindow::showPhoto()
{
    // A photo chosen for this row and not yet saved is the one the row is getting.
    if (!m_chosenPhoto.isEmpty() && m_record->currentKey() == m_chosenFor) {
        Image1->showFile(m_chosenPhoto);
        return;
    }
    const QString path = customers::photoPath(photoName());
    // An empty path or a missing file clears the picture.
    if (!path.isEmpty() && QFileInfo::exists(path))
        Image1->showFile(path);
    else
        Image1->clear();
}

// --- commands ---------------------------------------------------------------------------

void CustomerEditorWindow::setArrows(bool firstPrior, bool nextLast)
{
    // firstPrior drives 首 and 上一条, and nextLast drives 下一条 and 尾.
    bitbtn_first->setEnabled(firstPrior);
    bitbtn_prior->setEnabled(firstPrior);
    bitbtn_next->setEnabled(nextLast);
    bitbtn_last->setEnabled(nextLast);
}

bool CustomerEditorWindow::setKindOfNewRow()
{
    // Puts this editor's kind text into 客户类别; the result tells the editor whether setting up the
    // new row worked.
    return m_record->setValue(QStringLiteral("客户类别"), customers::kindText(m_kind));
}

bool CustomerEditorWindow::saveCheck()
{
    data::Dataset &q = *m_record;
    // The check gets every field's text, the two level dates, and the key, which is -1 unless an
    // existing row is being edited.
    customers::CustomerEntry entry;
    for (const EditorField &f : customers::editorFields())
        entry.text.insert(f.field, q.asString(f.field));
    entry.levelStart = q.asDate(QStringLiteral("级别开始日期"));
    entry.levelEnd = q.asDate(QStringLiteral("级别结束日期"));
    entry.key = q.state() == data::Dataset::State::Edit ? q.currentKey() : -1;
    // Checks go through the dataset's own connection, or ADO_system when it has none.
    const auto failed = customers::checkCustomer(q.connection() ? *q.connection() : data::Dm1()->ADO_system, m_kind, entry);
    // A database error gets the error report; otherwise the message comes as information or as a
    // warning, as the check chose.
    if (failed) {
        if (failed->error.isError())
            listwin::reportError(this, failed->error);
        else if (failed->information)
            platform::inform(this, failed->message);
        else
            platform::warn(this, failed->message);
        // When neither button is checked the focus goes to RadioButton2.
        if (failed->focusField == QStringLiteral("性别"))
            (RadioButton1->isChecked() ? RadioButton1 : RadioButton2)->setFocus(Qt::OtherFocusReason);
        else if (!failed->focusField.isEmpty())
            m_editor->focusField(failed->focusField);
        return false;
    }
    // The photo is the file named after the card number.
    if (!q.setValue(QStringLiteral("照片"), customers::photoFileName(q.asString(QStringLiteral("会员卡号"))))) {
        listwin::reportError(this, q);
        return false;
    }
    return true;
}

// The photo is placed first, and a failure keeps the row. Clean boxes move on without writing;
// typed changes are stored by m_editor->store, whose result decides the move.
bool CustomerEditorWindow::leaveRow()
{
    // Moving on keeps what was typed and a chosen photo, without the save checks or stamps.
    if (!placeChosenPhoto())
        return false;
    if (!m_editor->isDirty())
        return true;
    data::Dataset &q = *m_record;
    // edit() is called only when the row is not already being edited.
    if (!q.isEditing() && !q.edit()) {
        listwin::reportError(this, q);
        return false;
    }
    return m_editor->store();
}

bool CustomerEditorWindow::moved()
{
    // A row the database refused stays pending and shown, with the reason.
    if (m_record->isEditing()) {
        listwin::reportError(this, *m_record);
        return false;
    }
    showPhoto();
    return true;
}

// Each arrow leaves the row first; a refused leave keeps the operator on the current record.
void CustomerEditorWindow::bitbtn_firstClick()
{
    if (!leaveRow())
        return;
    m_record->first();
    if (moved())
        setArrows(false, true);
}

void CustomerEditorWindow::bitbtn_lastClick()
{
    if (!leaveRow())
        return;
    m_record->last();
    if (moved())
        setArrows(true, false);
}

void CustomerEditorWindow::bitbtn_priorClick()
{
    if (!leaveRow())
        return;
    // prior() leaves recNo as it was at the first row, which is how hitting the beginning is told
    // apart from a move.
    const int before = m_record->recNo();
    m_record->prior();
    // Still editing after prior() means the row was refused; moved() reports it and the arrows
    // stay as they were.
    if (m_record->isEditing()) {
        moved();
        return;
    }
    if (m_record->recNo() == before) {
        // Ran into the beginning: the record and its photo stay.
        setArrows(false, true);
        return;
    }
    // After a real step back, forward is possible again; 首 and 上一条 keep their state.
    moved();
    bitbtn_next->setEnabled(true);
    bitbtn_last->setEnabled(true);
}

void CustomerEditorWindow::bitbtn_nextClick()
{
    if (!leaveRow())
        return;
    // Mirrors bitbtn_priorClick: the same recNo after next() means the last row was reached.
    const int before = m_record->recNo();
    m_record->next();
    if (m_record->isEditing()) {
        moved();
        return;
    }
    if (m_record->recNo() == before) {
        setArrows(true, false);
        return;
    }
    moved();
    bitbtn_first->setEnabled(true);
    bitbtn_prior->setEnabled(true);
}

void CustomerEditorWindow::SpeedButton10Click()
{
    // The search replaces the rows: what was not saved goes only on the operator's word (a
    // 否 keeps it on screen for 存盘 and its checks).
    if (!m_editor->mayDiscard())
        return;
    // The operator has agreed, so the unsaved changes are dropped before the search replaces the
    // rows; the photo is then refreshed for whatever row is current.
    m_editor->cancel();
    customers::runCustomerSearch(this, m_kind, customers::SearchOpener::Editor);
    showPhoto();
}

void CustomerEditorWindow::SpeedButton1Click()
{
    // Printing follows the enabled state of 增加, which depends on the add right and the mode.
    if (!bitbtn_add->isEnabled())
        return;
    customers::printArchive(this, m_kind);
}

void CustomerEditorWindow::SpeedButton3Click()
{
    customers::designArchive(this, m_kind);
}

void CustomerEditorWindow::bitbtn_dossierClick() { customers::showDossier(this); }
void CustomerEditorWindow::bitbtn_dossierOutClick() { customers::exportDossier(this); }
void CustomerEditorWindow::bitbtn_dossierDesignClick() { customers::designDossier(this); }

void CustomerEditorWindow::SpeedButton2Click()
{
    // Shows the stored photo even when a chosen one is pending; one warning is for a missing file
    // and another for a file Image1 could not load.
    const QString name = photoName();
    const QString path = customers::photoPath(name);
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        Image1->clear();
        platform::warn(this, customers::shownPhotoPath(name) + QStringLiteral("图形文件不存在!"));
        return;
    }
    Image1->showFile(path);
    if (Image1->isEmpty())
        platform::warn(this, customers::shownPhotoPath(name) + QStringLiteral("图形文件无法显示!"));
}

void CustomerEditorWindow::N_fullScreenClick()
{
    const QString name = photoName();
    const QString path = customers::photoPath(name);
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        platform::warn(this, customers::shownPhotoPath(name) + QStringLiteral("图形文件不存在!"));
        return;
    }
    // The viewer lives on the stack and is destroyed once showModal returns.
    TForm_xstp window(this);
    window.loadFile(path);
    platform::ui().showModal(&window);
}

// Photo commands work on a row the table holds, under the name the table holds (never a
// typed card number, which may be another customer's), and only where the row may be saved.
bool CustomerEditorWindow::photoRowReady(QString *path)
{
    // 存盘 is enabled only in Add and Edit, and Add rows are refused next as Insert, so in practice
    // photos change only on an existing row being edited.
    if (!data::CurrentOperator().can(kEditRight) || !bitbtn_save->isEnabled()) {
        platform::warn(this, QStringLiteral("对不起，您没有操作权限！"));
        return false;
    }
    const data::Dataset &q = *m_record;
    // A new, unplaced or keyless row must be saved before its photo can be handled.
    if (!q.isActive() || q.state() == data::Dataset::State::Insert || q.recNo() < 0 || q.currentKey() < 0) {
        platform::warn(this, QStringLiteral("当前记录还没有存盘,请先存盘再处理照片!"));
        return false;
    }
    *path = storedPhotoPath(q.currentKey());
    return !path->isEmpty();
}

QString CustomerEditorWindow::storedPhotoPath(qint64 key)
{
    data::DbError error;
    // The name is read from the database by key, not from the boxes on screen.
    const QString name = customers::storedPhotoName(*m_record->connection(), key, &error);
    if (error.isError()) {
        listwin::reportError(this, error);
        return {};
    }
    if (name.isEmpty()) {
        platform::warn(this, QStringLiteral("当前记录没有存盘的会员卡号,不能处理照片!"));
        return {};
    }
    const QString path = customers::photoPath(name);
    // An empty path for a non-empty name means photoPath refused it; the warning says why, and the
    // caller sees the empty path.
    if (path.isEmpty())
        platform::warn(this, customers::kUnsafeCardNumber);
    return path;
}

bool CustomerEditorWindow::placeChosenPhoto()
{
    // Nothing chosen counts as success.
    if (m_chosenPhoto.isEmpty())
        return true;
    // The row has been written: the choice is used now or told as failed, never kept on.
    const QString source = std::exchange(m_chosenPhoto, QString());
    // If the current row is no longer the one the photo was chosen for, the choice is dropped
    // quietly.
    if (m_record->currentKey() != m_chosenFor)
        return true;
    const QString target = storedPhotoPath(m_chosenFor);
    if (target.isEmpty())
        return false;
    QString error;
    // storePhoto fills error with the text shown to the operator.
    if (!customers::storePhoto(source, target, &error)) {
        platform::warn(this, error);
        return false;
    }
    return true;
}

void CustomerEditorWindow::N_choosePhotoClick()
{
    QString path;
    if (!photoRowReady(&path))
        return;
    platform::FileDialogRequest request;
    request.title = QStringLiteral("选择照片");
    request.filters = {QStringLiteral("图片文件 (*.jpg *.jpeg *.png)")};
    // An empty name means the dialog was cancelled.
    const QString source = platform::ui().openFileName(this, request);
    if (source.isEmpty())
        return;
    // The file is loaded to preview it; if Image1 stays empty the file is refused and the row's
    // photo comes back.
    Image1->showFile(source);
    if (Image1->isEmpty()) {
        platform::warn(this, customers::unreadablePicture(source));
        showPhoto();
        return;
    }
    // Shown from now on; the photo file itself changes when the row is saved (取消 drops it).
    m_chosenPhoto = source;
    // Ties the choice to this row's key; showPhoto and placeChosenPhoto both compare against it.
    m_chosenFor = m_record->currentKey();
}

void CustomerEditorWindow::N_removePhotoClick()
{
    QString path;
    if (!photoRowReady(&path))
        return;
    if (!m_chosenPhoto.isEmpty()) {
        // A chosen photo not yet in place: dropping the choice removes it.
        m_chosenPhoto.clear();
        showPhoto();
        return;
    }
    // The path is shown with the platform's separators.
    if (!QFileInfo::exists(path)) {
        platform::warn(this, QDir::toNativeSeparators(path) + QStringLiteral("图形文件不存在!"));
        return;
    }
    if (!platform::ask(this, QStringLiteral("要删除当前客户的照片吗? ")))
        return;
    QString error;
    if (!customers::removePhoto(path, &error)) {
        platform::warn(this, error);
        return;
    }
    // Only the file is removed; the row's 照片 value stays as it is.
    Image1->clear();
}

void CustomerEditorWindow::pickClick(const QString &field)
{
    const EditorField *f = customers::editorField(field);
    if (!f)
        return;
    data::Dataset &q = *m_record;
    // The table's append flag chooses between adding to the field's text and replacing it.
    const listwin::PickMode mode = f->append ? listwin::PickMode::Append : listwin::PickMode::Replace;
    // The pick goes into the shown row; over an empty result that row is added first,
    // keeping what was typed (editRow).
    const listwin::PickTarget into = listwin::PickTarget::field(q, field, mode);
    // The target opens the row for editing before taking the pick; a failure there passes the
    // dataset's last error back to the picker.
    const listwin::PickTarget target([this, into](const listwin::Pick &pick, QString *error) {
        if (m_editor->editRow())
            return into.take(pick, error);
        *error = m_record->lastError();
        return false;
    });
    switch (f->picker) {
    case customers::PickerKind::CodeTree: {
        // The code tree returns a choice rather than using target, so its name is written here,
        // and a failed editRow or pickInto is reported from the dataset.
        const refdata::CodeTreeChoice choice = refdata::openCodeTree(this, refdata::codeTreeConfig(f->codeTable), false);
        if (choice.chosen() && !(m_editor->editRow() && listwin::pickInto(q, field, choice.name, mode)))
            listwin::reportError(this, q);
        break;
    }
    case customers::PickerKind::Staff:
        refdata::pickStaff(this, target);
        break;
    case customers::PickerKind::Hobbies:
        refdata::pickHobbies(this, target);
        break;
    case customers::PickerKind::Partner:
        refdata::pickPartner(this, target);
        break;
    case customers::PickerKind::Insurer:
        refdata::pickInsurer(this, target);
        break;
    case customers::PickerKind::None:
        break;
    }
}

void CustomerEditorWindow::clearClick(const QString &field)
{
    data::Dataset &q = *m_record;
    // Clearing writes an empty string after opening the row; a failure at either step gets the
    // dataset's error report.
    if (!m_editor->editRow() || !q.setValue(field, QStringLiteral("")))
        listwin::reportError(this, q);
}

} // namespace customers
