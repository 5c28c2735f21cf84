#pragma once
// One button of a frame's command bar as a row of a table: object name, caption, permission
// flag, the modes it is enabled in and its work. A list window (ListWindowConfig::commands)
// and a stand-alone editor (RecordEditor::setCommands) read the same rows, so a command is
// added to either by one row.

#include "edit_mode.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class QBoxLayout;
class QPushButton;
class QWidget;

namespace listwin {

// The work the frame does for a standard command; Custom commands bring a handler.
enum class ListAction { Custom, Add, Edit, Delete, Save, Cancel, Print, Export, Refresh, Select, Close };

struct ListCommand {
    QString objectName;         // "bitbtn_add", "SpeedButton3" ...
    QString caption;            // "增加"
    ListAction action = ListAction::Custom;
    QString gate;               // permission flag; empty: never gated
    QStringList moreGates;      // further flags the command needs besides its gate, all of them
    std::function<void()> handler;  // Custom: the work; standard: replaces the frame's work
    QString hint;               // tool tip
    bool neverEnabled = false;  // shown, always disabled
    QList<EditMode> enabledIn;  // enabled only in these modes (empty: left alone)
    bool gapBefore = false;     // a little space before it: a new group of the bar
    QBoxLayout *place = nullptr;   // a layout of the window to put it in instead of the bar

    static ListCommand standard(ListAction action, const QString &objectName, const QString &caption,
                                const QString &gate = {});
    static ListCommand custom(const QString &objectName, const QString &caption, const QString &gate,
                              std::function<void()> handler);
    ListCommand &withHint(const QString &text);
    ListCommand &alwaysDisabled();
    ListCommand &onlyIn(const QList<EditMode> &modes);
    // The command needs this flag as well as its gate.
    ListCommand &alsoNeeds(const QString &flag);
    // A standard command whose work the window does itself (it may call runStandard()).
    ListCommand &runs(std::function<void()> work);
    // Starts a group of the bar, a little apart from the command before it.
    ListCommand &afterGap();
    // Sits in a layout of the window (beside what it works on) rather than in the bar.
    ListCommand &placedIn(QBoxLayout *layout);

    // The logged-in operator holds the gate and every further flag.
    bool allowed() const;

    // The bar of an editable list: 增加 编辑 删除 存盘 取消 打印 导出 (bitbtn_add, bitbtn_edit,
    // bitbtn_delete, bitbtn_save, bitbtn_cancel, bitbtn_print, bitbtn_out), gated by the
    // flags of one group of rights: "<rights>增加权", "编辑权", "删除权", "打印权", "输出权".
    static QVector<ListCommand> editingBar(const QString &rights);
};

// The logged-in operator holds the flag (an empty flag is no gate).
bool operatorMay(const QString &flag);

// The buttons of a bar, left to right in bar (a row placedIn() a layout goes there), each
// handing its object name to run when clicked. Both frames make their bars with it.
QHash<QString, QPushButton *> makeCommandButtons(QWidget *window, const QVector<ListCommand> &commands, QBoxLayout *bar,
                                                 const std::function<void(const QString &)> &run);

} // namespace listwin
