/*
 * Builds a list window from a ListWindowConfig and runs its commands. setUp stacks the optional
 * title strip, the command bar, the entry panel, the grid bar, the new-rows hint and the grid,
 * then wires editing when the config has entries. Each button click goes through runCommand, which
 * calls the command's own handler or else runStandard for the frame's work. Three places set
 * whether buttons are enabled: applyGates (on showing and on each activation), followMode (on
 * edit-mode changes) and setPickTarget (the Select buttons). showOver opens the dataset, shows the
 * window modally and closes the dataset once the window has gone.
 */
#include "list_window.h"
#include "column_hider.h"
#include "column_layout_file.h"
#include "date_box.h"
#include "db_grid.h"
#include "delete_row.h"
#include "enter_order.h"
#include "entry_grid.h"
#include "field_binder.h"
#include "grid_options.h"
#include "list_export.h"
#include "list_print.h"
#include "record_navigator.h"
#include "report_error.h"
#include "value_box.h"
#include "when_shown.h"

#include "data/data_source.h"
#include "data/dataset.h"
#include "data/session.h"
#include "platform/services.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace listwin {

// --- ListWindow ---

ListWindow::ListWindow(QWidget *owner, data::Dataset &dataset, data::DataSource &source)
    : QDialog(owner, Qt::Window)
    , m_dataset(&dataset)
    , m_grid(new DbGrid(this))
{
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setDataSource(&source);
    // Hooked first, so it runs after every hook the window adds: the gates have the last word.
    whenShown(this, [this] { applyGates(); });
}

ListWindow::~ListWindow()
{
    // The helpers watching the window go first: the window's own parts are gone before the
    // widget hides for the last time. A change left pending is dropped as a close drops it.
    if (m_modes && m_dataset && !m_modes->isBrowsing())
        m_dataset->cancel();
    // Both objects are created with new in setUpEditing and are deleted here. The controller,
    // which was built over the editor, is deleted first.
    delete m_modes;
    delete m_editor;
}

// Precondition: the dataset still exists. m_dataset is a QPointer and turns null once the dataset
// is destroyed.
data::Dataset &ListWindow::dataset() const { return *m_dataset; }

void ListWindow::setUp(const ListWindowConfig &config)
{
    // Stored before anything else is built, because buildCommandBar, buildGridBar, setUpEditing
    // and the lambdas below read m_config, not the parameter.
    m_config = config;
    setWindowTitle(config.caption);
    resize(900, 600);
    if (config.maximized)
        setWindowState(Qt::WindowMaximized);

    m_layout = new QVBoxLayout(this);
    if (config.titleStrip) {
        m_title = new QLabel(config.caption, this);
        m_title->setObjectName(QStringLiteral("Panel_title"));
        m_title->setAlignment(Qt::AlignCenter);
        QFont big = m_title->font();
        big.setPixelSize(20);
        big.setBold(true);
        m_title->setFont(big);
        m_layout->addWidget(m_title);
    }
    buildCommandBar(m_layout);

    // An editable list is one with entry boxes. Without entries there is no editor or mode
    // controller, and the m_modes checks below skip their work.
    if (!config.entries.isEmpty()) {
        m_entries = makeEntryPanel(this, config.entries, config.entryPairsPerRow);
        m_layout->addWidget(m_entries.panel);
    }

    m_grid->setColumns(config.columns);
    if (config.footerColor.isValid())
        m_grid->setFooterColor(config.footerColor);
    m_grid->setRowCopying(config.copyRows);
    // The bar's holder widget is created only when at least one of its four parts is requested.
    if (config.gridBar.any())
        buildGridBar(m_layout);
    // Added after the grid bar and before the grid, so the hint sits directly above the grid.
    buildNewRowsHint();
    // Stretch 1 gives the grid all the spare height.
    m_layout->addWidget(m_grid, 1);

    if (!config.popupMenu.isEmpty()) {
        // With ActionsContextMenu, the view's right-click menu lists the actions added to it, in
        // the order of config.popupMenu.
        m_grid->view()->setContextMenuPolicy(Qt::ActionsContextMenu);
        for (const MenuEntry &entry : config.popupMenu) {
            auto *action = new QAction(entry.caption, m_grid->view());
            connect(action, &QAction::triggered, this, entry.run);
            m_grid->view()->addAction(action);
        }
    }
    if (config.doubleClick)
        connect(m_grid, &DbGrid::rowDoubleClicked, this, [this] { m_config.doubleClick(); });
    if (!config.layoutName.isEmpty())
        ColumnLayoutFile::keep(this, m_grid, ColumnLayoutFile::pathFor(config.layoutName));

    if (m_entries.panel)
        setUpEditing();
    reportReadFailures(this, m_dataset, m_grid);
    // Runs last, so that a button setUpEditing left enabled is disabled again when its gate
    // forbids it.
    applyGates();
}

