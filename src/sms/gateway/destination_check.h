#pragma once
// A destination is one or more mobile numbers separated by ',', ';' or blanks. Anything else
// is refused before a request is made, so no typed text reaches the gateway unchecked.

#include <QByteArray>

namespace zq {

// Each number: an optional leading '+' and 5 to 20 digits.
bool isValidDestination(const QByteArray &destination);

} // namespace zq
