#include "customer_pick.h"
#include "hyzlb.h"
#include "hyzlb_fhy.h"

#include "data/dm.h"
#include "platform/services.h"

#include <memory>

namespace customers {

const QString kNoCardNumber = QStringLiteral("该客户没有会员卡号，不能选中！请先编辑该客户资料，填写会员卡号并存盘后再选中。");

void runMemberList(QWidget *owner)
{
    TForm_hyzlb window(owner);
    window.showOver({QStringLiteral("select * from 会员资料 "), QStringLiteral("order by 会员姓名 DESC")});
}

void runNonMemberList(QWidget *owner)
{
    // Whatever another window left in the customer query is not this list's: it starts empty.
    data::Dataset &q = data::Dm1()->q_hyzlb;
    q.close();
    TForm_hyzlb_fhy window(owner);
    platform::ui().showModal(&window);
    q.close();
}

QStringList pickSql(PickScope scope)
{
    switch (scope) {
    case PickScope::Members:
        return {QStringLiteral("select * from 会员资料 where 客户类别='会员'"), QStringLiteral("order by 会员卡号 DESC")};
    case PickScope::NonMembers:
        return {QStringLiteral("select * from 会员资料 where 客户类别='非会员'"), QStringLiteral("order by 会员卡号 DESC")};
    case PickScope::Everyone:
        break;
    }
    return {QStringLiteral("select * from 会员资料"), QStringLiteral("order by 会员卡号 DESC")};
}

const QStringList &pickedFields()
{
    static const QStringList fields{QStringLiteral("会员卡号"), QStringLiteral("会员姓名"), QStringLiteral("档案编号"),
                                    QStringLiteral("责任人"), QStringLiteral("车牌号")};
    return fields;
}

listwin::PickTarget customerFields(data::Dataset &record) { return listwin::PickTarget::fields(record, pickedFields()); }

void pickCustomer(QWidget *owner, PickScope scope, const listwin::PickTarget &target, const QString &modeLabel)
{
    std::unique_ptr<CustomerListWindow> window;
    if (scope == PickScope::NonMembers)
        window = std::make_unique<TForm_hyzlb_fhy>(owner);
    else
        window = std::make_unique<TForm_hyzlb>(owner);
    window->setModeLabel(modeLabel);
    // A service or complaint is kept under the card number, and its save refuses a record
    // without one: a customer who has none (an imported vehicle, most often) is refused here,
    // where the clerk can still open the customer and give it one, and the list stays open.
    CustomerListWindow *list = window.get();
    window->setPickTarget(listwin::PickTarget([list, target](const listwin::Pick &pick, QString *error) {
        if (pick.row.asString(QStringLiteral("会员卡号")).trimmed().isEmpty()) {
            platform::warn(list, kNoCardNumber);
            return false;
        }
        return target.take(pick, error);
    }));
    window->showOver(pickSql(scope), {}, listwin::UnreadList::DoNotOpen);
}

} // namespace customers
