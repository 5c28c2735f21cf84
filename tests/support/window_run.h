#pragma once
// Driving a modal window as the operator does: open it through its opener with a script
// run while it is shown and active, and press its buttons only when they are enabled.

#include "scripted_ui.h"

#include <QAbstractButton>
#include <QTest>
#include <functional>

// Clicks the button as the mouse does; a disabled button fails the test, since the operator
// could not have pressed it.
inline void click(QAbstractButton *b)
{
    QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
    QTest::mouseClick(b, Qt::LeftButton);
}

// Runs open() (the main menu's opener) and the script on the Window it shows modally, the
// window active; fails when the window never showed.
template <class Window>
void runWindow(platform::ScriptedUi &ui, const std::function<void()> &open, const std::function<void(Window *)> &script)
{
    bool ran = false;
    ui.onModal<Window>([&](Window *w) {
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        script(w);
        ran = true;
    });
    open();
    QVERIFY(ran);
}
