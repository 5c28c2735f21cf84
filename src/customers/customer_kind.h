#pragma once
// Members and non-members live in one table, told apart by 客户类别; the windows of the two
// kinds differ only in texts and a few rules.

#include <QString>

namespace customers {

enum class CustomerKind { Member, NonMember };

// The stored 客户类别: "会员" or "非会员".
inline QString kindText(CustomerKind kind)
{
    return kind == CustomerKind::Member ? QStringLiteral("会员") : QStringLiteral("非会员");
}

inline const QString &customerTable()
{
    static const QString name = QStringLiteral("会员资料");
    return name;
}

} // namespace customers
