#include "upper_case.h"

#include <QLineEdit>

namespace listwin {

void upperCase(QLineEdit *box)
{
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString &text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int pos = box->cursorPosition();
            box->setText(upper);
            box->setCursorPosition(pos);
        }
    });
}

} // namespace listwin
