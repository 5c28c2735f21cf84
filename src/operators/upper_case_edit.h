#pragma once
// Password boxes of the system turn letters into upper case as they are typed.

class QLineEdit;

namespace operators {

// Masks the box and upper-cases what is typed; maxLength 0 leaves the length free.
void makeUpperCasePasswordBox(QLineEdit *box, int maxLength = 0);

} // namespace operators
