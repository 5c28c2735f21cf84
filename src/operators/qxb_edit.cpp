#include "qxb_edit.h"
#include "ui_qxb_edit.h"

#include "data/dm.h"
#include "data/session.h"
#include "platform/input_method.h"
#include "platform/services.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>

namespace operators {

namespace {

const QString kName = QStringLiteral("姓名");
const QString kId = QStringLiteral("身份证号");
const QString kPhone = QStringLiteral("联系电话");
const QString kIme = QStringLiteral("输入法");
const QString kNote = QStringLiteral("备注");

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

    const QString ime = data::CurrentOperator().OperatorIme;
    platform::setInputMethod(DBEdit_name, ime);
    platform::setInputMethod(DBMemo_note, ime);

    m_enterNext = {{DBEdit_name, DBEdit_id}, {DBEdit_id, DBEdit_phone}, {DBEdit_phone, DBComboBox_ime},
                   {DBComboBox_ime, DBMemo_note}};
    for (auto it = m_enterNext.cbegin(); it != m_enterNext.cend(); ++it)
        it.key()->installEventFilter(this);

    connect(bitbtn_add, &QPushButton::clicked, this, &TForm_qxb_edit::bitbtn_addClick);
    connect(bitbtn_save, &QPushButton::clicked, this, &TForm_qxb_edit::bitbtn_saveClick);
    connect(bitbtn_cancel, &QPushButton::clicked, this, &TForm_qxb_edit::bitbtn_cancelClick);
    connect(bitbtn_return, &QPushButton::clicked, this, &TForm_qxb_edit::bitbtn_returnClick);
    loadBoxes();
}

TForm_qxb_edit::~TForm_qxb_edit() = default;

void TForm_qxb_edit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormActivate();
}

void TForm_qxb_edit::FormActivate()
{
    const data::OperatorInfo &op = data::CurrentOperator();
    bitbtn_add->setEnabled(op.can(QStringLiteral("系统维护增加权")));
    bitbtn_save->setEnabled(op.can(QStringLiteral("系统维护编辑权")));
    DBEdit_name->setFocus();
}

bool TForm_qxb_edit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (QWidget *next = m_enterNext.value(watched)) {
                next->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TForm_qxb_edit::loadBoxes()
{
    const data::Dataset &q = qxb();
    DBEdit_name->setText(q.asString(kName));
    DBEdit_id->setText(q.asString(kId));
    DBEdit_phone->setText(q.asString(kPhone));
    DBComboBox_ime->setEditText(q.asString(kIme));
    DBMemo_note->setPlainText(q.asString(kNote));
}

void TForm_qxb_edit::storeBoxes()
{
    data::Dataset &q = qxb();
    q.setValue(kName, DBEdit_name->text());
    q.setValue(kId, DBEdit_id->text());
    q.setValue(kPhone, DBEdit_phone->text());
    q.setValue(kIme, DBComboBox_ime->currentText());
    q.setValue(kNote, DBMemo_note->toPlainText());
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
    // A row without a name is never left behind; an empty list may always get its first row.
    if (!q.isEmpty() && DBEdit_name->text().trimmed().isEmpty()) {
        platform::warn(this, QStringLiteral("姓名不能为空,请重新输入!"));
        DBEdit_name->setFocus();
        return;
    }
    if (!q.append()) {
        platform::ui().reportError(this, q.lastError());
        return;
    }
    loadBoxes();
    bitbtn_add->setEnabled(false);
    bitbtn_return->setEnabled(false);
    DBEdit_name->setFocus();
}

void TForm_qxb_edit::bitbtn_saveClick()
{
    data::Dataset &q = qxb();
    if (!q.edit()) {
        platform::ui().reportError(this, q.lastError());
        return;
    }
    storeBoxes();
    if (q.asString(kName).trimmed().isEmpty()) {
        platform::warn(this, QStringLiteral("姓名不能为空,请重新输入!"));
        DBEdit_name->setFocus();
        return;
    }
    q.setValue(QStringLiteral("操作员"), data::CurrentOperator().OperatorName);
    q.setValue(QStringLiteral("操作日期"), platform::ui().now());
    if (q.post())
        q.requery();
    else
        q.cancel();
    loadBoxes();
    afterSaveOrCancel();
}

void TForm_qxb_edit::bitbtn_cancelClick()
{
    qxb().cancel();
    loadBoxes();
    afterSaveOrCancel();
}

void TForm_qxb_edit::bitbtn_returnClick() { reject(); }

void TForm_qxb_edit::done(int result)
{
    data::Dataset &q = qxb();
    if (q.isEditing())
        q.cancel();
    QDialog::done(result);
}

} // namespace operators
