#include "database_file_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

DatabaseFileDialog::DatabaseFileDialog(const QString &caption, const QString &action, const QString &actionName,
                                       QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(caption);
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
    m_action = new QPushButton(action, this);
    m_action->setObjectName(actionName);
    bitbtn_return = new QPushButton(QStringLiteral("返回"), this);
    bitbtn_return->setObjectName(QStringLiteral("bitbtn_return"));
    for (QPushButton *b : {m_action, bitbtn_return})
        b->setAutoDefault(false);

    auto *file = new QHBoxLayout;
    file->addWidget(Label1);
    file->addWidget(Edit1, 1);
    file->addWidget(SpeedButton1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_action);
    buttons->addWidget(bitbtn_return);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(file);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(bitbtn_return, &QPushButton::clicked, this, &DatabaseFileDialog::bitbtn_returnClick);
}

void DatabaseFileDialog::bitbtn_returnClick() { close(); }
