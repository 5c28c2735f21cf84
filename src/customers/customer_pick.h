#pragma once
// The member and non-member lists as the customer pickers of the service and complaint
// records, and the main window's commands that open them:
//
//     // "选择会员" of the service window:
//     customers::pickCustomer(this, customers::PickScope::Members,
//                             customers::customerFields(dm.q_serve_mxb), QStringLiteral("serve_mxb"));
//
// q_hyzlb is loaded with the scope's customers, the list's "选中" hands the current customer
// to the target and closes the list, and q_hyzlb is closed afterwards.

#include "listwin/pick.h"

#include <QStringList>

class QWidget;

namespace data {
class Dataset;
}

namespace customers {

// "会员资料明细表" (the main window has tested 日常业务一): every customer, name descending.
void runMemberList(QWidget *owner);
// "非会员资料明细表" (the main window has tested 日常业务一): the non-member list, empty until
// its search fills it.
void runNonMemberList(QWidget *owner);

enum class PickScope {
    Members,      // the service records' "选择会员"
    NonMembers,   // the service records' "选择非会员" (through the non-member list)
    Everyone,     // the complaint records' "选择客户"
};

// The two lines q_hyzlb is loaded with for a picker: the scope's customers by card number
// descending.
QStringList pickSql(PickScope scope);

// The fields a picked customer hands to a service or complaint record.
const QStringList &pickedFields();
// 会员卡号, 会员姓名, 档案编号, 责任人 and 车牌号 of the picked customer into the record's
// fields of the same names; the record is put into edit, its own save stores them.
listwin::PickTarget customerFields(data::Dataset &record);

// Opens the customer list as a picker over the scope's customers: the non-member list for
// NonMembers, the member list otherwise. A customer without a card number is not handed
// over: the clerk is told (kNoCardNumber) and the list stays open.
extern const QString kNoCardNumber;
void pickCustomer(QWidget *owner, PickScope scope, const listwin::PickTarget &target, const QString &modeLabel = {});

} // namespace customers
