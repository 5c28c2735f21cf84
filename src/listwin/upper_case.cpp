#include "upper_case.h"

#include <QLineEdit>

namespace listwin {

namespace {

void toUpper(QLineEdit *box, const QString &text)
{
    const QString upper = text.toUpper();
    if (upper != text) {
        const int pos = box->cursorPosition();
        box->setText(upper);
        box->setCursorPosition(pos);
    }
}

} // namespace

void upperCase(QLineEdit *box)
{
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString &text) { toUpper(box, text); });
}

void showUpperCase(QLineEdit *box)
{
    // textChanged comes for the program's setText as well as for typing; the text set here
    // is upper case already, so it comes back once and stops.
    QObject::connect(box, &QLineEdit::textChanged, box, [box](const QString &text) { toUpper(box, text); });
}

} // namespace listwin
