#include "qxb_edit.h"

#include "data/dm.h"
#include "data/session.h"
#include "platform/input_method.h"
#include "platform/services.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace operators {

namespace {

const QString kName = QStringLiteral("姓名");
const QString kId = QStringLiteral("身份证号");
const QString kPhone = QStringLiteral("联系电话");
const QString kIme = QStringLiteral("输入法");
const QString kNote = QStringLiteral("备注");

data::Dataset &qxb() { return data::Dm1()->q_qxb; }

QPushButton *button(QWidget *parent, const QString &caption, const char *objectName)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(objectName));
    // Enter belongs to the boxes' own order, never to a default button.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

} // namespace

TForm_qxb_edit::TForm_qxb_edit(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , DBEdit_name(new QLineEdit(this))
    , DBEdit_id(new QLineEdit(this))
    , DBEdit_phone(new QLineEdit(this))
    , DBComboBox_ime(new QComboBox(this))
    , DBMemo_note(new QPlainTextEdit(this))
    , bitbtn_add(button(this, QStringLiteral("增加 (&A)"), "bitbtn_add"))
    , bitbtn_save(button(this, QStringLiteral("存盘 (&S)"), "bitbtn_save"))
    , bitbtn_cancel(button(this, QStringLiteral("取消 (&C)"), "bitbtn_cancel"))
    , bitbtn_return(button(this, QStringLiteral("返回 (&R)"), "bitbtn_return"))
{
    setObjectName(QStringLiteral("Form_qxb_edit"));
    setWindowTitle(QStringLiteral("操作员编辑"));

    DBComboBox_ime->setEditable(true);
    DBComboBox_ime->setInsertPolicy(QComboBox::NoInsert);
    DBComboBox_ime->addItems(platform::ui().inputMethods());
    DBMemo_note->setTabChangesFocus(true);
    DBMemo_note->setFixedHeight(DBMemo_note->fontMetrics().lineSpacing() * 4 + 12);

    auto *form = new QGridLayout;
    const std::pair<const QString &, QWidget *> rows[] = {
        {kName, DBEdit_name}, {kId, DBEdit_id}, {kPhone, DBEdit_phone}, {kIme, DBComboBox_ime}, {kNote, DBMemo_note},
    };
    int row = 0;
    for (const auto &[field, box] : rows) {
        const QString caption = field + QStringLiteral("：");
        box->setObjectName(field);
        box->setAccessibleName(caption);
        auto *label = new QLabel(caption, this);
        label->setBuddy(box);
        form->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignTop);
        form->addWidget(box, row, 1);
        ++row;
    }
    form->setColumnMinimumWidth(1, 260);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {bitbtn_add, bitbtn_save, bitbtn_cancel, bitbtn_return})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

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
