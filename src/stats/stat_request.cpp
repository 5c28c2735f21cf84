/*
 * Sends a request to the count for its window's family, passing only the criteria that family
 * reads: member criteria, age brackets, the day range, or the year and content. When a sink is
 * given, it receives the rows.
 */
#include "stat_request.h"

namespace stats {

CountOutcome countFor(data::Handle *db, const StatWindowConfig &window, const StatRequest &request, RowSink *sink)
{
    switch (window.family) {
    case Family::MemberCategory:
        return countCategories(db, window.category, memberCondition(request.member), sink);
    case Family::Sex:
        return countSexes(db, memberCondition(request.member), sink);
    case Family::Age:
        return countAges(db, ageBrackets(request.today, request.ageStep), memberCondition(request.member), sink);
    case Family::RecordCategory:
        return countCategories(db, window.category, dayCondition(window.dateField, request.days), sink);
    case Family::CustomerItem:
        return countCustomerItems(db, request.days, sink);
    case Family::Monthly:
        return countMonths(db, window.monthly, request.year, request.yearText, request.content, sink);
    }
    // Reached only when window.family matches no case above, and gives a default CountOutcome.
    return {};
}

} // namespace stats
