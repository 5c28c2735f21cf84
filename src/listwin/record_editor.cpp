#include "record_editor.h"
#include "enter_order.h"
#include "field_binder.h"
#include "report_error.h"
#include "row_conflict.h"
#include "when_shown.h"

#include "data/dataset.h"
#include "data/dm.h"
#include "data/key_count.h"
#include "data/session.h"
#include "data/unique_keys.h"
#include "platform/input_method.h"
#include "platform/services.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace listwin {

RecordEditor::RecordEditor(QWidget *window, data::Dataset &dataset, FieldBinder *binder)
    : QObject(window)
    , m_window(window)
    , m_dataset(&dataset)
    , m_binder(binder ? binder : new FieldBinder(&dataset, this))
    , m_enter(new EnterOrder(this))
{
    // A stand-alone editor's boxes take input at once; list windows switch them with the
    // edit modes.
    if (!binder)
        m_binder->setReadOnly(false);
    connect(m_binder, &FieldBinder::memoDoubleClicked, this,
            [this](const QString &field, QWidget *, bool editable) { openMemo(field, editable); });
}

RecordEditor::RecordEditor(QWidget *window)
    : QObject(window)
    , m_window(window)
    , m_binder(new FieldBinder(nullptr, this))
    , m_enter(new EnterOrder(this))
{
    m_binder->setReadOnly(false);
}

RecordEditor::~RecordEditor() = default;

EditorBox EditorBox::named(QWidget *box, bool chinese) { return EditorBox(box, box->objectName(), chinese); }

data::Dataset &RecordEditor::dataset() const { return *m_dataset; }

QWidget *RecordEditor::window() const { return m_window; }

bool RecordEditor::hasRecord() const { return !m_dataset.isNull(); }

void RecordEditor::setBoxes(const QVector<EditorBox> &boxes)
{
    addBoxes(boxes);
    QList<QWidget *> order;
    for (const EditorBox &b : boxes)
        if (b.box)
            order << b.box;
    m_enter->chain(order);
}

void RecordEditor::addBoxes(const QVector<EditorBox> &boxes)
{
    const QString ime = data::CurrentOperator().OperatorIme;
    for (const EditorBox &b : boxes) {
        if (!b.box)
            continue;
        if (b.readOnly)
            m_binder->keepReadOnly(b.box);
        if (b.windowStores)
            m_binder->keepUnstored(b.box);
        if (!b.field.isEmpty())
            m_binder->bind(b.box, b.field);
        if (b.chinese)
            platform::setInputMethod(b.box, ime);
        m_boxes << b.box;
    }
}

QList<QWidget *> RecordEditor::boxes() const
{
    QList<QWidget *> out;
    for (const auto &b : m_boxes)
        if (b)
            out << b;
    return out;
}

void RecordEditor::watchWindow()
{
    if (!m_watching && m_window)
        m_window->installEventFilter(this);
    m_watching = true;
}

void RecordEditor::ignoreEscape()
{
    watchWindow();
    m_ignoreEscape = true;
}

void RecordEditor::whenShown(std::function<void()> work)
{
    listwin::whenShown(m_window, std::move(work));
}

