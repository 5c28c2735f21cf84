#include "search_criteria.h"

#include <algorithm>

namespace customers {

namespace {

TextCriterion text(const char *field, const char *label, CriterionMatch match, const char *nonMemberLabel = "")
{
    return {QString::fromUtf8(field), QString::fromUtf8(label), QString::fromUtf8(nonMemberLabel),
            CriterionControl::Text, match, {}};
}

TextCriterion list(const char *field, const char *label, CriterionMatch match, const QStringList &items = {},
                   const char *nonMemberLabel = "")
{
    return {QString::fromUtf8(field), QString::fromUtf8(label), QString::fromUtf8(nonMemberLabel),
            CriterionControl::List, match, items};
}

// A range whose messages are made from its name as most are.
RangeCriterion range(const char *field, const char *label, const char *name)
{
    const QString n = QString::fromUtf8(name);
    RangeTexts t{QString::fromUtf8(label), n + QStringLiteral("输入错误,请重新输入!"),
                 n + QStringLiteral("从大于") + n + QStringLiteral("到,请重新输入!")};
    return {QString::fromUtf8(field), t, t, false};
}

} // namespace

const QVector<TextCriterion> &textCriteria()
{
    using M = CriterionMatch;
    static const QVector<TextCriterion> all{
        text("会员卡号", "会员卡号：", M::Equals, "卡号："),
        text("档案编号", "档案编号：", M::Contains),
        list("性别", "性别：", M::Equals, {QStringLiteral("男"), QStringLiteral("女")}),
        list("责任人", "责任人：", M::StaffName),
        list("会员级别", "会员级别：", M::Equals, {}, "级别："),
        text("会员姓名", "会员姓名：", M::Contains, "姓名："),
        list("所属区域", "所属区域：", M::Contains),
        list("停用", "停用：", M::YesNoWord, {QStringLiteral("是"), QStringLiteral("否")}),
        text("会员联系地址", "联系地址：", M::Contains),
        text("喜欢的提醒方式", "提醒方式：", M::Contains),
        text("车牌号", "车牌号：", M::PlateNumber),
        list("车辆类别", "车辆类别：", M::Equals),
        list("保险公司", "保险公司：", M::Contains),
        text("喜爱的商务交流", "喜爱的商务交流：", M::Contains),
        text("会员公司名称", "公司名称：", M::Contains),
        text("会员公司地址", "公司地址：", M::Contains),
        list("公司性质", "公司性质：", M::Equals),
        list("会员类别", "会员类别：", M::Equals,
             {QStringLiteral("A类"), QStringLiteral("B类"), QStringLiteral("C类"), QStringLiteral("D类")}, "类别："),
        list("合作单位", "合作单位：", M::Contains),
        list("准驾车型", "驾证类型：", M::Equals),
        text("备注", "备注：", M::Contains),
        text("会员联系电话", "联系电话：", M::Contains),
        text("保单号", "保单号：", M::Contains),
        list("车座", "车座：", M::Contains),
        list("吨位", "吨位：", M::Contains),
        text("车架号", "车架号：", M::Contains),
        text("发动机号", "发动机号：", M::Contains),
        list("厂牌型号", "厂牌型号：", M::Contains),
        list("车型", "车型：", M::Contains),
        list("客户类别", "类型：", M::Equals, {QStringLiteral("会员"), QStringLiteral("非会员")}),
    };
    return all;
}

const QVector<RangeCriterion> &rangeCriteria()
{
    static const QVector<RangeCriterion> all = [] {
        QVector<RangeCriterion> r;
        RangeCriterion joined = range("入会时间", "入会时间 从：", "入会时间");
        joined.nonMember = {QStringLiteral("时间 从："), QStringLiteral("时间输入错误,请重新输入!"),
                            QStringLiteral("时间从大于时间到,请重新输入!")};
        r << joined;
        r << range("养路费截止时间", "养路费购买时间 从：", "养路费截止时间");
        r << range("路桥票截止时间", "路桥票截止时间 从：", "路桥票截止时间");
        r << range("保险截止时间", "保险截止时间 从：", "保险截止时间");
        r << range("驾证年审截止时间", "驾证年审截止时间 从：", "驾证年审截止时间");
        r << range("车辆年审截止时间", "车辆年审截止时间 从：", "车辆年审截止时间");
        RangeCriterion levelEnd = range("级别结束日期", "会员结束时间 从：", "会员结束时间");
        levelEnd.nonMember.inputError = QStringLiteral("结束时间输入错误,请重新输入!");
        levelEnd.nonMember.orderError = QStringLiteral("结束时间从大于会员结束时间到,请重新输入!");
        r << levelEnd;
        RangeCriterion tax = range("车船税截止时间", "车船税截止时间 从：", "车船税截止时间");
        tax.member.orderError = tax.nonMember.orderError = QStringLiteral("车船税截止时间从大于车船税截止间到,请重新输入!");
        r << tax;
        r << range("出单日期", "出单日期 从：", "出单日期");
        r << range("车辆初次登记日期", "初登日期 从：", "初登日期");
        RangeCriterion birth = range("出生日期", "出生日期 从：", "出生日期");
        birth.memberOnly = true;
        r << birth;
        return r;
    }();
    return all;
}

const QStringList &rangeCheckOrder()
{
    static const QStringList order{
        QStringLiteral("入会时间"),       QStringLiteral("养路费截止时间"),   QStringLiteral("保险截止时间"),
        QStringLiteral("驾证年审截止时间"), QStringLiteral("车辆年审截止时间"), QStringLiteral("路桥票截止时间"),
        QStringLiteral("级别结束日期"),     QStringLiteral("车船税截止时间"),   QStringLiteral("出单日期"),
        QStringLiteral("车辆初次登记日期"), QStringLiteral("出生日期"),
    };
    return order;
}

const QVector<PickListSource> &pickListSources()
{
    auto src = [](const char *field, const char *sql, const char *item) {
        return PickListSource{QString::fromUtf8(field), {QString::fromUtf8(sql)}, QString::fromUtf8(item)};
    };
    static const QVector<PickListSource> all{
        src("责任人", "select * from 公司员工 order by 员工姓名", "员工姓名"),
        src("准驾车型", "select * from 准驾车型 order by 准驾车型", "准驾车型"),
        src("会员级别", "select * from 会员级别 order by 会员级别", "会员级别"),
        src("所属区域", "select * from 会员区域 order by 区域名称", "区域名称"),
        src("车辆类别", "select * from 车辆类别 order by 车辆类别", "车辆类别"),
        src("公司性质", "select * from 公司性质 order by 公司性质", "公司性质"),
        src("合作单位", "select * from 合作单位 order by 单位名称", "单位名称"),
        src("保险公司", "select * from 保险公司 ", "单位名称"),
        src("车座", "select * from 车座 ", "车座"),
        src("吨位", "select * from 吨位 ", "吨位"),
        src("厂牌型号", "select * from 厂牌型号 ", "名称"),
        src("车型", "select * from 车辆型号 ", "车辆型号"),
    };
    return all;
}

QStringList hobbyItems(const QString &text)
{
    QStringList items;
    QString rest = text.trimmed();
    while (!rest.isEmpty()) {
        const qsizetype at = rest.indexOf(QLatin1Char(';'));
        if (at < 0) {
            items << rest;
            break;
        }
        items << rest.left(at);
        rest = rest.mid(at + 1);
    }
    return items;
}

SearchCondition buildSearchCondition(CustomerKind kind, const SearchInput &input)
{
    SearchCondition out;
    const bool member = kind == CustomerKind::Member;

    // Every range is checked before anything is built, in its own order.
    for (const QString &field : rangeCheckOrder()) {
        const auto it = std::find_if(rangeCriteria().begin(), rangeCriteria().end(),
                                     [&](const RangeCriterion &r) { return r.field == field; });
        if (it->memberOnly && !member)
            continue;
        const auto [from, to] = input.ranges.value(field);
        const RangeTexts &texts = it->texts(kind);
        const data::DayRangeCheck check = data::checkDayRange(from, to);
        if (check == data::DayRangeCheck::Incomplete || check == data::DayRangeCheck::Reversed) {
            out.message = check == data::DayRangeCheck::Incomplete ? texts.inputError : texts.orderError;
            out.focusField = field;
            return out;
        }
    }
    if (member && input.birthday.filled && !input.birthday.date.isValid()) {
        out.message = QStringLiteral("生日日期输入错误,请重新输入!");
        out.focusField = kBirthdayFocus;
        return out;
    }

    data::ConditionBuilder &c = out.condition;
    c.equals(QStringLiteral("客户类别"), kindText(kind));

    for (const TextCriterion &t : textCriteria()) {
        const QString x = input.texts.value(t.field).trimmed();
        if (x.isEmpty())
            continue;
        switch (t.match) {
        case CriterionMatch::Equals:
            c.equals(t.field, x);
            break;
        case CriterionMatch::Contains:
            c.contains(t.field, x);
            break;
        case CriterionMatch::StaffName:
            if (input.fuzzyStaff)
                c.contains(t.field, x);
            else
                c.equals(t.field, x);
            break;
        case CriterionMatch::PlateNumber:
            if (input.plateTail)
                c.raw(data::ConditionBuilder::quoteName(t.field) + QStringLiteral(" like ? escape '\\'"),
                      {QLatin1Char('%') + data::ConditionBuilder::escapeLike(x)});
            else
                c.contains(t.field, x);
            break;
        case CriterionMatch::YesNoWord:
            if (x == QStringLiteral("是"))
                c.yesNo(t.field, true);
            else if (x == QStringLiteral("否"))
                c.yesNo(t.field, false);
            break;
        }
    }

    for (const RangeCriterion &r : rangeCriteria()) {
        if (r.memberOnly && !member)
            continue;
        const auto [from, to] = input.ranges.value(r.field);
        if (from.filled && to.filled)
            c.dayRange(r.field, from.date, to.date);
    }

    if (member && input.birthday.filled)
        c.raw(QStringLiteral("substr(%1, 6, 5) = ?").arg(data::ConditionBuilder::quoteName(kBirthField)),
              {input.birthday.date.toString(QStringLiteral("MM-dd"))});

    for (const QString &item : hobbyItems(input.hobbies))
        c.contains(kHobbiesField, item);

    out.ok = true;
    return out;
}

QStringList searchSqlLines(const data::ConditionBuilder &condition)
{
    return {QStringLiteral("select * from 会员资料 "), QStringLiteral(" where "), condition.text(),
            QStringLiteral("order by 会员姓名")};
}

} // namespace customers
