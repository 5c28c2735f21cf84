#include "record_search.h"

#include "data/day_range.h"

#include <QDate>

namespace records {

namespace {

// Both dates or none, the first not after the second; false with the refusal set. The dates
// are invalid when none was given.
bool dateRange(const QString &fromText, const QString &toText, const QString &name, RecordSearch &s, QDate *from,
               QDate *to)
{
    const data::TypedDate typedFrom = data::TypedDate::fromText(fromText);
    const data::TypedDate typedTo = data::TypedDate::fromText(toText);
    switch (data::checkDayRange(typedFrom, typedTo)) {
    case data::DayRangeCheck::Empty:
        return true;
    case data::DayRangeCheck::Range:
        *from = typedFrom.date;
        *to = typedTo.date;
        return true;
    case data::DayRangeCheck::Incomplete:
        s.refusal = name + QStringLiteral("输入错误,请重新输入!");
        break;
    case data::DayRangeCheck::Reversed:
        s.refusal = name + QStringLiteral("从大于") + name + QStringLiteral("到,请重新输入!");
        break;
    }
    s.focus = SearchFocus::DateFrom;
    return false;
}

void contains(RecordSearch &s, const char *field, const QString &typed)
{
    const QString t = typed.trimmed();
    if (!t.isEmpty())
        s.condition.contains(QString::fromUtf8(field), t);
}

void refuseEmpty(RecordSearch &s)
{
    if (s.condition.isEmpty()) {
        s.refusal = QStringLiteral("查询条件没有输入,请确认!");
        s.focus = SearchFocus::Plate;
    }
}

} // namespace

RecordSearch buildServiceSearch(const ServiceSearchCriteria &c)
{
    RecordSearch s;
    QDate from, to;
    if (!dateRange(c.dateFrom, c.dateTo, QStringLiteral("服务日期"), s, &from, &to))
        return s;
    contains(s, "服务单号", c.number);
    contains(s, "车牌号", c.plate);
    contains(s, "会员卡号", c.card);
    contains(s, "会员姓名", c.name);
    if (from.isValid())
        s.condition.dayRange(QStringLiteral("服务时间"), from, to);
    contains(s, "经办人", c.handler);
    contains(s, "服务内容", c.item);
    refuseEmpty(s);
    return s;
}

RecordSearch buildComplaintSearch(const ComplaintSearchCriteria &c)
{
    RecordSearch s;
    QDate from, to;
    if (!dateRange(c.dateFrom, c.dateTo, QStringLiteral("投诉日期"), s, &from, &to))
        return s;
    contains(s, "投诉单号", c.number);
    contains(s, "车牌号", c.plate);
    contains(s, "会员卡号", c.card);
    contains(s, "会员姓名", c.name);
    const QString settled = c.settled.trimmed();
    if (settled == QStringLiteral("是"))
        s.condition.yesNo(QStringLiteral("处理结束"), true);
    else if (settled == QStringLiteral("否"))
        s.condition.yesNo(QStringLiteral("处理结束"), false);
    if (from.isValid())
        s.condition.dayRange(QStringLiteral("投诉时间"), from, to);
    if (const QString handler = c.handler.trimmed(); !handler.isEmpty())
        s.condition.equals(QStringLiteral("经办人"), handler);
    contains(s, "投诉内容", c.subject);
    contains(s, "责任人", c.accused);
    refuseEmpty(s);
    return s;
}

QStringList serviceListSql() { return {QStringLiteral("select * from 服务明细表 "), QStringLiteral("order by 服务时间")}; }

QStringList serviceSearchSql(const data::ConditionBuilder &condition)
{
    return {QStringLiteral("select * from 服务明细表"), QStringLiteral(" where ") + condition.text(),
            QStringLiteral("order by 服务时间")};
}

QStringList complaintListSql()
{
    return {QStringLiteral("select * from 投诉明细表 where 处理结束=0"), QStringLiteral("order by 投诉时间")};
}

QStringList complaintSearchSql(const data::ConditionBuilder &condition)
{
    return {QStringLiteral("select * from 投诉明细表"), QStringLiteral(" where ") + condition.text(),
            QStringLiteral("order by 投诉时间")};
}

} // namespace records
