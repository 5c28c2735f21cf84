#include "save_checks.h"
#include "photo.h"

#include "data/key_count.h"

namespace customers {

namespace {

CheckFailure warning(const QString &message, const QString &focus = {}) { return {message, focus, false, {}}; }

bool blank(const CustomerEntry &e, const QString &field) { return e.text.value(field).trimmed().isEmpty(); }

} // namespace

bool levelDatesInOrder(const QDate &start, const QDate &end)
{
    if (!start.isValid())
        return true;
    return end.isValid() && start <= end;
}

std::optional<CheckFailure> checkCustomer(data::Connection &db, CustomerKind kind, const CustomerEntry &e)
{
    const bool member = kind == CustomerKind::Member;
    if (member) {
        if (!levelDatesInOrder(e.levelStart, e.levelEnd))
            return warning(QStringLiteral("级别结束日期小于级别开始日期,请重新输入!"), QStringLiteral("级别开始日期"));
        if (blank(e, QStringLiteral("会员卡号")))
            return warning(QStringLiteral("会员卡号不能为空,请重新输入!"), QStringLiteral("会员卡号"));
        if (blank(e, QStringLiteral("会员姓名")))
            return warning(QStringLiteral("会员姓名不能为空,请重新输入!"), QStringLiteral("会员姓名"));
    } else if (blank(e, QStringLiteral("会员姓名"))) {
        return warning(QStringLiteral("姓名不能为空,请重新输入!"), QStringLiteral("会员姓名"));
    }
    if (blank(e, QStringLiteral("所属区域")))
        return warning(QStringLiteral("所属区域不能为空,请重新输入!"));
    if (blank(e, QStringLiteral("性别")))
        return warning(QStringLiteral("性别不能为空,请重新输入!"), QStringLiteral("性别"));
    // The photo file is named after the card number.
    if (!isSafeCardNumber(e.text.value(QStringLiteral("会员卡号"))))
        return warning(kUnsafeCardNumber, QStringLiteral("会员卡号"));

    struct Unique {
        QString field;
        data::KeyMatch match;
        bool memberOnly;
    };
    // The card and archive numbers exactly; the plate as a part (a plate inside another
    // plate, or holding one, is a duplicate).
    static const Unique uniques[] = {
        {QStringLiteral("会员卡号"), data::KeyMatch::Exact, true},
        {QStringLiteral("档案编号"), data::KeyMatch::Exact, false},
        {QStringLiteral("车牌号"), data::KeyMatch::Contains, false},
    };
    for (const Unique &u : uniques) {
        if (u.memberOnly && !member)
            continue;
        const QString value = e.text.value(u.field);
        // A plate of blanks is no plate; the other two are looked up even when empty.
        if (u.match == data::KeyMatch::Contains && value.trimmed().isEmpty())
            continue;
        data::DbError error;
        const std::optional<int> others =
            data::countOthers(db, QStringLiteral("会员资料"), u.field, value, u.match, e.key, &error);
        if (!others)
            return CheckFailure{{}, u.field, false, error};
        if (*others > 0)
            return CheckFailure{u.field + QStringLiteral("重复,请重新输入!"), u.field, true, {}};
    }
    return std::nullopt;
}

} // namespace customers
