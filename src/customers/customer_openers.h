#pragma once
// Opening the customer editors. The list windows open an editor on the current row of the
// customer query q_hyzlb; the reminder, service and complaint windows open one for viewing a
// single customer, found by card number:
//
//     customers::viewCustomer(this, cardNumber, customers::ViewingOpener::Records);
//
// Viewing loads q_hyzlb with that customer's rows (nothing happens when there is none),
// shows the member or non-member editor as the first row's 客户类别 says, with the arrows
// and 查询 disabled, and closes q_hyzlb afterwards.

#include "customer_kind.h"

#include <QString>

class QWidget;

namespace data {
class Dataset;
}

namespace customers {

// The member or non-member editor on the current row of q_hyzlb, with its photo; nothing
// when q_hyzlb is not open.
void openCustomerEditor(QWidget *owner, CustomerKind kind);

// The editor on one customer found by its row key (the instant search): every button of the
// editor but the arrows and 查询. False when there is no such customer.
bool editCustomer(QWidget *owner, qint64 id);

enum class ViewingOpener {
    Records,     // services and complaints: 增加, 存盘 and 取消 disabled too
    Reminders,   // the reminder list: 打印档案 and 设计档案 disabled too
};

// True when the customer was found and shown.
bool viewCustomer(QWidget *owner, const QString &cardNumber, ViewingOpener opener);

// The customer of a list's current row, for viewing (a list's double-click): the card number
// is in `cardField`. Nothing on a closed list or without a current row.
bool viewRowCustomer(QWidget *owner, const data::Dataset &list, ViewingOpener opener,
                     const QString &cardField = QStringLiteral("会员卡号"));

} // namespace customers
