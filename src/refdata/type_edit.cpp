#include "type_edit.h"

#include "data/session.h"
#include "platform/input_method.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmTypeEdit::TfrmTypeEdit(QString &enteredName, QWidget *parent)
    : QDialog(parent), m_enteredName(enteredName)
{
    setObjectName(QStringLiteral("frmTypeEdit"));
    setWindowTitle(QStringLiteral("编辑"));

    auto *lblCode = new QLabel(QStringLiteral("代码："), this);
    edtCode = new QLineEdit(this);
    edtCode->setObjectName(QStringLiteral("edtCode"));
    edtCode->setAccessibleName(QStringLiteral("代码"));
    edtCode->setEnabled(false);
    lblCode->setBuddy(edtCode);

    auto *lblName = new QLabel(QStringLiteral("名称："), this);
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setAccessibleName(QStringLiteral("名称"));
    lblName->setBuddy(edtName);

    btnSave = new QPushButton(QStringLiteral("保存"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnExit = new QPushButton(QStringLiteral("退出"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    // Enter in the name box saves through returnPressed; no button may take it a second time.
    btnSave->setAutoDefault(false);
    btnExit->setAutoDefault(false);

    auto *grid = new QGridLayout;
    grid->addWidget(lblCode, 0, 0);
    grid->addWidget(edtCode, 0, 1);
    grid->addWidget(lblName, 1, 0);
    grid->addWidget(edtName, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(btnSave, &QPushButton::clicked, this, &TfrmTypeEdit::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, &TfrmTypeEdit::btnExitClick);
    connect(edtName, &QLineEdit::returnPressed, this, &TfrmTypeEdit::btnSaveClick);
    // Closing by the title bar or Escape leaves the name empty, as "退出" does.
    m_enteredName.clear();
}

void TfrmTypeEdit::setCode(const QString &code) { edtCode->setText(code); }
void TfrmTypeEdit::setName(const QString &name) { edtName->setText(name); }

void TfrmTypeEdit::btnSaveClick()
{
    m_enteredName = edtName->text();
    accept();
}

void TfrmTypeEdit::btnExitClick()
{
    m_enteredName.clear();
    reject();
}

void TfrmTypeEdit::FormActivate()
{
    platform::setInputMethod(edtName, data::CurrentOperator().OperatorIme);
    edtName->setFocus();
}

void TfrmTypeEdit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
}
