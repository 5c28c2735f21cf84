/*
 * Maps each watched box to one action that runs when Return or Enter is pressed in it, and
 * swallows that key. chain, ring and press are all built on link and run, which store the action
 * in a hash keyed by the box. A later entry for the same box replaces the earlier one, so side
 * entries given after a chain override its links. An editable combo box's inner line edit is
 * watched too, and its key press is credited to the combo.
 */
#include "enter_order.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace listwin {

namespace {

void focusOn(const QPointer<QWidget> &box)
{
    // A missing or disabled target does nothing, but Enter is still swallowed because the box has
    // an action.
    if (box && box->isEnabled())
        box->setFocus(Qt::TabFocusReason);
}

} // namespace

EnterOrder::EnterOrder(QObject *parent)
    : QObject(parent)
{
}

void EnterOrder::chain(const QList<QWidget *> &boxes)
{
    // For boxes a, b, c this links a to b and b to c. A list of zero or one box links nothing.
    for (int i = 0; i + 1 < boxes.size(); ++i)
        link(boxes.at(i), boxes.at(i + 1));
}

void EnterOrder::ring(const QList<QWidget *> &boxes)
{
    chain(boxes);
    // With a single box, no self-link is made.
    if (boxes.size() > 1)
        link(boxes.constLast(), boxes.constFirst());
}

void EnterOrder::chain(const QList<QWidget *> &boxes, QAbstractButton *last)
{
    chain(boxes);
    if (!boxes.isEmpty())
        press(boxes.constLast(), last);
}

void EnterOrder::link(QWidget *from, QWidget *to)
{
    QPointer<QWidget> target(to);
    run(from, [target] { focusOn(target); });
}

void EnterOrder::press(QWidget *from, QAbstractButton *button)
{
    QPointer<QAbstractButton> target(button);
    run(from, [target] {
        if (target && target->isEnabled())
            target->click();
    });
}

void EnterOrder::swallow(QWidget *from)
{
    run(from, [] {});
}

void EnterOrder::run(QWidget *from, std::function<void()> action)
{
    if (!from)
        return;
    // The hash insert replaces any action this box already had.
    m_actions.insert(from, std::move(action));
    watch(from);
}

bool EnterOrder::handles(const QWidget *box) const
{
    return m_actions.contains(const_cast<QWidget *>(box));
}

void EnterOrder::watch(QWidget *box)
{
    box->installEventFilter(this);
    // An editable list box hands its keys to its own line box.
    if (auto *combo = qobject_cast<QComboBox *>(box); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(this);
    // Drops the box's entry when the box is destroyed, so the raw pointer key is never looked up
    // after deletion.
    connect(box, &QObject::destroyed, this, [this, box] { m_actions.remove(box); });
}

bool EnterOrder::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            QObject *box = watched;
            // The inner line edit of an editable combo box is not registered itself, so the lookup
            // falls back to its parent, the combo.
            if (!m_actions.contains(box) && qobject_cast<QLineEdit *>(box))
                box = box->parent();   // the line box of an editable list box
            const auto action = m_actions.value(box);
            // value() gives an empty function for a box with no entry, and the key then passes on
            // to the box normally.
            if (action) {
                action();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace listwin
