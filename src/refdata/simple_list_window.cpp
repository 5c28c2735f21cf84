#include "simple_list_window.h"
#include "bz.h"

#include "data/dm.h"
#include "data/session.h"
#include "listwin/column_hider.h"
#include "listwin/column_layout_file.h"
#include "listwin/db_grid.h"
#include "listwin/edit_mode.h"
#include "listwin/field_binder.h"
#include "listwin/grid_options.h"
#include "listwin/list_print.h"
#include "listwin/pick.h"
#include "listwin/record_navigator.h"
#include "platform/input_method.h"
#include "platform/services.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace refdata {

namespace {
QString &layoutFolder()
{
    static QString folder;
    return folder;
}
} // namespace

void setLayoutFolder(const QString &folder) { layoutFolder() = folder; }

QString layoutFilePath(const QString &name)
{
    if (layoutFolder().isEmpty())
        return listwin::ColumnLayoutFile::pathFor(name);
    return layoutFolder() + QLatin1Char('/') + name + QStringLiteral(".ini");
}

} // namespace refdata

namespace {

data::Dataset &lookup() { return data::Dm1()->q_change; }

QPushButton *commandButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

SimpleListWindow::SimpleListWindow(const refdata::SimpleListConfig &config, QWidget *owner)
    : QDialog(owner, Qt::Window)
    , bitbtn_add(commandButton(this, "bitbtn_add", QStringLiteral("增加")))
    , bitbtn_edit(commandButton(this, "bitbtn_edit", QStringLiteral("编辑")))
    , bitbtn_delete(commandButton(this, "bitbtn_delete", QStringLiteral("删除")))
    , bitbtn_save(commandButton(this, "bitbtn_save", QStringLiteral("存盘")))
    , bitbtn_cancel(commandButton(this, "bitbtn_cancel", QStringLiteral("取消")))
    , bitbtn_print(commandButton(this, "bitbtn_print", QStringLiteral("打印")))
    , bitbtn_out(commandButton(this, "bitbtn_out", QStringLiteral("导出")))
    , bitbtn_select(commandButton(this, "bitbtn_select", QStringLiteral("选中")))
    , bitbtn_return(commandButton(this, "bitbtn_return", QStringLiteral("返回")))
    , DBGridEh1(new listwin::DbGrid(this))
    , m_config(config)
    , m_binder(new listwin::FieldBinder(&lookup(), this))
    , m_modes(nullptr)
    , m_panel(new QWidget(this))
{
    setWindowTitle(m_config.caption);
    resize(900, 600);

    auto *layout = new QVBoxLayout(this);
    if (m_config.listTools) {
        Panel_title = new QLabel(m_config.caption, this);
        Panel_title->setObjectName(QStringLiteral("Panel_title"));
        Panel_title->setAlignment(Qt::AlignCenter);
        QFont big = Panel_title->font();
        big.setPixelSize(20);
        big.setBold(true);
        Panel_title->setFont(big);
        layout->addWidget(Panel_title);
    }

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {bitbtn_add, bitbtn_edit, bitbtn_delete, bitbtn_save, bitbtn_cancel, bitbtn_print,
                           bitbtn_out, bitbtn_select, bitbtn_return})
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);

    buildEntryPanel();
    layout->addWidget(m_panel);

    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setColumns(m_config.columns);
    DBGridEh1->setDataSource(&data::Dm1()->ds_change);
    if (m_config.listTools) {
        auto *bar = new QWidget(this);
        buildGridBar(bar);
        layout->addWidget(bar);
    }
    layout->addWidget(DBGridEh1, 1);

    m_modes = new listwin::EditModeController(this, &lookup(), m_binder);
    m_modes->setCommands({bitbtn_add, bitbtn_edit, bitbtn_delete, bitbtn_save, bitbtn_cancel, bitbtn_print, bitbtn_out},
                         listwin::CommandFlags::basicData());
    QList<QWidget *> browseOnly{DBGridEh1};
    if (DBNavigator1)
        browseOnly << DBNavigator1;
    m_modes->setBrowseWidgets(browseOnly);
    m_modes->setFirstField(m_boxes.value(0));
    m_modes->setRequired({m_config.keyField});
    m_modes->setKeyField(m_config.keyField, m_config.table);
    bitbtn_select->setEnabled(false);

    if (!m_config.layoutName.isEmpty())
        listwin::ColumnLayoutFile::keep(this, DBGridEh1, refdata::layoutFilePath(m_config.layoutName));

    connect(bitbtn_add, &QPushButton::clicked, this, &SimpleListWindow::bitbtn_addClick);
    connect(bitbtn_edit, &QPushButton::clicked, this, &SimpleListWindow::bitbtn_editClick);
    connect(bitbtn_delete, &QPushButton::clicked, this, &SimpleListWindow::bitbtn_deleteClick);
    connect(bitbtn_save, &QPushButton::clicked, this, &SimpleListWindow::bitbtn_saveClick);
    connect(bitbtn_cancel, &QPushButton::clicked, this, &SimpleListWindow::bitbtn_cancelClick);
    connect(bitbtn_print, &QPushButton::clicked, this, &SimpleListWindow::bitbtn_printClick);
    connect(bitbtn_out, &QPushButton::clicked, this, &SimpleListWindow::bitbtn_outClick);
    connect(bitbtn_select, &QPushButton::clicked, this, &SimpleListWindow::bitbtn_selectClick);
    connect(bitbtn_return, &QPushButton::clicked, this, &SimpleListWindow::bitbtn_returnClick);
    connect(DBGridEh1, &listwin::DbGrid::rowDoubleClicked, this, &SimpleListWindow::DBGridEh1DblClick);
    connect(m_binder, &listwin::FieldBinder::memoDoubleClicked, this,
            [this](const QString &field, QWidget *, bool editable) { memoDblClick(field, editable); });
}

