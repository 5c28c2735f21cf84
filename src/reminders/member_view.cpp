#include "member_view.h"

#include "data/dm.h"
#include "platform/services.h"

#include <QStringList>

namespace reminders {

namespace {

// The customer editor's viewing opener takes over from here once it exists.
void showMemberRecord(QWidget *owner) { (void)owner; }

} // namespace

void viewMember(QWidget *owner, const QString &cardNumber)
{
    data::Dataset &q = data::Dm1()->q_hyzlb;
    if (!data::TDm1::load(q, {QStringLiteral("select * from 会员资料 where 会员卡号=?"), QStringLiteral("order by 会员卡号 DESC")},
                          {cardNumber})) {
        platform::ui().reportError(owner, q.lastError());
        return;
    }
    if (!q.isEmpty())
        showMemberRecord(owner);
    q.close();
}

} // namespace reminders
