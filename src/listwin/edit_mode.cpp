#include "edit_mode.h"
#include "field_binder.h"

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
    : QObject(window)
    , m_window(window)
    , m_dataset(dataset)
    , m_binder(binder)
{
    window->installEventFilter(this);
}

void EditModeController::setCommands(const EditCommands &commands, const CommandFlags &flags)
{
    const EditCommands &c = commands;
    QAbstractButton *buttons[CommandCount] = {c.add, c.edit, c.remove, c.save, c.cancel, c.print, c.exportList};
    for (int i = 0; i < CommandCount; ++i)
        m_buttons[i] = buttons[i];
    m_flags = flags;
    setMode(m_mode);
}

void EditModeController::setBrowseWidgets(const QList<QWidget *> &widgets)
{
    m_browseWidgets.clear();
    for (QWidget *w : widgets)
        m_browseWidgets << w;
    setMode(m_mode);
}

void EditModeController::setKeyField(const QString &field, const QString &table)
{
    m_keyField = field;
    m_keyTable = table;
}

bool EditModeController::allowed(const QString &flag) const
{
    return flag.isEmpty() || data::CurrentOperator().can(flag);
}

void EditModeController::enable(Command c, bool on)
{
    if (m_buttons[c])
        m_buttons[c]->setEnabled(on);
}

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
        resetFromPermissions();
    } else {
        // While editing "增加" keeps its state: pressing it abandons the edit and adds.
        if (mode == EditMode::Add)
            enable(Add, false);
        enable(Edit, false);
        enable(Remove, false);
        enable(Print, false);
        enable(Export, false);
    }
    enable(Save, !browsing);
    enable(Cancel, !browsing);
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
    setMode(EditMode::Edit);
    focusBox(m_first);
    return true;
}

bool EditModeController::checkRequired()
{
    for (const QString &field : m_required) {
        if (m_dataset->asString(field).trimmed().isEmpty()) {
            platform::warn(m_window, field + QStringLiteral("不能为空,请重新输入!"));
            focusBox(m_binder ? m_binder->boxOf(field) : nullptr);
            return false;
        }
    }
    return true;
}

bool EditModeController::checkUnique()
{
    if (m_keyField.isEmpty() || !data::Dm1())
        return true;
    const QString table = m_keyTable.isEmpty() ? m_dataset->tableName() : m_keyTable;
    // The key as the entry box shows it; bound, so any character typed is just text.
    QWidget *keyBox = m_binder ? m_binder->boxOf(m_keyField) : nullptr;
    const QString key = keyBox ? m_binder->text(keyBox) : m_dataset->asString(m_keyField);
    data::Dataset &check = data::Dm1()->q_search;
    check.setSql({QStringLiteral("select * from ") + table + QLatin1Char(' '),
                  QStringLiteral("where ") + m_keyField + QStringLiteral("=?")},
                 {key});
    if (!check.open()) {
        platform::ui().reportError(m_window, check.lastError());
        return false;
    }
    // Adding, any row with the key is a duplicate; editing, any row other than the one
    // being edited (so changing a key to another row's key is caught too).
    bool duplicate = false;
    if (m_mode == EditMode::Edit && m_dataset->state() == data::Dataset::State::Edit && check.canModify()
        && m_dataset->currentKey() >= 0) {
        const qint64 own = m_dataset->currentKey();
        for (int r = 0; r < check.recordCount() && !duplicate; ++r) {
            check.moveTo(r);
            duplicate = check.currentKey() != own;
        }
    } else {
        duplicate = check.recordCount() >= (m_mode == EditMode::Edit ? 2 : 1);
    }
    check.close();
    if (duplicate) {
        platform::inform(m_window, m_keyField + QStringLiteral("重复,请重新输入!"));
        focusBox(keyBox);
        return false;
    }
    return true;
}

bool EditModeController::save()
{
    if (!m_dataset)
        return false;
    if (!m_dataset->isEditing() && !m_dataset->edit()) {
        // Nothing to save into (an empty list): back to browsing, as after a failed post.
        m_dataset->cancel();
        if (m_binder)
            m_binder->load();
        setMode(EditMode::Browse);
        return false;
    }
    if (m_binder && !m_binder->store()) {
        QWidget *bad = m_binder->invalidBox();
        platform::warn(m_window, m_binder->fieldOf(bad) + QStringLiteral("格式不正确,请重新输入!"));
        focusBox(bad);
        return false;
    }
    if (!checkRequired() || !checkUnique())
        return false;
    if (m_extraCheck && !m_extraCheck())
        return false;
    if (m_dataset->hasField(QStringLiteral("操作员")))
        m_dataset->setValue(QStringLiteral("操作员"), data::CurrentOperator().OperatorName);
    if (m_dataset->hasField(QStringLiteral("操作日期")))
        m_dataset->setValue(QStringLiteral("操作日期"), platform::ui().now());
    const bool posted = m_dataset->post();
    if (posted) {
        emit saved();
    } else {
        m_dataset->cancel();
        if (m_binder)
            m_binder->load();
    }
    setMode(EditMode::Browse);
    return posted;
}

void EditModeController::cancel()
{
    if (m_dataset)
        m_dataset->cancel();
    if (m_binder)
        m_binder->load();
    setMode(EditMode::Browse);
}

bool EditModeController::remove()
{
    if (!m_dataset || !platform::ask(m_window, QStringLiteral("要删除当前记录吗? ")))
        return false;
    if (!m_dataset->remove()) {
        m_dataset->cancel();
        return false;
    }
    return true;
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
