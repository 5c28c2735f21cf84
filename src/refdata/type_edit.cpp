#include "type_edit.h"
#include "ui_type_edit.h"

#include "data/session.h"
#include "listwin/enter_order.h"
#include "listwin/record_editor.h"
#include "platform/input_method.h"

#include <QLineEdit>
#include <QPushButton>

namespace refdata {

TfrmTypeEdit::TfrmTypeEdit(QString &enteredName, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmTypeEdit>()), m_enteredName(enteredName)
{
    ui->setupUi(this);
    edtCode = ui->edtCode;
    edtName = ui->edtName;
    btnSave = ui->btnSave;
    btnExit = ui->btnExit;
    // The form turns autoDefault off on both buttons: Enter in the name box saves, and no
    // button may take it a second time.
    auto *editor = new listwin::RecordEditor(this);
    editor->enter().press(edtName, btnSave);
    editor->whenShown([this] { FormActivate(); });

    connect(btnSave, &QPushButton::clicked, this, &TfrmTypeEdit::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, &TfrmTypeEdit::btnExitClick);
    // Closing by the title bar or Escape leaves the name empty, as "退出" does.
    m_enteredName.clear();
}

TfrmTypeEdit::~TfrmTypeEdit() = default;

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

} // namespace refdata
