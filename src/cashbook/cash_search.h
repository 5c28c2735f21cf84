#pragma once
// The condition of a cash journal search, built from what the search dialog holds. Typed
// text is bound, never pasted into the statement: a typed "%" or "_" is that character,
// not a wildcard, and a quote is just a quote. Amounts are compared as ten-thousandths.

#include "data/condition_builder.h"

#include <QString>
#include <QStringList>

namespace cashbook {

struct CashSearchCriteria {
    QString voucher, summary, detail, handler, remark;  // 凭证号, 摘要, 明细, 经办人, 备注
    QString dateFrom, dateTo;                            // as the date boxes show them; empty: not given
    QString debitFrom, debitTo, creditFrom, creditTo;    // 借方 and 贷方 bounds as typed
};

// Which criterion a refusal puts the focus on.
enum class SearchFocus { None, DateFrom, DebitFrom, CreditFrom };

struct CashSearch {
    QString refusal;             // the message when the criteria cannot be searched for
    SearchFocus focus = SearchFocus::None;
    data::ConditionBuilder condition;
    bool ok() const { return refusal.isEmpty(); }
};

// Checks the ranges and builds the condition. Criteria that were all left empty give the
// refusal "查询条件没有输入,请确认!" with no focus.
CashSearch buildCashSearch(const CashSearchCriteria &criteria);

// The search statement's lines for a built condition.
QStringList searchSql(const data::ConditionBuilder &condition);

} // namespace cashbook
