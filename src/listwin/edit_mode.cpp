/*
 * Runs the browse, add and edit modes of a list window over its dataset and record editor. setMode
 * is the one place that sets the command buttons, the browse-only widgets and the binder's
 * read-only state; setCommands and setBrowseWidgets call it again so newly given controls match
 * the current mode. Each permission is checked against the current operator when it is applied,
 * not cached. The commands move the dataset (append, edit, cancel) and then call setMode; saving
 * and deleting go through RecordEditor::save and deleteCurrentRow. The window's event filter
 * reapplies permissions on activation and cancels pending changes when the window is hidden by the
 * program.
 */
#include "edit_mode.h"
#include "delete_row.h"
#include "field_binder.h"
#include "record_editor.h"
#include "report_error.h"

#include "data/dataset.h"
#include "data/dm.h"
#include "data/session.h"
#include "platform/services.h"

#include <QAbstractButton>
#include <QEvent>
#include <QWidget>

namespace listwin {

CommandFlags CommandFlags::basicData()
{
    CommandFlags f;
    f.add = QStringLiteral("基本资料增加权");
    f.edit = QStringLiteral("基本资料编辑权");
    f.remove = QStringLiteral("基本资料删除权");
    f.print = QStringLiteral("基本资料打印权");
    f.exportAvailable = false;
    return f;
}

CommandFlags CommandFlags::dailyBusiness()
{
    CommandFlags f;
    f.add = QStringLiteral("日常业务增加权");
    f.edit = QStringLiteral("日常业务编辑权");
    f.remove = QStringLiteral("日常业务删除权");
    f.print = QStringLiteral("日常业务打印权");
    f.exportList = QStringLiteral("日常业务输出权");
    f.exportAvailable = true;
    return f;
}

EditModeController::EditModeController(QWidget *window, data::Dataset *dataset, FieldBinder *binder)
    : EditModeController(new RecordEditor(window, *dataset, binder))
{
}

// The controller is parented to the editor's window, so it is deleted with the window, and it
// takes the dataset and binder from the editor.
EditModeController::EditModeController(RecordEditor *editor)
    : QObject(editor->window())
    , m_window(editor->window())
    , m_dataset(&editor->dataset())
    , m_editor(editor)
    , m_binder(&editor->binder())
{
    m_window->installEventFilter(this);
}

void EditModeController::setCommands(const EditCommands &commands, const CommandFlags &flags)
{
    const EditCommands &c = commands;
    QAbstractButton *buttons[CommandCount] = {c.add, c.edit, c.remove, c.save, c.cancel, c.print, c.exportList};
    for (int i = 0; i < CommandCount; ++i)
        m_buttons[i] = buttons[i];
    m_flags = flags;
    // Reapplies the current mode so the new buttons start in the right enabled state.
    setMode(m_mode);
}

void EditModeController::setBrowseWidgets(const QList<QWidget *> &widgets)
{
    m_browseWidgets.clear();
    for (QWidget *w : widgets)
        m_browseWidgets << w;
    setMode(m_mode);
}

void EditModeController::setRequired(const QStringList &fields) { m_editor->saveRules().required = fields; }

void EditModeController::setKeyField(const QString &field, const QString &table)
{
    m_editor->saveRules().keyField = field;
    m_editor->saveRules().keyTable = table;
}

void EditModeController::setExtraCheck(std::function<bool()> check)
{
    m_editor->saveRules().check = std::move(check);
}

bool EditModeController::allowed(const QString &flag) const
{
    // An empty flag needs no permission, so a family that leaves a command's flag empty never
    // disables it on permission grounds.
    return flag.isEmpty() || data::CurrentOperator().can(flag);
}

void EditModeController::enable(Command c, bool on)
{
    if (m_buttons[c])
        m_buttons[c]->setEnabled(on);
}

// This only ever disables. Activating the window therefore cannot re-enable a command that the
// current mode has turned off.
void EditModeController::applyPermissions()
{
    if (!allowed(m_flags.add))
        enable(Add, false);
    if (!allowed(m_flags.edit))
        enable(Edit, false);
    if (!allowed(m_flags.remove))
        enable(Remove, false);
    if (!allowed(m_flags.print))
        enable(Print, false);
    // Export stays off when the family has no export, whatever the operator's rights.
    if (!m_flags.exportAvailable || !allowed(m_flags.exportList))
        enable(Export, false);
}

void EditModeController::resetFromPermissions()
{
    enable(Add, allowed(m_flags.add));
    enable(Edit, allowed(m_flags.edit));
    enable(Remove, allowed(m_flags.remove));
    enable(Print, allowed(m_flags.print));
    enable(Export, m_flags.exportAvailable && allowed(m_flags.exportList));
}

void EditModeController::setMode(EditMode mode)
{
    m_mode = mode;
    const bool browsing = mode == EditMode::Browse;
    if (browsing) {
        // Back in browse mode each command returns to what the permissions allow, so a command
        // disabled while editing comes back if the operator may use it.
        resetFromPermissions();
    } else {
        // While editing "增加" keeps its state: pressing it abandons the edit and adds.
        if (mode == EditMode::Add)
            enable(Add, false);
        // In Edit mode "增加" is left as it was, so pressing it drops the edit through add(), which
        // cancels first.
        enable(Edit, false);
        enable(Remove, false);
        enable(Print, false);
        enable(Export, false);
    }
    enable(Save, !browsing);
    enable(Cancel, !browsing);
    // The binder is read-only exactly while browsing.
    if (m_binder)
        m_binder->setReadOnly(browsing);
    for (const auto &w : m_browseWidgets)
        if (w)
            w->setEnabled(browsing);
    emit modeChanged(mode);
}

void EditModeController::focusBox(QWidget *box)
{
    if (box)
        box->setFocus(Qt::OtherFocusReason);
}

bool EditModeController::add()
{
    if (!m_dataset)
        return false;
    // Drops any half-made change and moves to the last row before appending. If append fails, the
    // mode stays as it was.
    m_dataset->cancel();
    m_dataset->last();
    if (!m_dataset->append())
        return false;
    setMode(EditMode::Add);
    focusBox(m_first);
    return true;
}

bool EditModeController::edit()
{
    // A negative recNo, an inactive dataset or no dataset all count as an empty list.
    if (!m_dataset || !m_dataset->isActive() || m_dataset->recNo() < 0) {
        platform::warn(m_window, QStringLiteral("记录为空，请增加!"));
        return false;
    }
    setMode(EditMode::Edit);
    focusBox(m_first);
    return true;
}

bool EditModeController::save()
{
    if (!m_dataset)
        return false;
    // Save needs the dataset in edit state. If it is not there and cannot enter it, the pending
    // change is dropped rather than left half-made.
    if (!m_dataset->isEditing() && !m_dataset->edit()) {
        // Nothing to save into: back to browsing, as after a failed post.
        m_editor->cancel();
        setMode(EditMode::Browse);
        return false;
    }
    switch (m_editor->save()) {
    case SaveResult::Refused:
        return false;   // the window stays in its mode with what was typed
    case SaveResult::Saved:
        emit saved();
        setMode(EditMode::Browse);
        return true;
    // A failed post leaves the editor's state as it is and returns to browsing, as the failed-edit
    // path above does, but emits no saved().
    case SaveResult::Failed:
        break;
    }
    setMode(EditMode::Browse);
    return false;
}

void EditModeController::cancel()
{
    m_editor->cancel();
    setMode(EditMode::Browse);
}

bool EditModeController::remove()
{
    return m_dataset && deleteCurrentRow(m_window, *m_dataset, m_rowDelete);
}

bool EditModeController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::WindowActivate) {
            applyPermissions();
        } else if (event->type() == QEvent::Hide && !event->spontaneous() && m_dataset) {
            // A closed window leaves no half-made change in the shared query.
            m_dataset->cancel();
            if (m_mode != EditMode::Browse)
                setMode(EditMode::Browse);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace listwin
