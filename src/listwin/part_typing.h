#pragma once
// Typing into Qt's date and time boxes as a clerk types into them. Qt's boxes move on to the
// next part (year, month, hour, …) once a part is full, so the separator typed next skipped a
// part ("18:30:00" became 18:00:30, "2015-01-01" kept the month); a separator right after
// such a move is taken as the move itself. And a click selects the part under it, so the
// digits typed next replace it: Qt put the cursor inside the part and refused them.

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace listwin {

template <class Edit>
class PartTyping : public Edit {
public:
    PartTyping(QWidget *parent, const QString &separators)
        : Edit(parent)
        , m_separators(separators)
    {
        this->lineEdit()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The text box under the mouse has placed its cursor by the release, and with it the
        // box's current part.
        if (watched == this->lineEdit() && event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            const bool handled = Edit::eventFilter(watched, event);
            m_moved = false;
            this->setSelectedSection(this->currentSection());
            return handled;
        }
        return Edit::eventFilter(watched, event);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        // A modifier pressed on its own (Shift before ":") is part of the next key, not a key.
        switch (event->key()) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
            Edit::keyPressEvent(event);
            return;
        default:
            break;
        }
        const QString text = event->text();
        if (m_moved && text.size() == 1 && m_separators.contains(text.at(0))) {
            m_moved = false;
            event->accept();
            return;
        }
        const int before = this->currentSectionIndex();
        Edit::keyPressEvent(event);
        m_moved = text.size() == 1 && text.at(0).isDigit() && this->currentSectionIndex() != before;
    }

    void focusInEvent(QFocusEvent *event) override
    {
        m_moved = false;
        Edit::focusInEvent(event);
    }

private:
    QString m_separators;
    bool m_moved = false;   // the last digit typed filled its part and moved on to the next
};

} // namespace listwin
