#pragma once
// Boxes whose letters are kept in upper case as they are typed (numbers of records, cards,
// plates): the text turns upper case at once and the cursor stays where it was.

class QLineEdit;

namespace listwin {

void upperCase(QLineEdit *box);

} // namespace listwin
