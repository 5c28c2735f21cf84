#include "accuse.h"

namespace refdata {

namespace {

refdata::SimpleListConfig accuseConfig()
{
    using listwin::FooterKind;
    using listwin::GridColumn;
    refdata::SimpleListConfig c;
    c.caption = QStringLiteral("投诉内容设置");
    c.table = QStringLiteral("投诉内容");
    c.keyField = QStringLiteral("投诉内容");
    c.entries = {{QStringLiteral("投诉内容")}, {QStringLiteral("投诉内容说明")}};
    c.columns = {
        GridColumn::of(QStringLiteral("投诉内容"), 140).footer(FooterKind::Text, QStringLiteral("记录数")),
        GridColumn::of(QStringLiteral("投诉内容说明"), 300).footer(FooterKind::Count).noTitleButton(),
        GridColumn::of(QStringLiteral("操作员"), 80).noTitleButton(),
        GridColumn::of(QStringLiteral("操作日期"), 140).noTitleButton(),
    };
    c.listTools = true;
    c.layoutName = QStringLiteral("accuse");
    c.pickCloses = false;
    return c;
}

} // namespace

TForm_accuse::TForm_accuse(QWidget *owner)
    : SimpleListWindow(accuseConfig(), owner)
{
    setObjectName(QStringLiteral("Form_accuse"));
}

} // namespace refdata
