#include "wiring.h"
#include "banner.h"
#include "mainform.h"

#include "admin/about.h"
#include "admin/backup.h"
#include "admin/gsxx_edit.h"
#include "admin/initialize.h"
#include "admin/restore.h"
#include "operators/password.h"
#include "operators/qxb.h"
#include "platform/services.h"
#include "refdata/code_tree_openers.h"
#include "refdata/simple_list_openers.h"
#include "sms/xq_message.h"

namespace app {

void wireCommands(TForm_main &mainWindow)
{
    // The main window has tested each command's permission flag when these run.
    for (const refdata::CodeTreeMenuEntry &entry : refdata::codeTreeMenuEntries()) {
        const refdata::CodeTreeConfig config = entry.config;
        mainWindow.setCommand(entry.caption, [config](TForm_main *w) { refdata::openCodeTree(w, config, true); });
    }

    mainWindow.setCommand(QStringLiteral("操作员及权限设置"), [](TForm_main *w) { operators::runOperatorList(w); });
    mainWindow.setCommand(QStringLiteral("修改操作员口令"), [](TForm_main *w) { operators::runChangePassword(w); });
    mainWindow.setCommand(QStringLiteral("公司员工资料"), [](TForm_main *w) { refdata::runStaffList(w); });
    mainWindow.setCommand(QStringLiteral("合作单位设置"), [](TForm_main *w) { refdata::runPartnerList(w); });
    mainWindow.setCommand(QStringLiteral("保险公司设置"), [](TForm_main *w) { refdata::runInsurerList(w); });
    mainWindow.setCommand(QStringLiteral("使用单位信息"), [](TForm_main *w) {
        admin::runCompanyInfo(w, [w](const QString &text) { w->banner()->setText(text); });
    });
    mainWindow.setCommand(QStringLiteral("数据备份"), [](TForm_main *w) { admin::runBackup(w); });
    mainWindow.setCommand(QStringLiteral("数据恢复"), [](TForm_main *w) { admin::runRestore(w); });
    mainWindow.setCommand(QStringLiteral("数据初始化"), [](TForm_main *w) { admin::runInitialize(w); });
    mainWindow.setCommand(QStringLiteral("关于系统"), [](TForm_main *w) {
        TForm_about about(w);
        platform::ui().showModal(&about);
    });
    mainWindow.setCommand(QStringLiteral("短信平台"), [](TForm_main *w) { sms::runSmsWindow(w); });
}

} // namespace app
