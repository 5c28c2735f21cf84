/*
 * Configures the hobbies list over table 兴趣爱好. The table is keyed by the 兴趣爱好 column itself, with
 * two entry boxes, four grid columns and the list tools turned on.
 */
#include "fun.h"

namespace refdata {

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
    // Turning pickCloses off keeps the picker open after "选中", so several hobbies can be handed to
    // one target in a single visit.
    c.pickCloses = false;
    return c;
}

} // namespace

TForm_fun::TForm_fun(QWidget *owner)
    : SimpleListWindow(funConfig(), owner)
{
    setObjectName(QStringLiteral("Form_fun"));
}

} // namespace refdata
