/*
 * Stores and reads an input method name as a dynamic property. Null boxes give nothing, and empty
 * names are skipped.
 */
#include "input_method.h"

#include <QVariant>
#include <QWidget>

namespace platform {

void setInputMethod(QWidget *box, const QString &name)
{
    if (box && !name.isEmpty())
        box->setProperty(kInputMethodProperty, name);
}

QString inputMethodOf(const QWidget *box)
{
    return box ? box->property(kInputMethodProperty).toString() : QString();
}

} // namespace platform
