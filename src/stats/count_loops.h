#pragma once
// The counts in their first form: open the categories, then one count statement per
// category (per customer and item in the customer × item count), appended in reading
// order. The statistics windows run the statements of counting.h instead; this form is
// kept as the reference those are checked and measured against. Values are bound here too.

#include "counting.h"

namespace stats {

CountOutcome countCategoriesLoop(data::Handle *db, const CategoryCount &spec, const data::ConditionBuilder &where);
CountOutcome countSexesLoop(data::Handle *db, const data::ConditionBuilder &where);
CountOutcome countAgesLoop(data::Handle *db, const QVector<AgeBracket> &brackets, const data::ConditionBuilder &where);
CountOutcome countMonthsLoop(data::Handle *db, const MonthlyCount &spec, int year, const QString &yearText,
                             const QString &content);
// customerLimit > 0 stops after that many customers (to time the loop on a sample).
CountOutcome countCustomerItemsLoop(data::Handle *db, const DateRange &range, int customerLimit = 0);

} // namespace stats
