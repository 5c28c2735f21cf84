#pragma once
// What the operator asked a statistics window for, and the count that answers it: the one
// entry the windows and the benchmark go through.

#include "stat_windows.h"

namespace stats {

struct StatRequest {
    MemberCriteria member;    // member counts and age brackets
    DateRange days;           // service and complaint counts
    int ageStep = kDefaultAgeStep;
    QDate today;              // age brackets
    int year = 0;             // monthly counts
    QString yearText;         // the year as chosen, e.g. "2011年"
    QString content;          // monthly counts: one item or content, empty for all
};

CountOutcome countFor(data::Handle *db, const StatWindowConfig &window, const StatRequest &request,
                      RowSink *sink = nullptr);

} // namespace stats