bool RecordEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return QObject::eventFilter(watched, event);
    if (m_ignoreEscape && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool RecordEditor::isDirty() const
{
    return (m_dataset && m_dataset->isEditing()) || !m_binder->changedBoxes().isEmpty() || (m_ownPending && m_ownPending());
}

void RecordEditor::setOwnChanges(std::function<bool()> pending, std::function<void()> drop)
{
    m_ownPending = std::move(pending);
    m_ownDrop = std::move(drop);
}

bool RecordEditor::mayDiscard()
{
    if (!isDirty())
        return true;
    return platform::ask(m_window, QStringLiteral("当前记录的修改还没有存盘，放弃这些修改吗? "));
}

void RecordEditor::focusField(const QString &field) const
{
    if (QWidget *box = m_binder->boxOf(field))
        box->setFocus(Qt::OtherFocusReason);
}

bool RecordEditor::store()
{
    if (m_binder->store())
        return true;
    QWidget *bad = m_binder->invalidBox();
    platform::warn(m_window, m_binder->fieldOf(bad) + QStringLiteral("格式不正确,请重新输入!"));
    if (bad)
        bad->setFocus(Qt::OtherFocusReason);
    return false;
}

bool RecordEditor::checkRequired()
{
    for (const QString &field : m_rules.required) {
        if (m_dataset->asString(field).trimmed().isEmpty()) {
            platform::warn(m_window, field + QStringLiteral("不能为空,请重新输入!"));
            focusField(field);
            return false;
        }
    }
    return true;
}

bool RecordEditor::checkUnique()
{
    if (m_rules.keyField.isEmpty() || !data::Dm1())
        return true;
    const QString &keyField = m_rules.keyField;
    const QString table = m_rules.keyTable.isEmpty() ? m_dataset->tableName() : m_rules.keyTable;
    // The key as its box shows it; bound, so any character typed is just text.
    QWidget *keyBox = m_binder->boxOf(keyField);
    const QString key = keyBox ? m_binder->text(keyBox) : m_dataset->asString(keyField);
    // Adding, any row with the key is a duplicate; editing, any row other than the one
    // being edited (so changing a key to another row's key is caught too). A row without a
    // key of its own counts itself once.
    const bool editing = m_dataset->state() == data::Dataset::State::Edit;
    const qint64 own = editing && m_dataset->canModify() ? m_dataset->currentKey() : -1;
    data::Connection &db = m_dataset->connection() ? *m_dataset->connection() : data::Dm1()->ADO_system;
    data::DbError error;
    const std::optional<int> others = data::countOthers(db, table, keyField, key, data::KeyMatch::Exact, own, &error);
    if (!others) {
        reportError(m_window, error);
        return false;
    }
    if (*others >= (editing && own < 0 ? 2 : 1)) {
        platform::inform(m_window, keyField + QStringLiteral("重复,请重新输入!"));
        if (keyBox)
            keyBox->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

SaveResult RecordEditor::save()
{
    if (!m_dataset)
        return SaveResult::Failed;
    data::Dataset &q = *m_dataset;
    if (!editRow()) {
        reportError(m_window, q);
        return SaveResult::Failed;
    }
    if (!store() || !checkRequired() || !checkUnique())
        return SaveResult::Refused;
    if (m_rules.check && !m_rules.check())
        return SaveResult::Refused;
    if (m_rules.stamp) {
        const bool stamped =
            (!q.hasField(QStringLiteral("操作员")) || q.setValue(QStringLiteral("操作员"), data::CurrentOperator().OperatorName))
            && (!q.hasField(QStringLiteral("操作日期")) || q.setValue(QStringLiteral("操作日期"), platform::ui().now()));
        if (!stamped) {
            reportError(m_window, q);
            return SaveResult::Refused;
        }
    }
    if (!q.post()) {
        // What was typed stays in the row and its boxes: the failure may pass (another
        // program writing) and the operator decides between trying again and 取消.
        refusedPost();
        return SaveResult::Refused;
    }
    m_binder->load();
    emit saved();
    return SaveResult::Saved;
}

void RecordEditor::refusedPost()
{
    data::Dataset &q = *m_dataset;
    const data::DbError error = q.lastDbError();
    if (error.kind == data::DbError::Kind::Conflict) {
        // Another seat saved the row meanwhile: the clerk chooses, and reading it again
        // shows it in the boxes.
        if (resolveSaveConflict(m_window, q))
            m_binder->load();
        return;
    }
    // Another seat saved the same key a moment ago: told as the check before saving tells it.
    const QString duplicate = data::duplicateField(error, q.tableName());
    if (!duplicate.isEmpty()) {
        platform::inform(m_window, duplicate + QStringLiteral("重复,请重新输入!"));
        focusField(duplicate);
        return;
    }
    reportError(m_window, q);
}

bool RecordEditor::editRow()
{
    if (!m_dataset)
        return false;
    data::Dataset &q = *m_dataset;
    if (q.isEditing())
        return true;
    if (!q.isActive() || q.recNo() >= 0 || !q.isEmpty())
        return q.edit();
    // The added row becomes current and the binder would show it blank over the typing.
    return m_binder->keepTyping([this, &q] {
        if (!q.append())
            return false;
        if (m_newRow && !m_newRow()) {
            q.cancel();
            return false;
        }
        return true;
    });
}

void RecordEditor::cancel()
{
    if (m_ownDrop)
        m_ownDrop();
    if (m_dataset)
        m_dataset->cancel();
    m_binder->load();
}

void RecordEditor::openMemo(const QString &field, bool editable)
{
    if (!editable || !m_memo || !m_dataset)
        return;
    data::Dataset &q = *m_dataset;
    // The memo window types straight into the row; the row goes into edit only now,
    // keeping what the other boxes already show.
    if (!editRow()) {
        reportError(m_window, q);
        return;
    }
    if (!store())
        return;
    m_memo(m_window, q, field);
}

// --- the command bar -----------------------------------------------------------------------

QHBoxLayout *RecordEditor::setCommands(const QVector<ListCommand> &commands)
{
    m_commands = commands;
    auto *bar = new QHBoxLayout;
    m_buttons = makeCommandButtons(m_window, commands, bar, [this](const QString &name) { runCommand(name); });
    bar->addStretch(1);
    for (const ListCommand &c : commands)
        if (c.enabledIn.isEmpty())
            m_buttons.value(c.objectName)->setEnabled(!c.neverEnabled && c.allowed());
    setMode(m_mode);
    return bar;
}

void RecordEditor::runCommand(const QString &objectName)
{
    for (const ListCommand &c : std::as_const(m_commands)) {
        if (c.objectName != objectName)
            continue;
        if (c.handler)
            c.handler();
        else
            runStandard(c.action);
        return;
    }
}

bool RecordEditor::commandAllowed(const ListCommand &c, EditMode mode) const
{
    // The row being added goes on to be saved or dropped by whoever could add it.
    if (mode == EditMode::Add && (c.action == ListAction::Save || c.action == ListAction::Cancel)) {
        for (const ListCommand &add : m_commands)
            if (add.action == ListAction::Add)
                return add.allowed();
    }
    return c.allowed();
}

void RecordEditor::setMode(EditMode mode)
{
    m_mode = mode;
    for (const ListCommand &c : std::as_const(m_commands)) {
        if (c.enabledIn.isEmpty())
            continue;
        if (QPushButton *b = m_buttons.value(c.objectName))
            b->setEnabled(!c.neverEnabled && c.enabledIn.contains(mode) && commandAllowed(c, mode));
    }
}

EditMode RecordEditor::modeAfterSave() const
{
    for (const ListCommand &c : m_commands)
        if (c.action == ListAction::Save)
            return c.allowed() ? EditMode::Edit : EditMode::Browse;
    return EditMode::Edit;
}

void RecordEditor::runStandard(ListAction action)
{
    if (action == ListAction::Add) {
        addRow();
    } else if (action == ListAction::Save) {
        saveRow();
    } else if (action == ListAction::Cancel) {
        cancel();
        emit rowShown();
        setMode(modeAfterSave());
    } else if (action == ListAction::Close && mayDiscard()) {
        cancel();
        if (auto *dialog = qobject_cast<QDialog *>(m_window.data()))
            dialog->accept();
        else if (m_window)
            m_window->close();
    }
}

void RecordEditor::addRow()
{
    // What was typed is not thrown away without the operator's word.
    if (!m_dataset || !mayDiscard())
        return;
    cancel();
    data::Dataset &q = *m_dataset;
    if (!q.append()) {
        reportError(m_window, q);
        return;
    }
    if (m_newRow && !m_newRow()) {
        reportError(m_window, q);
        q.cancel();
        return;
    }
    setMode(EditMode::Add);
    emit rowShown();
    const QList<QWidget *> shown = boxes();
    if (!shown.isEmpty())
        shown.first()->setFocus(Qt::OtherFocusReason);
}

void RecordEditor::saveRow()
{
    const SaveResult result = save();
    if (result == SaveResult::Refused)
        return;
    if (result == SaveResult::Saved) {
        emit rowShown();
        if (!m_savedMessage.isEmpty())
            platform::warn(m_window, m_savedMessage);
    }
    // Also after a failure to begin (no row to save into): the buttons as after a save.
    setMode(modeAfterSave());
}

} // namespace listwin
