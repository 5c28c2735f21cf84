#include "member_columns.h"

#include <cstddef>

namespace customers {

namespace {

using listwin::FooterKind;
using listwin::GridColumn;

// A column as the tables below write it: field, width, stacked caption ("" for the field).
struct Col {
    const char *field;
    int width;
    const char *caption;
};

template <std::size_t N>
QVector<GridColumn> columnsOf(const Col (&cols)[N])
{
    QVector<GridColumn> out;
    out.reserve(int(N));
    for (const Col &c : cols)
        out << GridColumn::of(QString::fromUtf8(c.field), c.width, QString::fromUtf8(c.caption));
    return out;
}

GridColumn &column(QVector<GridColumn> &columns, const char *field)
{
    for (GridColumn &c : columns)
        if (c.field == QString::fromUtf8(field))
            return c;
    Q_UNREACHABLE();
}

// 应收会费, 实收会费, 标准保费 and 实收保费 are added up in the footer.
void sumFees(QVector<GridColumn> &columns)
{
    for (const char *sum : {"应收会费", "实收会费", "标准保费", "实收保费"})
        column(columns, sum).footer(FooterKind::Sum);
}

} // namespace

QVector<GridColumn> memberListColumns()
{
    static const Col cols[] = {
        {"档案编号", 80, ""},           {"客户类别", 64, ""},
        {"会员姓名", 80, ""},           {"车牌号", 80, ""},
        {"性别", 40, ""},               {"会员级别", 70, ""},
        {"入会时间", 84, ""},           {"级别开始日期", 84, ""},
        {"级别结束日期", 84, ""},       {"出生日期", 84, ""},
        {"责任人", 64, ""},             {"会员卡号", 80, ""},
        {"所属区域", 70, ""},           {"会员联系地址", 160, ""},
        {"会员联系电话", 100, ""},      {"会员类别", 64, ""},
        {"身份证号", 140, ""},          {"驾驶证号", 140, ""},
        {"准驾车型", 64, ""},           {"电子信箱", 120, ""},
        {"驾证初领日期", 84, ""},       {"会员公司名称", 160, ""},
        {"会员公司地址", 160, ""},      {"公司电话", 100, ""},
        {"公司性质", 70, ""},           {"公司经营项目", 120, ""},
        {"公司行业", 80, ""},           {"个人兴趣爱好", 120, ""},
        {"喜爱的商务交流", 100, ""},    {"喜欢的提醒方式", 100, ""},
        {"车型", 70, ""},               {"厂牌型号", 100, ""},
        {"车辆初次登记日期", 100, ""},  {"车辆类别", 70, ""},
        {"车主", 80, ""},               {"备注", 160, ""},
        {"操作日期", 130, ""},          {"操作员", 64, ""},
        {"车辆年审时间", 84, "车辆年审|年审时间"}, {"车辆年审截止时间", 84, "车辆年审|截止时间"},
        {"养路费购买时间", 84, "养路费|购买时间"}, {"养路费截止时间", 84, "养路费|截止时间"},
        {"路桥票购买时间", 84, "路桥票|购买时间"}, {"路桥票截止时间", 84, "路桥票|截止时间"},
        {"保险购买时间", 84, "保险|购买时间"},     {"保险截止时间", 84, "保险|截止时间"},
        {"车船税购买时间", 84, "车船税|购买时间"}, {"车船税截止时间", 84, "车船税|截止时间"},
        {"驾证年审时间", 84, "驾证年审|年审时间"}, {"驾证年审截止时间", 84, "驾证年审|截止时间"},
        {"停用", 40, ""},               {"应收会费", 80, ""},
        {"实收会费", 80, ""},           {"合作单位", 100, ""},
        {"发动机号", 100, ""},          {"车架号", 120, ""},
        {"保险公司", 100, ""},          {"险种", 100, ""},
        {"保单号", 100, ""},            {"标准保费", 80, ""},
        {"实收保费", 80, ""},           {"出单日期", 84, ""},
        {"收款日期", 84, ""},           {"车座", 50, ""},
        {"吨位", 50, ""},
    };
    QVector<GridColumn> out = columnsOf(cols);
    column(out, "会员姓名").footer(FooterKind::Text, QStringLiteral("记录数"));
    column(out, "性别").footer(FooterKind::Count);
    sumFees(out);
    column(out, "车主").noTitleButton();
    return out;
}

QVector<GridColumn> nonMemberListColumns()
{
    static const Col cols[] = {
        {"档案编号", 80, ""},           {"客户类别", 64, ""},
        {"会员姓名", 80, "姓名"},       {"车主", 80, ""},
        {"车牌号", 80, ""},             {"车辆初次登记日期", 100, ""},
        {"厂牌型号", 100, ""},          {"车型", 70, ""},
        {"发动机号", 100, ""},          {"车架号", 120, ""},
        {"保险公司", 100, ""},          {"险种", 100, ""},
        {"会员联系电话", 100, "联系电话"}, {"电子信箱", 120, ""},
        {"性别", 40, ""},               {"出生日期", 84, ""},
        {"责任人", 64, ""},             {"所属区域", 70, ""},
        {"会员联系地址", 160, "联系地址"}, {"身份证号", 140, ""},
        {"驾驶证号", 140, ""},          {"车座", 50, ""},
        {"吨位", 50, ""},               {"车辆类别", 70, ""},
        {"准驾车型", 64, ""},           {"驾证初领日期", 84, ""},
        {"会员公司名称", 160, ""},      {"会员公司地址", 160, ""},
        {"公司电话", 100, ""},          {"公司性质", 70, ""},
        {"公司经营项目", 120, ""},      {"公司行业", 80, ""},
        {"备注", 160, ""},
        {"车辆年审时间", 84, "车辆年审|年审时间"}, {"车辆年审截止时间", 84, "车辆年审|截止时间"},
        {"个人兴趣爱好", 120, ""},      {"喜爱的商务交流", 100, ""},
        {"喜欢的提醒方式", 100, ""},    {"操作日期", 130, ""},
        {"操作员", 64, ""},
        {"养路费购买时间", 84, "养路费|购买时间"}, {"养路费截止时间", 84, "养路费|截止时间"},
        {"路桥票购买时间", 84, "路桥票|购买时间"}, {"路桥票截止时间", 84, "路桥票|截止时间"},
        {"保险购买时间", 84, "保险|购买时间"},     {"保险截止时间", 84, "保险|截止时间"},
        {"车船税购买时间", 84, "车船税|购买时间"}, {"车船税截止时间", 84, "车船税|截止时间"},
        {"驾证年审时间", 84, "驾证年审|年审时间"}, {"驾证年审截止时间", 84, "驾证年审|截止时间"},
        {"停用", 40, ""},               {"应收会费", 80, ""},
        {"实收会费", 80, ""},           {"合作单位", 100, ""},
        {"保单号", 100, ""},            {"标准保费", 80, ""},
        {"实收保费", 80, ""},           {"出单日期", 84, ""},
        {"收款日期", 84, ""},
    };
    QVector<GridColumn> out = columnsOf(cols);
    column(out, "会员姓名").footer(FooterKind::Text, QStringLiteral("记录数"));
    column(out, "档案编号").footer(FooterKind::Count);
    sumFees(out);
    column(out, "车主").noTitleButton();
    column(out, "车辆类别").noTitleButton();
    return out;
}

bool levelRunOut(const QVariant &levelEnd, const QDate &today)
{
    if (levelEnd.isNull())
        return false;
    const QDate end = levelEnd.typeId() == QMetaType::QDateTime ? levelEnd.toDateTime().date() : levelEnd.toDate();
    return end.isValid() && end <= today;
}

} // namespace customers
