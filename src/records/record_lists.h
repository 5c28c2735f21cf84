#pragma once
// The values the service and complaint windows offer in their drop-downs: the short lookup
// lists read whole (through the lookup query q_change, closed again), and the customer lists
// of the search windows read as they are shown (a hundred thousand plates are not loaded to
// open a window). Repeated values are kept, as the lists always showed them.

#include <QStringList>

namespace data {
class ValueList;
}

namespace records {

// The values of one field of a statement run on q_change, in the statement's order.
QStringList lookupValues(const QStringList &sql, const QString &field);

QStringList staffNames();               // 员工姓名 of 公司员工, in the table's order
QStringList serviceItemNames();         // 服务项目 of 服务项目
QStringList complaintSubjectNames();    // 投诉内容 of 投诉内容

enum class CustomerValues {
    Plates,             // 车牌号 of the customers that have one, in plate order
    PlatesAndEmpty,     // 车牌号 of every customer (an empty entry for no plate), in plate order
    Cards,              // 会员卡号 of every customer, in card order
    Names,              // 会员姓名 of every customer, in name order
    Accused,            // each 责任人 once, in order
};

// A list over the database of the data module, read as it is shown.
data::ValueList *customerValues(CustomerValues which);

} // namespace records
