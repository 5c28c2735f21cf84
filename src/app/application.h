#pragma once
// What the application object carries before any window exists, shared by the program entry
// and the tests: the names the desktop shows, the Chinese (China) locale, Qt's own Chinese
// texts for its standard dialogs and menus, and the font.

#include <QString>

class QApplication;
class QCoreApplication;

namespace app {

// The application's name where the desktop shows it (task bar, WM class, data folder).
inline constexpr char kApplicationName[] = "Velnor";

void setUpApplication(QApplication &application);
// The names alone (also for answers on the terminal, which have no windows).
void setUpNames();

// Qt's Simplified Chinese texts, from the program's own files first, then from Qt's
// translations folder. Returns the file loaded, or an empty text when none was found.
QString loadQtTranslations(QCoreApplication &application);

} // namespace app
