/*
 * Configures the company staff list over table 公司员工, keyed by 员工姓名. It has seven entry boxes,
 * three of them dates, nine grid columns and a confirmation after each save. listTools and
 * pickCloses keep their defaults, so a picker closes after one choice.
 */
#include "staff.h"

namespace refdata {

namespace {

refdata::SimpleListConfig staffConfig()
{
    using listwin::FooterKind;
    using listwin::GridColumn;
    using Kind = refdata::SimpleListEntry::Kind;
    refdata::SimpleListConfig c;
    c.caption = QStringLiteral("公司员工设置");
    c.table = QStringLiteral("公司员工");
    c.keyField = QStringLiteral("员工姓名");
    // Entries are in Enter order, so 员工姓名 comes first and takes the focus when editing starts.
    c.entries = {{QStringLiteral("员工姓名")},
                 {QStringLiteral("家庭住址")},
                 {QStringLiteral("入职日期"), Kind::Date},
                 {QStringLiteral("出生日期"), Kind::Date},
                 {QStringLiteral("联系电话")},
                 {QStringLiteral("身份证号")},
                 {QStringLiteral("离职日期"), Kind::Date}};
    // The first column's footer shows the 记录数 label and the second column's footer shows the
    // count.
    c.columns = {
        GridColumn::of(QStringLiteral("员工姓名"), 90).footer(FooterKind::Text, QStringLiteral("记录数")),
        GridColumn::of(QStringLiteral("出生日期"), 100).footer(FooterKind::Count),
        GridColumn::of(QStringLiteral("身份证号"), 160),
        GridColumn::of(QStringLiteral("联系电话"), 110),
        GridColumn::of(QStringLiteral("家庭住址"), 200),
        GridColumn::of(QStringLiteral("操作员"), 80),
        GridColumn::of(QStringLiteral("操作日期"), 140),
        GridColumn::of(QStringLiteral("入职日期"), 100),
        GridColumn::of(QStringLiteral("离职日期"), 100),
    };
    // Because savedMessage is set, a save in this window is followed by a confirmation that the
    // other reference lists do not show.
    c.savedMessage = QStringLiteral("保存完毕！");
    return c;
}

} // namespace

TForm_staff::TForm_staff(QWidget *owner)
    : SimpleListWindow(staffConfig(), owner)
{
    setObjectName(QStringLiteral("Form_staff"));
}

} // namespace refdata
