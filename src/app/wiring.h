#pragma once
// Attaches to the main window's commands the windows the subsystems provide.

namespace app {
class TForm_main;
void wireCommands(TForm_main &mainWindow);
} // namespace app
