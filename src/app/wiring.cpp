/*
 * Fills the main window's command table with what each command opens, and sets its four hook
 * functions. Most commands get a capture-free lambda that calls one subsystem's run function with
 * the window passed in. Code-tree and statistics commands come from their subsystems' tables and
 * are found by menu caption, and each of their lambdas keeps its own copy of its entry. Each call
 * also creates one automatic backup schedule, which the login hook and the end hook share.
 */
#include "wiring.h"
#include "banner.h"
#include "command_table.h"
#include "mainform.h"

#include "admin/about.h"
#include "admin/auto_backup_run.h"
#include "admin/backup.h"
#include "admin/gsxx_edit.h"
#include "admin/initialize.h"
#include "admin/restore.h"
#include "admin/seat_list.h"
#include "cashbook/xjrjz.h"
#include "customers/customer_pick.h"
#include "data/dm.h"
#include "history/history_trim.h"
#include "history/history_window.h"
#include "operators/password.h"
#include "operators/qxb.h"
#include "platform/services.h"
#include "records/accuse_mxb.h"
#include "records/serve_mxb.h"
#include "refdata/code_tree_openers.h"
#include "refdata/simple_list_openers.h"
#include "reminders/txcsb.h"
#include "reminders/txgn.h"
#include "sms/sms_log.h"
#include "sms/xq_message.h"
#include "stats/tj_windows.h"

#include <QLabel>

namespace app {

void wireCommands(TForm_main &mainWindow)
{
    // A command wired here comes off commandsStillToCome() in command_table.cpp.
    // The main window has tested each command's permission flag when these run.
    for (const refdata::CodeTreeMenuEntry &entry : refdata::codeTreeMenuEntries()) {
        // Copied out of the loop entry so the lambda owns its config after the list is gone.
        const refdata::CodeTreeConfig config = entry.config;
        mainWindow.setCommand(commandWithCaption(entry.caption), [config](TForm_main *w) { refdata::openCodeTree(w, config, true); });
    }

    mainWindow.setCommand(CommandId::OperatorList, [](TForm_main *w) { operators::runOperatorList(w); });
    mainWindow.setCommand(CommandId::ChangePassword, [](TForm_main *w) { operators::runChangePassword(w); });
    mainWindow.setCommand(CommandId::Staff, [](TForm_main *w) { refdata::runStaffList(w); });
    mainWindow.setCommand(CommandId::Partners, [](TForm_main *w) { refdata::runPartnerList(w); });
    mainWindow.setCommand(CommandId::Insurers, [](TForm_main *w) { refdata::runInsurerList(w); });
    mainWindow.setCommand(CommandId::CompanyInfo, [](TForm_main *w) {
        // The company-info window gets a callback instead of the banner itself; whatever text it
        // passes becomes the banner's text at once.
        admin::runCompanyInfo(w, [w](const QString &text) { w->banner()->setText(text); });
    });
    mainWindow.setCommand(CommandId::Backup, [](TForm_main *w) { admin::runBackup(w); });
    mainWindow.setCommand(CommandId::Restore, [](TForm_main *w) { admin::runRestore(w); });
    mainWindow.setCommand(CommandId::History, [](TForm_main *w) { history::runHistoryList(w); });
    mainWindow.setCommand(CommandId::TrimHistory, [](TForm_main *w) { history::runTrimHistory(w); });
    mainWindow.setCommand(CommandId::OnlineOperators, [](TForm_main *w) { admin::runOnlineOperators(w); });
    mainWindow.setCommand(CommandId::InitializeData, [](TForm_main *w) { admin::runInitialize(w); });
    mainWindow.setCommand(CommandId::CashJournal, [](TForm_main *w) { cashbook::runCashJournal(w); });
    mainWindow.setCommand(CommandId::About, [](TForm_main *w) {
        // Modal on the stack: the about window is destroyed as the lambda returns.
        admin::TForm_about about(w);
        platform::ui().showModal(&about);
    });
    mainWindow.setCommand(CommandId::MemberList, [](TForm_main *w) { customers::runMemberList(w); });
    mainWindow.setCommand(CommandId::NonMemberList, [](TForm_main *w) { customers::runNonMemberList(w); });
    mainWindow.setCommand(CommandId::ComplaintRecords, [](TForm_main *w) { records::runComplaintRecords(w); });
    mainWindow.setCommand(CommandId::ServiceRecords, [](TForm_main *w) { records::runServiceRecords(w); });
    mainWindow.setCommand(CommandId::Sms, [](TForm_main *w) { sms::runSmsWindow(w); });
    mainWindow.setCommand(CommandId::SmsLog, [](TForm_main *w) { sms::runSmsLog(w); });
    mainWindow.setCommand(CommandId::ReminderSettings, [](TForm_main *w) { reminders::runReminderSettings(w); });
    mainWindow.setCommand(CommandId::Reminders, [](TForm_main *w) { reminders::runReminderList(w); });
    // These two are set as the main window's own hooks, not as entries of the command table.
    mainWindow.automaticReminder = [](TForm_main *w) { reminders::runAutomaticReminder(w); };
    mainWindow.openReminderItem = [](TForm_main *w, const QString &item) { reminders::runReminderListOn(w, item); };
    // The automatic copies; a failure stays in the status bar's message panel.
    auto *backups = new admin::AutoBackupSchedule(data::Dm1()->ADO_system, [w = &mainWindow](const QString &failure) {
        w->statusPanel(2)->setText(failure);
        w->statusPanel(2)->setToolTip(failure);
    }, &mainWindow);
    // Both hooks hold the same schedule pointer. The schedule is handed the main window as its
    // last argument, and it must stay alive as long as these hooks can run.
    mainWindow.afterLogin = [backups](TForm_main *) { backups->afterLogin(); };
    mainWindow.beforeEnd = [backups](TForm_main *) { backups->atEnd(); };
    // The twenty statistics windows, by the menu captions of their settings table; the tool
    // button "统计功能" runs "按区域统计会员情况".
    for (const stats::StatWindowConfig &stat : stats::statWindows()) {
        // The lambda keeps the window name rather than the command caption, and that name is what
        // stats::runStatWindow receives.
        const QString name = stat.name;
        mainWindow.setCommand(commandWithCaption(stat.command), [name](TForm_main *w) { stats::runStatWindow(w, name); });
    }
}

} // namespace app
