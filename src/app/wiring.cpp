#include "wiring.h"
#include "mainform.h"

#include "refdata/code_tree_openers.h"

namespace app {

void wireCommands(TForm_main &mainWindow)
{
    // The main window has already tested 基本资料权 when these run.
    for (const refdata::CodeTreeMenuEntry &entry : refdata::codeTreeMenuEntries()) {
        const refdata::CodeTreeConfig config = entry.config;
        mainWindow.setCommand(entry.caption, [config](TForm_main *w) { refdata::openCodeTree(w, config, true); });
    }
}

} // namespace app
