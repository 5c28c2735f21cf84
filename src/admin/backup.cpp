#include "backup.h"
#include "backup_file.h"

#include "data/dm.h"
#include "platform/services.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace admin {

TForm_backup::TForm_backup(QWidget *parent)
    : DatabaseFileDialog(QStringLiteral("系统备份管理"), QStringLiteral("备份"), QStringLiteral("bitbtn_backup"), parent)
    , bitbtn_backup(actionButton())
{
    setObjectName(QStringLiteral("Form_backup"));
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm_backup::SpeedButton1Click);
    connect(bitbtn_backup, &QPushButton::clicked, this, &TForm_backup::bitbtn_backupClick);
}

void TForm_backup::SpeedButton1Click()
{
    platform::FileDialogRequest request;
    request.title = QStringLiteral("备份数据库文件");
    request.fileName = Edit1->text();
    request.filters = {QStringLiteral("数据库文件 (*.db)"), QStringLiteral("所有文件 (*)")};
    request.defaultSuffix = QStringLiteral("db");
    const QString chosen = platform::ui().saveFileName(this, request);
    if (!chosen.isEmpty())
        Edit1->setText(chosen);
}

void TForm_backup::bitbtn_backupClick()
{
    // An empty box writes nothing and is still answered with the usual notice. Any other
    // failure is said plainly: the operator must never believe a backup exists when none does.
    QString error;
    if (!Edit1->text().trimmed().isEmpty()
        && !admin::backupDatabase(data::Dm1()->ADO_system.handle(), Edit1->text(), &error)) {
        platform::warn(this, QStringLiteral("备份没有完成：") + error);
        close();
        return;
    }
    platform::warn(this, QStringLiteral("备份完毕！"));
    close();
}

void runBackup(QWidget *owner)
{
    TForm_backup form(owner);
    platform::ui().showModal(&form);
}

} // namespace admin
