#pragma once
// Typing as the operator types: QTest::keyClicks takes ASCII only, so any other character
// (the Chinese a clerk enters through the input method) goes in as a key event carrying
// its text, which is what an input method's commit looks like to a plain box.

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

inline void typeText(QWidget *box, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClicks(box, QString(c));
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &release);
    }
}

// Selects all the box holds, then types over it (an empty text: the selection is deleted).
inline void retype(QWidget *box, const QString &text)
{
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        typeText(box, text);
}
