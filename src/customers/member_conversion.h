#pragma once
// "将非会员转成会员": the current customer of the customer query becomes a member. Only
// 客户类别 changes; the row is stored through the query, so the list shows the new kind at
// once and keeps the row until its next search.

#include "data/db_error.h"

namespace data {
class Dataset;
}

namespace customers {

enum class ConversionOutcome {
    NoRow,           // the query is closed or empty: nothing to do
    AlreadyMember,   // "该客户已经是会员了！"
    Converted,       // "操作完毕！"
    Failed,          // the store was refused; the row is as it was, error says why
};

struct ConversionResult {
    ConversionOutcome outcome = ConversionOutcome::NoRow;
    data::DbError error;
};

ConversionResult convertToMember(data::Dataset &customers);

} // namespace customers
