#pragma once
// The main window's command table: every menu item in menu order, whether it is visible,
// and the permission flag it tests. What each command opens is attached separately by
// the subsystem that owns the window.

#include <QString>
#include <QVector>

namespace app {

struct CommandDef {
    QString menu;
    QString caption;
    bool visible = true;
    QString gate;            // a permission field; empty: no gate
};

const QVector<CommandDef> &commandTable();
// Menu captions in menu order.
QStringList menuCaptions();

struct ToolButtonDef {
    QString caption;
    QString command;         // the menu item whose command it runs
    QString toolTip;
};
const QVector<ToolButtonDef> &toolButtons();

} // namespace app
