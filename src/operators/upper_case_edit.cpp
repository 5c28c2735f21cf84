#include "upper_case_edit.h"

#include "listwin/upper_case.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>

namespace operators {

namespace {

// The desktop style masks with its own glyph (a dot under Fusion); these boxes show "*".
class StarMaskStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// One style for every password box, living as long as the application.
QStyle *starMaskStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new StarMaskStyle;
        style->setParent(qApp);
    }
    return style;
}

} // namespace

void makeUpperCasePasswordBox(QLineEdit *box, int maxLength)
{
    box->setStyle(starMaskStyle());
    box->setEchoMode(QLineEdit::Password);
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    listwin::upperCase(box);
}

} // namespace operators
