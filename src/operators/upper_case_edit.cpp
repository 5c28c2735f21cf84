#include "upper_case_edit.h"

#include <QLineEdit>

namespace operators {

void makeUpperCasePasswordBox(QLineEdit *box, int maxLength)
{
    box->setEchoMode(QLineEdit::Password);
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString &text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int pos = box->cursorPosition();
            box->setText(upper);
            box->setCursorPosition(pos);
        }
    });
}

} // namespace operators
