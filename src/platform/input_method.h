#pragma once
// Text boxes that take Chinese text carry the operator's input method name. Linux desktops
// switch input methods per session, so the name is kept on the box as a property that an
// input-method framework integration (or a test) can read; an empty name changes nothing.

#include <QString>

class QWidget;

namespace platform {

inline constexpr const char *kInputMethodProperty = "inputMethodName";

void setInputMethod(QWidget *box, const QString &name);
QString inputMethodOf(const QWidget *box);

} // namespace platform
