#pragma once
// Password boxes of the system show "*" for each character and turn letters into upper case
// as they are typed.

class QLineEdit;

namespace operators {

// Masks the box with "*" and upper-cases what is typed; maxLength 0 leaves the length free.
void makeUpperCasePasswordBox(QLineEdit *box, int maxLength = 0);

} // namespace operators
