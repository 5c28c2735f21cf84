#include "backup.h"
#include "backup_file.h"

#include "data/dm.h"
#include "platform/services.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TForm_backup::TForm_backup(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_backup"));
    setWindowTitle(QStringLiteral("系统备份管理"));

    Label1 = new QLabel(QStringLiteral("目的数据库名："), this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setMinimumWidth(320);
    Edit1->setAccessibleName(Label1->text());
    Label1->setBuddy(Edit1);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setAccessibleName(QStringLiteral("浏览"));
    bitbtn_backup = new QPushButton(QStringLiteral("备份"), this);
    bitbtn_backup->setObjectName(QStringLiteral("bitbtn_backup"));
    bitbtn_return = new QPushButton(QStringLiteral("返回"), this);
    bitbtn_return->setObjectName(QStringLiteral("bitbtn_return"));
    for (QPushButton *b : {bitbtn_backup, bitbtn_return})
        b->setAutoDefault(false);

    auto *file = new QHBoxLayout;
    file->addWidget(Label1);
    file->addWidget(Edit1, 1);
    file->addWidget(SpeedButton1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bitbtn_backup);
    buttons->addWidget(bitbtn_return);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(file);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(SpeedButton1, &QToolButton::clicked, this, &TForm_backup::SpeedButton1Click);
    connect(bitbtn_backup, &QPushButton::clicked, this, &TForm_backup::bitbtn_backupClick);
    connect(bitbtn_return, &QPushButton::clicked, this, &TForm_backup::bitbtn_returnClick);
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

void TForm_backup::bitbtn_returnClick() { close(); }

namespace admin {

void runBackup(QWidget *owner)
{
    TForm_backup form(owner);
    platform::ui().showModal(&form);
}

} // namespace admin
