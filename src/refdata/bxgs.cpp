#include "bxgs.h"

namespace refdata {

SimpleListConfig unitListConfig(const QString &caption, const QString &table)
{
    using listwin::FooterKind;
    using listwin::GridColumn;
    using Kind = SimpleListEntry::Kind;
    SimpleListConfig c;
    c.caption = caption;
    c.table = table;
    c.keyField = QStringLiteral("单位名称");
    c.entries = {{QStringLiteral("单位名称")}, {QStringLiteral("单位地址")}, {QStringLiteral("邮政编码")},
                 {QStringLiteral("法人代表")}, {QStringLiteral("联系人")},   {QStringLiteral("联系电话")},
                 {QStringLiteral("开户行")},   {QStringLiteral("帐号")},     {QStringLiteral("备注"), Kind::Memo}};
    c.columns = {
        GridColumn::of(QStringLiteral("单位名称"), 160).footer(FooterKind::Text, QStringLiteral("记录数")),
        GridColumn::of(QStringLiteral("单位地址"), 200).footer(FooterKind::Count).noTitleButton(),
        GridColumn::of(QStringLiteral("邮政编码"), 70).noTitleButton(),
        GridColumn::of(QStringLiteral("法人代表"), 80).noTitleButton(),
        GridColumn::of(QStringLiteral("联系人"), 80).noTitleButton(),
        GridColumn::of(QStringLiteral("联系电话"), 110).noTitleButton(),
        GridColumn::of(QStringLiteral("备注"), 200).noTitleButton(),
        GridColumn::of(QStringLiteral("开户行"), 140).noTitleButton(),
        GridColumn::of(QStringLiteral("帐号"), 140).noTitleButton(),
        GridColumn::of(QStringLiteral("操作员"), 80).noTitleButton(),
        GridColumn::of(QStringLiteral("操作日期"), 140).noTitleButton(),
    };
    return c;
}

TForm_bxgs::TForm_bxgs(QWidget *owner)
    : SimpleListWindow(refdata::unitListConfig(QStringLiteral("保险公司设置"), QStringLiteral("保险公司")), owner)
{
    setObjectName(QStringLiteral("Form_bxgs"));
}

} // namespace refdata
