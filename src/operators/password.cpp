#include "password.h"
#include "upper_case_edit.h"

#include "data/dm.h"
#include "data/password_hash.h"
#include "data/session.h"
#include "platform/services.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace operators {

namespace {

constexpr int kPasswordLength = 10;

QLineEdit *passwordBox(QWidget *parent, const char *objectName, const QString &label)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(objectName));
    box->setAccessibleName(label);
    makeUpperCasePasswordBox(box, kPasswordLength);
    return box;
}

} // namespace

TForm_password::TForm_password(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , label_name(new QLabel(data::CurrentOperator().OperatorName, this))
    , edit_old(passwordBox(this, "edit_old", QStringLiteral("旧口令：")))
    , edit_new(passwordBox(this, "edit_new", QStringLiteral("新口令：")))
    , edit_confirm(passwordBox(this, "edit_confirm", QStringLiteral("确认新口令：")))
    , bitbtn_save(new QPushButton(QStringLiteral("保存"), this))
    , bitbtn_return(new QPushButton(QStringLiteral("返回"), this))
{
    setObjectName(QStringLiteral("Form_password"));
    setWindowTitle(QStringLiteral("修改当前操作员口令"));
    label_name->setObjectName(QStringLiteral("label_name"));
    label_name->setAccessibleName(QStringLiteral("用户名称："));
    bitbtn_save->setObjectName(QStringLiteral("bitbtn_save"));
    bitbtn_return->setObjectName(QStringLiteral("bitbtn_return"));
    // Enter belongs to the boxes' own order, never to a default button.
    for (QPushButton *b : {bitbtn_save, bitbtn_return}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto *form = new QGridLayout;
    int row = 0;
    const auto addRow = [&](const QString &caption, QWidget *field) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(field);
        form->addWidget(label, row, 0, Qt::AlignRight);
        form->addWidget(field, row, 1);
        ++row;
    };
    addRow(QStringLiteral("用户名称："), label_name);
    addRow(QStringLiteral("旧口令："), edit_old);
    addRow(QStringLiteral("新口令："), edit_new);
    addRow(QStringLiteral("确认新口令："), edit_confirm);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bitbtn_save);
    buttons->addWidget(bitbtn_return);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(bitbtn_save, &QPushButton::clicked, this, &TForm_password::bitbtn_saveClick);
    connect(bitbtn_return, &QPushButton::clicked, this, &TForm_password::bitbtn_returnClick);
    for (QLineEdit *box : {edit_old, edit_new, edit_confirm})
        box->installEventFilter(this);
    setTabOrder(edit_old, edit_new);
    setTabOrder(edit_new, edit_confirm);
    setTabOrder(edit_confirm, bitbtn_save);
    edit_old->setFocus();
}

void TForm_password::bitbtn_saveClick()
{
    data::OperatorInfo &op = data::CurrentOperator();
    if (edit_old->text() != op.OperatorPassword) {
        platform::warn(this, QStringLiteral("旧操作口令不正确,请重新输入!"));
        edit_old->setFocus();
        return;
    }
    if (edit_new->text() != edit_confirm->text()) {
        platform::warn(this, QStringLiteral("两次输入的操作口令不一致,请重新输入!"));
        edit_new->setFocus();
        return;
    }
    if (edit_new->text().trimmed().isEmpty()) {
        platform::warn(this, QStringLiteral("没有输入新操作口令,请重新输入!"));
        edit_new->setFocus();
        return;
    }
    // Stored as typed, spaces included; only its hash reaches the table.
    const QString password = edit_new->text();
    const QString hash = data::hashPassword(password);
    data::Dataset &q = data::Dm1()->q_qxb;
    QString error;
    if (hash.isEmpty())
        error = QStringLiteral("the password could not be hashed");
    else if (!q.edit() || !q.setValue(QStringLiteral("操作口令"), hash) || !q.post())
        error = q.lastError();
    if (!error.isEmpty()) {
        // The stored password and the remembered one stay as they were.
        q.cancel();
        platform::ui().reportError(this, error);
        return;
    }
    platform::inform(this, QStringLiteral("已经成功的修改了操作口令,请牢记!"));
    op.OperatorPassword = password;
    accept();
}

void TForm_password::bitbtn_returnClick() { reject(); }

bool TForm_password::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == edit_old)
                edit_new->setFocus();
            else if (watched == edit_new)
                edit_confirm->setFocus();
            else if (watched == edit_confirm)
                bitbtn_save->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void runChangePassword(QWidget *owner)
{
    data::Dataset &q = data::Dm1()->q_qxb;
    if (!data::TDm1::load(q, {QStringLiteral("select * from 权限表 "), QStringLiteral("where 姓名=?"),
                              QStringLiteral("order by 姓名")},
                          {data::CurrentOperator().OperatorName})) {
        platform::ui().reportError(owner, q.lastError());
        return;
    }
    {
        TForm_password form(owner);
        platform::ui().showModal(&form);
    }
    q.close();
}

} // namespace operators
