#include "backup.h"
#include "backup_file.h"

#include "data/dm.h"
#include "platform/services.h"
#include "platform/wait_cursor.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace admin {

TForm_backup::TForm_backup(QWidget *parent)
    : DatabaseFileDialog(QStringLiteral("系统备份管理"), QStringLiteral("备份"), QStringLiteral("bitbtn_backup"), parent)
    , bitbtn_backup(actionButton())
    , Label_what(new QLabel(this))
    , m_kind(backupKindOf(data::Dm1()->ADO_system.handle()))
{
    setObjectName(QStringLiteral("Form_backup"));
    Label_what->setObjectName(QStringLiteral("Label_what"));
    Label_what->setWordWrap(true);
    Label_what->setText(m_kind.description);
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, Label_what);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm_backup::SpeedButton1Click);
    connect(bitbtn_backup, &QPushButton::clicked, this, &TForm_backup::bitbtn_backupClick);
}

void TForm_backup::SpeedButton1Click()
{
    platform::FileDialogRequest request;
    request.title = QStringLiteral("备份数据库文件");
    request.fileName = Edit1->text();
    request.filters = {m_kind.filter, QStringLiteral("所有文件 (*)")};
    request.defaultSuffix = m_kind.suffix;
    const QString chosen = platform::ui().saveFileName(this, request);
    if (!chosen.isEmpty())
        Edit1->setText(chosen);
}

void TForm_backup::bitbtn_backupClick()
{
    // An empty box writes nothing and is still answered with the usual notice. Any other
    // failure is said plainly: the operator must never believe a backup exists when none does.
    QString error;
    bool ok = true;
    if (!Edit1->text().trimmed().isEmpty()) {
        // A dump of a large club takes a while: the window says how far it has come.
        platform::WaitCursor busy;
        bitbtn_backup->setEnabled(false);
        bitbtn_return->setEnabled(false);
        const auto progress = [this](const QString &line) {
            Label_what->setText(QStringLiteral("正在备份……\n") + line);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        ok = admin::backupDatabase(data::Dm1()->ADO_system.handle(), Edit1->text(), &error, progress);
        bitbtn_backup->setEnabled(true);
        bitbtn_return->setEnabled(true);
        Label_what->setText(m_kind.description);
    }
    if (!ok) {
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
