#pragma once
// A window's own work when the program shows it: filling its boxes, its caption, setting its
// buttons, the first focus. Hooked on the window from outside, so a window keeps no
// showEvent of its own; a show that only brings the window back from being minimised does
// not count.

#include <functional>

class QWidget;

namespace listwin {

enum class ShowTimes {
    Each,    // every time the program shows the window
    First,   // the first time only (set-up that later commands redo themselves)
};

void whenShown(QWidget *window, std::function<void()> work, ShowTimes times = ShowTimes::Each);

} // namespace listwin