SimpleListWindow::~SimpleListWindow() = default;

void SimpleListWindow::buildEntryPanel()
{
    using Kind = refdata::SimpleListEntry::Kind;
    auto *grid = new QGridLayout(m_panel);
    grid->setContentsMargins(0, 0, 0, 0);
    const QString ime = data::CurrentOperator().OperatorIme;
    int place = 0;
    for (const refdata::SimpleListEntry &entry : m_config.entries) {
        QWidget *box = nullptr;
        switch (entry.kind) {
        case Kind::Line:
            box = new QLineEdit(m_panel);
            break;
        case Kind::Memo: {
            auto *memo = new QPlainTextEdit(m_panel);
            memo->setTabChangesFocus(true);
            memo->setMaximumHeight(memo->fontMetrics().lineSpacing() * 3 + 10);
            box = memo;
            break;
        }
        case Kind::Date:
            box = new QDateEdit(m_panel);
            break;
        }
        box->setObjectName(QStringLiteral("DBEdit_") + entry.field);
        if (entry.kind != Kind::Date)
            platform::setInputMethod(box, ime);
        box->installEventFilter(this);
        auto *label = new QLabel(entry.field + QStringLiteral("："), m_panel);
        label->setBuddy(box);
        // Two label/box pairs a row; a memo takes a row of its own.
        const bool wide = entry.kind == Kind::Memo;
        if (wide && place % 2)
            ++place;
        const int row = place / 2;
        const int col = (place % 2) * 2;
        grid->addWidget(label, row, col);
        grid->addWidget(box, row, col + 1, 1, wide ? 3 : 1);
        place += wide ? 2 : 1;
        m_binder->bind(box, entry.field);
        m_boxes << box;
    }
}

void SimpleListWindow::buildGridBar(QWidget *holder)
{
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    DBNavigator1 = new listwin::RecordNavigator(holder);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataset(&lookup());
    cbDichromatic = new QCheckBox(holder);
    cbDichromatic->setObjectName(QStringLiteral("cbDichromatic"));
    CheckBox1 = new QCheckBox(holder);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    listwin::bindDichromaticBox(DBGridEh1, cbDichromatic);
    listwin::bindStretchBox(DBGridEh1, CheckBox1);
    ToolButton1 = new QToolButton(holder);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton2 = new QToolButton(holder);
    ToolButton2->setObjectName(QStringLiteral("ToolButton2"));
    m_hider = new listwin::ColumnHider(DBGridEh1, ToolButton1, ToolButton2, this);
    m_hider->menu()->setObjectName(QStringLiteral("PopupMenu1"));
    row->addWidget(DBNavigator1);
    row->addWidget(cbDichromatic);
    row->addWidget(CheckBox1);
    row->addStretch();
    row->addWidget(ToolButton1);
    row->addWidget(ToolButton2);
}

QString SimpleListWindow::printTitle() const { return m_config.caption + QStringLiteral("打印清单"); }

void SimpleListWindow::setPickEnabled(bool on) { bitbtn_select->setEnabled(on); }

QWidget *SimpleListWindow::entryBox(const QString &field) const { return m_binder->boxOf(field); }

QList<QWidget *> SimpleListWindow::entryBoxes() const { return m_boxes; }

void SimpleListWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormActivate();
}

void SimpleListWindow::FormActivate() { m_modes->applyPermissions(); }

void SimpleListWindow::bitbtn_addClick() { m_modes->add(); }

void SimpleListWindow::bitbtn_editClick() { m_modes->edit(); }

void SimpleListWindow::bitbtn_deleteClick()
{
    if (lookup().recNo() < 0)
        return;   // nothing to delete
    m_modes->remove();
}

void SimpleListWindow::bitbtn_saveClick() { m_modes->save(); }

void SimpleListWindow::bitbtn_cancelClick() { m_modes->cancel(); }

void SimpleListWindow::bitbtn_printClick() { listwin::printList(DBGridEh1, printTitle(), this, cbDichromatic); }

void SimpleListWindow::bitbtn_outClick()
{
    // Export is not offered for the reference tables; the button stays disabled.
}

void SimpleListWindow::bitbtn_selectClick()
{
    if (!bitbtn_select->isEnabled() || !lookup().isActive() || lookup().recNo() < 0)
        return;
    pick();
}

void SimpleListWindow::bitbtn_returnClick() { close(); }

void SimpleListWindow::DBGridEh1DblClick()
{
    if (bitbtn_edit->isEnabled())
        bitbtn_editClick();
}

void SimpleListWindow::memoDblClick(const QString &field, bool editable)
{
    if (!editable)
        return;
    data::Dataset &q = lookup();
    // The memo window types straight into the row; in editing mode the row goes into edit
    // only now, keeping what the other boxes already show.
    if (!q.isEditing() && !q.edit()) {
        platform::ui().reportError(this, q.lastError());
        return;
    }
    m_binder->store();
    refdata::openMemo(this, q, field);
}

QString SimpleListWindow::current(const QString &field) { return lookup().asString(field); }

bool SimpleListWindow::writeInto(data::Dataset &target, const QString &field, const QString &value, bool append)
{
    if (listwin::pickInto(target, field, value, append ? listwin::PickMode::Append : listwin::PickMode::Replace))
        return true;
    platform::ui().reportError(this, target.lastError());
    return false;
}

bool SimpleListWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const int at = m_boxes.indexOf(qobject_cast<QWidget *>(watched));
        if (at >= 0 && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // Enter moves through the entry order and wraps to the first box.
            m_boxes.at((at + 1) % m_boxes.size())->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
