#include "qxb_edit.h"
#include "ui_qxb_edit.h"

#include "data/dm.h"
#include "data/session.h"
#include "listwin/field_binder.h"
#include "listwin/record_editor.h"
#include "listwin/report_error.h"
#include "platform/services.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace operators {

namespace {

const QString kName = QStringLiteral("姓名");

data::Dataset &qxb() { return data::Dm1()->q_qxb; }

} // namespace

TForm_qxb_edit::TForm_qxb_edit(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , ui(std::make_unique<Ui::TForm_qxb_edit>())
{
    // The boxes carry their field names as object names. The form turns autoDefault and
    // default off on every button: Enter belongs to the boxes' own order.
    ui->setupUi(this);
    DBEdit_name = ui->姓名;
    DBEdit_id = ui->身份证号;
    DBEdit_phone = ui->联系电话;
    DBComboBox_ime = ui->输入法;
    DBMemo_note = ui->备注;
    bitbtn_add = ui->bitbtn_add;
    bitbtn_save = ui->bitbtn_save;
    bitbtn_cancel = ui->bitbtn_cancel;
    bitbtn_return = ui->bitbtn_return;

    DBComboBox_ime->addItems(platform::ui().inputMethods());
    // Four lines of the font in use.
    DBMemo_note->setFixedHeight(DBMemo_note->fontMetrics().lineSpacing() * 4 + 12);

    m_editor = new listwin::RecordEditor(this, qxb());
    using listwin::EditorBox;
    m_editor->setBoxes({EditorBox::named(DBEdit_name, true),
                        EditorBox::named(DBEdit_id),
                        EditorBox::named(DBEdit_phone),
                        EditorBox::named(DBComboBox_ime),
                        EditorBox::named(DBMemo_note, true)});
    listwin::SaveRules rules;
    rules.required = {kName};
    m_editor->setSaveRules(rules);
    // No title-bar buttons: Escape would close the window and drop an operator being added.
    m_editor->ignoreEscape();
    m_editor->whenShown([this] { FormActivate(); });

    connect(bitbtn_add, &QPushButton::clicked, this, &TForm_qxb_edit::bitbtn_addClick);
    connect(bitbtn_save, &QPushButton::clicked, this, &TForm_qxb_edit::bitbtn_saveClick);
    connect(bitbtn_cancel, &QPushButton::clicked, this, &TForm_qxb_edit::bitbtn_cancelClick);
    connect(bitbtn_return, &QPushButton::clicked, this, &TForm_qxb_edit::bitbtn_returnClick);
}

TForm_qxb_edit::~TForm_qxb_edit() = default;

void TForm_qxb_edit::FormActivate()
{
    const data::OperatorInfo &op = data::CurrentOperator();
    bitbtn_add->setEnabled(op.can(QStringLiteral("系统维护增加权")));
    bitbtn_save->setEnabled(op.can(QStringLiteral("系统维护编辑权")));
    DBEdit_name->setFocus();
}

void TForm_qxb_edit::afterSaveOrCancel()
{
    // Adding comes back only where the operator holds the right to add.
    bitbtn_add->setEnabled(data::CurrentOperator().can(QStringLiteral("系统维护增加权")));
    bitbtn_return->setEnabled(true);
}

void TForm_qxb_edit::bitbtn_addClick()
{
    data::Dataset &q = qxb();
    // The current row's name, as stored or as a refused save left it: a row without a name is
    // never left behind. An empty list may always get its first row.
    if (!q.isEmpty() && q.asString(kName).trimmed().isEmpty()) {
        platform::warn(this, kName + QStringLiteral("不能为空,请重新输入!"));
        DBEdit_name->setFocus();
        return;
    }
    // Appending would post a pending row unchecked and drop what the boxes show: the operator
    // saves or cancels it first.
    if (m_editor->isDirty()) {
        platform::warn(this, QStringLiteral("当前记录尚未存盘,请先存盘或取消!"));
        return;
    }
    if (!q.append()) {
        listwin::reportError(this, q);
        return;
    }
    bitbtn_add->setEnabled(false);
    bitbtn_return->setEnabled(false);
    DBEdit_name->setFocus();
}

void TForm_qxb_edit::bitbtn_saveClick()
{
    data::Dataset &q = qxb();
    switch (m_editor->save()) {
    case listwin::SaveResult::Refused:
        return;   // the row stays in edit with what was typed
    case listwin::SaveResult::Saved:
        if (!q.requery())
            listwin::reportError(this, q);
        m_editor->binder().load();
        break;
    case listwin::SaveResult::Failed:
        break;
    }
    afterSaveOrCancel();
}

void TForm_qxb_edit::bitbtn_cancelClick()
{
    m_editor->cancel();
    afterSaveOrCancel();
}

void TForm_qxb_edit::bitbtn_returnClick() { reject(); }

void TForm_qxb_edit::done(int result)
{
    m_editor->cancel();
    QDialog::done(result);
}

} // namespace operators
