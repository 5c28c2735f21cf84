#include "member_conversion.h"
#include "customer_kind.h"

#include "data/dataset.h"

namespace customers {

ConversionResult convertToMember(data::Dataset &customers)
{
    ConversionResult result;
    if (!customers.isActive() || customers.isEmpty() || customers.recNo() < 0)
        return result;
    static const QString kind = QStringLiteral("客户类别");
    if (customers.asString(kind) == kindText(CustomerKind::Member)) {
        result.outcome = ConversionOutcome::AlreadyMember;
        return result;
    }
    if (customers.edit() && customers.setValue(kind, kindText(CustomerKind::Member)) && customers.post()) {
        result.outcome = ConversionOutcome::Converted;
        return result;
    }
    // A refused store must not read as done: the row goes back to what is stored.
    result.outcome = ConversionOutcome::Failed;
    result.error = customers.lastDbError();
    customers.cancel();
    return result;
}

} // namespace customers