void ListWindow::buildCommandBar(QVBoxLayout *layout)
{
    auto *bar = new QHBoxLayout;
    // The returned map goes from object name to button. Clicks come back by name through
    // runCommand.
    m_buttons = makeCommandButtons(this, m_config.commands, bar, [this](const QString &name) { runCommand(name); });
    for (const ListCommand &c : m_config.commands) {
        // Keyed by object name. For a repeated name, QHash::insert keeps the later command.
        m_commands.insert(c.objectName, c);
        if (c.action == ListAction::Select)
            m_buttons.value(c.objectName)->setEnabled(false);   // until an opener gives a target
    }
    bar->addStretch();
    layout->addLayout(bar);
}

void ListWindow::buildGridBar(QVBoxLayout *layout)
{
    const GridBar &parts = m_config.gridBar;
    auto *holder = new QWidget(this);
    auto *row = new QHBoxLayout(holder);
    // Zero margins keep the bar's parts aligned with the grid's edges.
    row->setContentsMargins(0, 0, 0, 0);
    if (parts.navigator) {
        m_navigator = new RecordNavigator(holder);
        m_navigator->setObjectName(QStringLiteral("DBNavigator1"));
        m_navigator->setDataset(m_dataset);
        row->addWidget(m_navigator);
    }
    if (parts.dichromatic) {
        m_dichromatic = new QCheckBox(holder);
        m_dichromatic->setObjectName(QStringLiteral("cbDichromatic"));
        bindDichromaticBox(m_grid, m_dichromatic);
        row->addWidget(m_dichromatic);
    }
    if (parts.stretch) {
        m_stretch = new QCheckBox(holder);
        m_stretch->setObjectName(QStringLiteral("CheckBox1"));
        bindStretchBox(m_grid, m_stretch);
        row->addWidget(m_stretch);
    }
    row->addStretch();
    if (parts.columnButtons) {
        m_showColumns = new QToolButton(holder);
        m_showColumns->setObjectName(QStringLiteral("ToolButton1"));
        m_hideColumn = new QToolButton(holder);
        m_hideColumn->setObjectName(QStringLiteral("ToolButton2"));
        m_hider = new ColumnHider(m_grid, m_showColumns, m_hideColumn, this);
        m_hider->menu()->setObjectName(QStringLiteral("PopupMenu1"));
        row->addWidget(m_showColumns);
        row->addWidget(m_hideColumn);
    }
    layout->addWidget(holder);
}

void ListWindow::setUpEditing()
{
    m_editor = new RecordEditor(this, *m_dataset);
    m_editor->setBoxes(m_entries.roles.chain);
    m_editor->addBoxes(m_entries.roles.side);
    // The chain boxes form the Enter ring, so Enter on the last box wraps to the first. The
    // keepingEnter boxes below swallow Enter instead.
    m_editor->enter().ring(m_entries.roles.chainBoxes());
    for (QWidget *box : std::as_const(m_entries.keepingEnter))
        m_editor->enter().swallow(box);
    m_editor->setSaveRules(m_config.save);
    m_editor->setMemoOpener(m_config.memo);

    // Collects the button and permission flag of each standard edit command for the controller.
    // Save and Cancel have a button but no flag, and Export also tells whether it can ever be
    // enabled. A command without a button gives a null entry, because QHash::value returns
    // nullptr.
    EditCommands buttons;
    CommandFlags flags;
    for (const ListCommand &c : std::as_const(m_config.commands)) {
        QPushButton *b = m_buttons.value(c.objectName);
        switch (c.action) {
        case ListAction::Add: buttons.add = b; flags.add = c.gate; break;
        case ListAction::Edit: buttons.edit = b; flags.edit = c.gate; break;
        case ListAction::Delete: buttons.remove = b; flags.remove = c.gate; break;
        case ListAction::Save: buttons.save = b; break;
        case ListAction::Cancel: buttons.cancel = b; break;
        case ListAction::Print: buttons.print = b; flags.print = c.gate; break;
        case ListAction::Export:
            buttons.exportList = b;
            flags.exportList = c.gate;
            flags.exportAvailable = !c.neverEnabled;
            break;
        // Custom, Refresh, Select and Close commands are not handed to the controller.
        default: break;
        }
    }
    m_modes = new EditModeController(m_editor);
    // Pick buttons start disabled; followMode enables them outside Browse mode.
    for (QAbstractButton *b : std::as_const(m_entries.pickButtons))
        b->setEnabled(false);
    connect(m_modes, &EditModeController::modeChanged, this, &ListWindow::followMode);
    m_modes->setCommands(buttons, flags);
    // The grid and the navigator are the widgets the controller treats as browse-only.
    QList<QWidget *> browseOnly{m_grid};
    if (m_navigator)
        browseOnly << m_navigator;
    m_modes->setBrowseWidgets(browseOnly);
    // With no boxes, value(0) gives nullptr as the first field.
    m_modes->setFirstField(m_editor->boxes().value(0));
    m_modes->setRowDelete(m_config.rowDelete);
    if (!m_config.savedMessage.isEmpty())
        connect(m_modes, &EditModeController::saved, this,
                [this] { platform::warn(this, m_config.savedMessage); });
}

