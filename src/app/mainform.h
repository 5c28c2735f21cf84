#pragma once
// The main window: menu, toolbar, moving banner, picture and status bar; runs the start-up
// sequence once and dispatches the command table through each command's permission gate.

#include "command_table.h"

#include <QMainWindow>
#include <QMap>
#include <functional>

class QAction;
class QLabel;
class QToolButton;

namespace customers {
class InstantSearchBox;
}

namespace app {

class Banner;
class DueBoard;
class PictureArea;

class TForm_main : public QMainWindow {
    Q_OBJECT
public:
    using Command = std::function<void(TForm_main *)>;

    explicit TForm_main(QWidget *parent = nullptr);
    ~TForm_main() override;

    // Attaches what a command opens; a command without one tests its gate and opens nothing.
    void setCommand(CommandId id, Command command);
    bool isWired(CommandId id) const { return m_commands.contains(id); }
    // Runs a command through its gate; false when the operator lacks the permission.
    bool runCommand(CommandId id);
    QAction *commandAction(CommandId id) const { return m_actions.value(id); }
    QToolButton *toolButton(const QString &caption) const;

    // The automatic reminder after login; left empty until the reminder window exists.
    // Returns nothing: it shows its window only when something is due.
    std::function<void(TForm_main *)> automaticReminder;
    // After each login (the automatic backup's first copy of a day), and as the program ends
    // while still connected (its copy after changes).
    std::function<void(TForm_main *)> afterLogin;
    std::function<void(TForm_main *)> beforeEnd;
    // A figure of the due board: the reminder list on that item (after the permission gate
    // of the reminder list).
    std::function<void(TForm_main *, const QString &item)> openReminderItem;

    void StartupSequence();
    bool programEnded() const { return m_ended; }
    // Closes the main window, which ends the program.
    void endProgram();

    Banner *banner() const { return m_banner; }
    PictureArea *picture() const { return m_picture; }
    customers::InstantSearchBox *search() const { return m_search; }
    // The due board over the picture, or null while it is not shown (the settings say).
    DueBoard *dueBoard() const { return m_dueBoard; }
    void setDueBoardShown(bool shown);
    QLabel *statusPanel(int index) const { return m_panels.value(index); }
    void showOperatorInStatusBar();
    // The operator switch: login window again, previous operator kept when given up.
    void switchOperator();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildTopPanel();
    void buildStatusBar();
    bool showLogin();
    // After a login: the search box as the operator may use it, the due board counted again.
    void operatorChanged();

    QMap<CommandId, QAction *> m_actions;
    QMap<CommandId, Command> m_commands;
    QList<QToolButton *> m_toolButtons;
    QList<QLabel *> m_panels;
    Banner *m_banner = nullptr;
    PictureArea *m_picture = nullptr;
    customers::InstantSearchBox *m_search = nullptr;
    DueBoard *m_dueBoard = nullptr;
    bool m_started = false;
    bool m_ended = false;
};

} // namespace app
