#pragma once
// The rows of the age-bracket count. Each row holds the customers of whole ages: a row
// labelled 20岁-29岁 holds those who have had their 20th birthday and not yet their 30th,
// today included. The first row holds everyone under 20, the last everyone older than the
// last middle row born no more than 100 years ago.

#include <QDate>
#include <QString>
#include <QVector>

namespace stats {

struct AgeBracket {
    QString label;
    QDate bornFrom;   // birth dates in [bornFrom, bornTo], both whole days
    QDate bornTo;
};

inline constexpr int kMinAgeStep = 2;
inline constexpr int kMaxAgeStep = 20;
inline constexpr int kDefaultAgeStep = 10;

// Rows for a bracket width of step years (2 to 20) as of today. A birthday on 29 February
// is reached on 28 February in years without one.
QVector<AgeBracket> ageBrackets(const QDate &today, int step);

} // namespace stats