void ListWindow::followMode(EditMode mode)
{
    // A pick changes the record: only while it is being added or edited, where "存盘" stamps it.
    for (QAbstractButton *b : std::as_const(m_entries.pickButtons))
        b->setEnabled(mode != EditMode::Browse);
    // Commands with an empty enabledIn list are left to applyGates alone. For example, a command
    // enabled in Add and Edit is disabled on returning to Browse, and re-enabled only if allowed()
    // still holds and it is not neverEnabled.
    for (const ListCommand &c : std::as_const(m_commands)) {
        if (c.enabledIn.isEmpty())
            continue;
        if (QPushButton *b = m_buttons.value(c.objectName))
            b->setEnabled(!c.neverEnabled && c.enabledIn.contains(mode) && c.allowed());
    }
}

void ListWindow::buildNewRowsHint()
{
    m_newRows = new QLabel(this);
    m_newRows->setObjectName(QStringLiteral("Label_newRows"));
    m_newRows->setStyleSheet(QStringLiteral("QLabel { background: #fff4c2; padding: 2px 6px; }"));
    m_newRows->setTextFormat(Qt::RichText);
    m_newRows->hide();
    m_layout->addWidget(m_newRows);
    // Read again only on the clerk's word: the rows shown and the current row stay put until then.
    connect(m_newRows, &QLabel::linkActivated, this, [this] {
        // Only while browsing, or on a list that is not editable: a requery during Add or Edit
        // would throw away the open record.
        if (!m_modes || m_modes->isBrowsing())
            refresh();
    });
    // The dataset reports how many rows were added elsewhere; this count drives the hint.
    connect(m_dataset, &data::Dataset::addedElsewhereChanged, this, &ListWindow::offerNewRows);
}

void ListWindow::offerNewRows(int count)
{
    // The link target is not read: any activation of the link triggers the refresh.
    m_newRows->setText(QStringLiteral("另有 %1 条新记录,按<a href=\"refresh\">刷新</a>显示").arg(count));
    m_newRows->setAccessibleName(QStringLiteral("另有 %1 条新记录,按刷新显示").arg(count));
    // A count of 0 hides the line. A count of 3 shows "另有 3 条新记录", with the 刷新 link.
    m_newRows->setVisible(count > 0);
}

QString ListWindow::printTitle() const
{
    // A caption of "客户" with no print title gives "客户打印清单".
    return m_config.printTitle.isEmpty() ? m_config.caption + QStringLiteral("打印清单") : m_config.printTitle;
}

QString ListWindow::exportName() const
{
    return m_config.exportName.isEmpty() ? m_config.caption : m_config.exportName;
}

QPushButton *ListWindow::command(const QString &objectName) const { return m_buttons.value(objectName); }

void ListWindow::showOver(const QStringList &sql, const QVariantList &values, UnreadList unread)
{
    data::Dataset &list = *m_dataset;
    list.setSql(sql, values);
    // A failed open is always reported to the opener's widget. With OpenEmpty the window is still
    // shown, over the unread dataset.
    if (!list.open()) {
        reportError(parentWidget(), list);
        if (unread == UnreadList::DoNotOpen)
            return;
    }
    // Blocks until the window closes; only then is the dataset closed.
    platform::ui().showModal(this);
    list.close();
}

QWidget *ListWindow::entryBox(const QString &field) const
{
    return m_editor ? m_editor->binder().boxOf(field) : nullptr;
}

void ListWindow::setHandlers(const QStringList &names)
{
    QComboBox *box = m_entries.handlerBox;
    if (!box)
        return;
    // The text shown before is put back after the list is replaced, so a name that is not in the
    // new list still stays shown.
    const QString shown = box->currentText();
    offerValues(box, names);
    box->setCurrentText(shown);
}

void ListWindow::insertAboveGrid(QWidget *widget)
{
    // After placeBesideGrid the grid sits inside the splitter, not in m_layout. indexOf then gives
    // -1, and insertWidget adds the widget at the end of the layout.
    m_layout->insertWidget(m_layout->indexOf(m_grid), widget);
}

