#pragma once
// Hierarchical codes: a child's code is its parent's code followed by a fixed-width,
// zero-padded sequence number. The code format holds one decimal digit per level, the
// number of characters that level adds.

#include <QString>

namespace refdata {

// The tree keeps one current node for the root and for each of six levels.
inline constexpr int kMaxCodeLevels = 6;

// Number of levels the format describes (at most kMaxCodeLevels); -1 for a format holding
// anything but digits.
int formatLevels(const QString &format);
// Width the given level (from 1) adds to the code; 0 outside the format.
int levelWidth(const QString &format, int level);
// Level (from 1) of a code of the given length; 0 when no level has that length (the code
// is invalid, as is every code under an empty or malformed format).
int codeLevel(const QString &format, int length);

} // namespace refdata
