#pragma once
// The day range of a search: its two date boxes are both left empty (no condition) or both
// hold dates, the first not after the second. The customer, service, complaint and cash
// searches check their ranges here, so they refuse the same input alike; the messages stay
// each search's own.

#include <QDate>
#include <QString>

namespace data {

// What a date box holds: nothing, a date, or text that is no date.
struct TypedDate {
    bool filled = false;
    QDate date;                // valid only when filled with a readable date

    static TypedDate empty() { return {}; }
    static TypedDate of(const QDate &d) { return {true, d}; }
    static TypedDate unreadable() { return {true, QDate()}; }
    // A date box's text as a search reads it: blank is no date, "2011-6-30" a date.
    static TypedDate fromText(const QString &text);
};

enum class DayRangeCheck {
    Empty,        // both boxes empty: no condition
    Range,        // two dates, the first not after the second
    Incomplete,   // one box empty, or text that is no date ("…输入错误")
    Reversed,     // the second date before the first ("…从大于…到")
};

DayRangeCheck checkDayRange(const TypedDate &from, const TypedDate &to);

} // namespace data