QSplitter *ListWindow::placeBesideGrid(QWidget *pane)
{
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setChildrenCollapsible(false);
    // The splitter takes the grid's slot in the layout. The grid is then reparented into the
    // splitter as its left pane.
    m_layout->replaceWidget(m_grid, splitter);
    splitter->addWidget(m_grid);
    splitter->addWidget(pane);
    // Extra width is shared 3:2 between the grid and the pane.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    m_layout->setStretchFactor(splitter, 1);
    return splitter;
}

void ListWindow::runCommand(const QString &objectName)
{
    // An unknown name does nothing. A command with its own handler never gets the standard work,
    // even when its action is standard.
    const auto it = m_commands.constFind(objectName);
    if (it == m_commands.constEnd())
        return;
    if (it->handler)
        it->handler();
    else
        runStandard(it->action);
}

void ListWindow::clickIfEnabled(const QString &objectName)
{
    // Nothing happens when there is no such button or the button is disabled.
    if (QPushButton *b = command(objectName); b && b->isEnabled())
        runCommand(objectName);
}

void ListWindow::runStandard(ListAction action)
{
    switch (action) {
    case ListAction::Custom:
        break;
    // Add, Edit, Save and Cancel act only on editable lists, where m_modes exists.
    case ListAction::Add:
        if (m_modes)
            m_modes->add();
        break;
    case ListAction::Edit:
        if (m_modes)
            m_modes->edit();
        break;
    case ListAction::Save:
        if (m_modes)
            m_modes->save();
        break;
    case ListAction::Cancel:
        if (m_modes)
            m_modes->cancel();
        break;
    case ListAction::Delete:
        deleteRow();
        break;
    case ListAction::Print: {
        if (hasRows())
            printList(m_grid, printTitle(), this, m_dichromatic);
        break;
    }
    case ListAction::Export:
        if (hasRows())
            exportList(m_grid, exportName(), this);
        break;
    case ListAction::Refresh:
        refresh();
        break;
    case ListAction::Select:
        select();
        break;
    case ListAction::Close:
        close();
        break;
    }
}

// True only for an open dataset with a current record, that is recNo() at 0 or above.
bool ListWindow::hasRows() const { return m_dataset && m_dataset->isActive() && m_dataset->recNo() >= 0; }

void ListWindow::deleteRow()
{
    if (!hasRows())
        return;   // nothing to delete
    // A failed delete has been told; the row stays.
    if (m_modes)
        m_modes->remove();
    else
        deleteCurrentRow(this, *m_dataset, m_config.rowDelete);
}

void ListWindow::refresh()
{
    if (!m_dataset || !m_dataset->isActive())
        return;
    // Remembered before the requery, which may move the cursor. A negative key means there was no
    // current row.
    const qint64 key = m_dataset->currentKey();
    if (!m_dataset->requery()) {
        reportError(this, *m_dataset);
        return;
    }
    // Back to the remembered row; when it has gone, to the last one.
    if (key < 0 || !m_dataset->moveToKey(key))
        m_dataset->last();
}

void ListWindow::setPickTarget(const PickTarget &target)
{
    m_target = target;
    // An empty PickTarget disables the Select buttons again, the same way a set one enables them.
    for (const ListCommand &c : std::as_const(m_commands))
        if (c.action == ListAction::Select)
            if (QPushButton *b = m_buttons.value(c.objectName))
                b->setEnabled(m_target.isSet());
}

void ListWindow::select()
{
    if (!m_target.isSet() || !hasRows())
        return;
    // With no pickField the value handed out is empty. That is for targets that read the row
    // itself, such as PickTarget::fields.
    const QString value = m_config.pickField.isEmpty() ? QString() : m_dataset->asString(m_config.pickField);
    QString error;
    if (!m_target.take({*m_dataset, value}, &error)) {
        // A target may refuse without a reason; then no message is shown.
        if (!error.isEmpty())
            reportError(this, data::DbError::own(data::DbError::Kind::Refused, error));
        return;
    }
    if (m_config.pickCloses)
        close();
    else
        platform::warn(this, QStringLiteral("已经选择！"));
}

void ListWindow::applyGates()
{
    for (const ListCommand &c : std::as_const(m_commands)) {
        QPushButton *b = m_buttons.value(c.objectName);
        // Only ever disables buttons. Re-enabling is left to followMode, setPickTarget and the
        // edit controller.
        if (b && (c.neverEnabled || !c.allowed()))
            b->setEnabled(false);
    }
    if (m_modes)
        m_modes->applyPermissions();
}

bool ListWindow::event(QEvent *event)
{
    // Re-applied on each activation, so permission changes made while another window had focus
    // take effect here.
    if (event->type() == QEvent::WindowActivate)
        applyGates();
    return QDialog::event(event);
}

} // namespace listwin
