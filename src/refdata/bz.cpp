#include "bz.h"
#include "ui_bz.h"

#include "data/dataset.h"
#include "data/session.h"
#include "platform/input_method.h"
#include "listwin/report_error.h"
#include "platform/services.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace refdata {

TForm_bz::TForm_bz(QWidget *owner)
    : QDialog(owner), ui(std::make_unique<Ui::TForm_bz>())
{
    ui->setupUi(this);
    Label1 = ui->Label1;
    bitbtn_return = ui->bitbtn_return;
    DBMemo1 = ui->DBMemo1;
    platform::setInputMethod(DBMemo1, data::CurrentOperator().OperatorIme);
    // The window opens for typing: the focus is in the text, never on "返回" (a space typed
    // there would close the window and send the rest of the typing elsewhere).
    DBMemo1->setFocus();

    connect(bitbtn_return, &QPushButton::clicked, this, &TForm_bz::bitbtn_returnClick);
    connect(DBMemo1, &QPlainTextEdit::textChanged, this, &TForm_bz::DBMemo1Change);
}

TForm_bz::~TForm_bz() = default;

void TForm_bz::bind(data::Dataset *dataset, const QString &field)
{
    m_dataset = dataset;
    m_field = field;
    m_loading = true;
    DBMemo1->setPlainText(dataset ? dataset->asString(field) : QString());
    m_loading = false;
    DBMemo1->setReadOnly(!dataset || !dataset->isEditing() || !dataset->hasField(field));
}

void TForm_bz::DBMemo1Change()
{
    if (m_loading || !m_dataset || !m_dataset->isEditing())
        return;
    if (!m_dataset->setValue(m_field, DBMemo1->toPlainText()))
        listwin::reportError(this, *m_dataset);
}

void TForm_bz::bitbtn_returnClick() { close(); }

void openMemo(QWidget *owner, data::Dataset &dataset, const QString &field)
{
    TForm_bz window(owner);
    window.bind(&dataset, field);
    platform::ui().showModal(&window);
}

} // namespace refdata
