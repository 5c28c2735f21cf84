#pragma once
// Boxes whose letters are kept in upper case as they are typed (numbers of records, cards,
// plates): the text turns upper case at once and the cursor stays where it was.

class QLineEdit;

namespace listwin {

void upperCase(QLineEdit *box);

// A box that shows whatever it is given in upper case, also text set by the program (a
// read-only box that a picker fills). Showing changes nothing stored: a bound box counts
// as unchanged until the operator types into it.
void showUpperCase(QLineEdit *box);

} // namespace listwin
