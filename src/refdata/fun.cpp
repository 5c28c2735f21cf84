#include "fun.h"

#include "data/dm.h"
#include "listwin/pick.h"
#include "platform/services.h"

#include <QLineEdit>
#include <QPointer>

namespace refdata {

TextTarget TextTarget::of(QLineEdit *box)
{
    QPointer<QLineEdit> guarded(box);
    return {[guarded] { return guarded ? guarded->text() : QString(); },
            [guarded](const QString &text) {
                if (guarded)
                    guarded->setText(text);
            }};
}

} // namespace refdata

namespace {

refdata::SimpleListConfig funConfig()
{
    using listwin::FooterKind;
    using listwin::GridColumn;
    refdata::SimpleListConfig c;
    c.caption = QStringLiteral("兴趣爱好设置");
    c.table = QStringLiteral("兴趣爱好");
    c.keyField = QStringLiteral("兴趣爱好");
    c.entries = {{QStringLiteral("兴趣爱好")}, {QStringLiteral("兴趣爱好说明")}};
    c.columns = {
        GridColumn::of(QStringLiteral("兴趣爱好"), 140).footer(FooterKind::Text, QStringLiteral("记录数")),
        GridColumn::of(QStringLiteral("兴趣爱好说明"), 300).footer(FooterKind::Count).noTitleButton(),
        GridColumn::of(QStringLiteral("操作员"), 80).noTitleButton(),
        GridColumn::of(QStringLiteral("操作日期"), 140).noTitleButton(),
    };
    c.listTools = true;
    return c;
}

} // namespace

TForm_fun::TForm_fun(QWidget *owner)
    : SimpleListWindow(funConfig(), owner)
{
    setObjectName(QStringLiteral("Form_fun"));
}

void TForm_fun::pick()
{
    const QString hobby = current(QStringLiteral("兴趣爱好"));
    if (modeLabel() == QLatin1String("hyzlb")) {
        if (!writeInto(data::Dm1()->q_hyzlb, QStringLiteral("个人兴趣爱好"), hobby, true))
            return;
    } else if (modeLabel() == QLatin1String("hyzlb_cx") && m_searchHobbies.isSet()) {
        m_searchHobbies.setText(listwin::joinPick(m_searchHobbies.text(), hobby));
    } else {
        return;
    }
    platform::warn(this, QStringLiteral("已经选择！"));
}
