#include "wiring.h"
#include "mainform.h"

namespace app {

void wireCommands(TForm_main &mainWindow)
{
    Q_UNUSED(mainWindow);
}

} // namespace app
