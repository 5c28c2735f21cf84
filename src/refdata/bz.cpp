#include "bz.h"

#include "data/dataset.h"
#include "data/session.h"
#include "platform/input_method.h"
#include "platform/services.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TForm_bz::TForm_bz(QWidget *owner)
    : QDialog(owner)
    , Label1(new QLabel(QStringLiteral("内容："), this))
    , bitbtn_return(new QPushButton(QStringLiteral("返回"), this))
    , DBMemo1(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("Form_bz"));
    setWindowTitle(QStringLiteral("备忘录"));
    Label1->setObjectName(QStringLiteral("Label1"));
    bitbtn_return->setObjectName(QStringLiteral("bitbtn_return"));
    bitbtn_return->setAutoDefault(false);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setAccessibleName(QStringLiteral("内容"));
    Label1->setBuddy(DBMemo1);
    platform::setInputMethod(DBMemo1, data::CurrentOperator().OperatorIme);

    auto *bar = new QHBoxLayout;
    bar->addWidget(Label1);
    bar->addStretch();
    bar->addWidget(bitbtn_return);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(DBMemo1, 1);
    resize(560, 420);

    connect(bitbtn_return, &QPushButton::clicked, this, &TForm_bz::bitbtn_returnClick);
    connect(DBMemo1, &QPlainTextEdit::textChanged, this, &TForm_bz::DBMemo1Change);
}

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
        platform::ui().reportError(this, m_dataset->lastError());
}

void TForm_bz::bitbtn_returnClick() { close(); }

namespace refdata {

void openMemo(QWidget *owner, data::Dataset &dataset, const QString &field)
{
    TForm_bz window(owner);
    window.bind(&dataset, field);
    platform::ui().showModal(&window);
}

} // namespace refdata
