#pragma once
// The Enter key of an entry window: Enter in a box moves the focus to the next box of a fixed
// order and is swallowed; in the last box it presses the window's main button (or goes back
// to the first box, or does nothing). Declared once from lists of boxes, with side entries
// where a box leads somewhere else than its neighbour in the list.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>

class QAbstractButton;
class QWidget;

namespace listwin {

class EnterOrder : public QObject {
    Q_OBJECT
public:
    explicit EnterOrder(QObject *parent = nullptr);

    // Enter in each box of the chain moves to the one after it.
    void chain(const QList<QWidget *> &boxes);
    // As chain(), and Enter in the last box goes back to the first.
    void ring(const QList<QWidget *> &boxes);
    // As chain(), and Enter in the last box presses the button.
    void chain(const QList<QWidget *> &boxes, QAbstractButton *last);

    // Side entries: Enter in from moves to `to`, presses a button, runs an action, or is
    // only swallowed (a memo box that must not take a line break).
    void link(QWidget *from, QWidget *to);
    void press(QWidget *from, QAbstractButton *button);
    void run(QWidget *from, std::function<void()> action);
    void swallow(QWidget *from);

    // What Enter in a box does now, as a tests and windows may trigger it.
    bool handles(const QWidget *box) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QWidget *box);
    QHash<QObject *, std::function<void()>> m_actions;
};

} // namespace listwin
