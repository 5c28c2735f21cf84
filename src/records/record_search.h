#pragma once
// The conditions of the service and complaint searches, built from what the search windows
// hold. Every typed value is bound: a typed "%" or "_" is that character, a quote is a
// quote. The date range covers both days whole.

#include "data/condition_builder.h"

#include <QString>
#include <QStringList>

namespace records {

// Which box a refusal puts the focus on.
enum class SearchFocus { None, DateFrom, Plate };

struct RecordSearch {
    QString refusal;            // the message when the criteria cannot be searched for
    SearchFocus focus = SearchFocus::None;
    data::ConditionBuilder condition;
    bool ok() const { return refusal.isEmpty(); }
};

// Dates are the texts of the date boxes: empty for no date, "yyyy-MM-dd" for a date, and
// anything else (text that is no date) is refused as a wrong date.
struct ServiceSearchCriteria {
    QString number, plate, card, name;      // 服务单号, 车牌号, 会员卡号, 会员姓名
    QString dateFrom, dateTo;               // 服务日期 从 / 到
    QString handler, item;                  // 经办人, 服务内容
};

struct ComplaintSearchCriteria {
    QString number, plate, card, name;      // 投诉单号, 车牌号, 会员卡号, 会员姓名
    QString settled;                        // 处理完毕: "是", "否", anything else: either
    QString dateFrom, dateTo;               // 投诉日期 从 / 到
    QString handler, subject, accused;      // 经办人 (exact), 投诉内容, 被投诉人 (责任人)
};

RecordSearch buildServiceSearch(const ServiceSearchCriteria &criteria);
RecordSearch buildComplaintSearch(const ComplaintSearchCriteria &criteria);

// The statements of the lists: as opened from the main window, and for a search condition.
QStringList serviceListSql();
QStringList serviceSearchSql(const data::ConditionBuilder &condition);
QStringList complaintListSql();     // the unsettled complaints
QStringList complaintSearchSql(const data::ConditionBuilder &condition);

} // namespace records
