#pragma once
// Trimming the history, a command and never automatic: the rows older than the kept days
// ([History] KeepDays of the settings; 0 keeps them for ever) are exported to a file the
// operator chooses first, and deleted only once that file is written.

class QWidget;

namespace history {

// [History] KeepDays of the program's settings; 0 keeps the history for ever.
int historyKeepDays();

// The menu's "清理修改记录".
void runTrimHistory(QWidget *owner);

} // namespace history
