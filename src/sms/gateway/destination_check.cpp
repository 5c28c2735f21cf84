/*
 * Splits a destination on separators and accepts it only when there is at least one piece and
 * every piece is 5 to 20 digits, optionally led by '+'.
 */
#include "destination_check.h"

namespace zq {

namespace {

constexpr int kShortestNumber = 5;
constexpr int kLongestNumber = 20;

bool isSeparator(char c) { return c == ',' || c == ';' || c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isNumber(const QByteArray &item)
{
    const QByteArray digits = item.startsWith('+') ? item.mid(1) : item;
    if (digits.size() < kShortestNumber || digits.size() > kLongestNumber)
        return false;
    for (char c : digits)
        if (!isDigit(c))
            return false;
    return true;
}

} // namespace

bool isValidDestination(const QByteArray &destination)
{
    int numbers = 0;
    QByteArray item;
    // Runs one step past the end so the last item is checked as if a separator followed it; runs
    // of separators leave empty items, which are skipped, so "123456,,+7654321" counts two
    // numbers.
    for (qsizetype i = 0; i <= destination.size(); ++i) {
        const bool end = i == destination.size();
        if (end || isSeparator(destination.at(i))) {
            if (!item.isEmpty()) {
                if (!isNumber(item))
                    return false;
                ++numbers;
                item.clear();
            }
            continue;
        }
        item.append(destination.at(i));
    }
    return numbers > 0;
}

} // namespace zq
