#include "password.h"
#include "ui_password.h"
#include "upper_case_edit.h"

#include "data/dm.h"
#include "data/password_hash.h"
#include "data/session.h"
#include "listwin/enter_order.h"
#include "listwin/record_editor.h"
#include "listwin/report_error.h"
#include "platform/services.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace operators {

namespace {

constexpr int kPasswordLength = 10;

} // namespace

TForm_password::TForm_password(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , ui(std::make_unique<Ui::TForm_password>())
{
    // The form turns autoDefault and default off on both buttons: Enter belongs to the boxes'
    // own order, never to a default button.
    ui->setupUi(this);
    label_name = ui->label_name;
    edit_old = ui->edit_old;
    edit_new = ui->edit_new;
    edit_confirm = ui->edit_confirm;
    bitbtn_save = ui->bitbtn_save;
    bitbtn_return = ui->bitbtn_return;
    label_name->setText(data::CurrentOperator().OperatorName);
    for (QLineEdit *box : {edit_old, edit_new, edit_confirm})
        makeUpperCasePasswordBox(box, kPasswordLength);

    // The three boxes are read here, never bound: only a hash of the new password is stored.
    auto *editor = new listwin::RecordEditor(this);
    editor->setBoxes({{edit_old}, {edit_new}, {edit_confirm}});
    editor->enter().press(edit_confirm, bitbtn_save);
    // No title-bar buttons: the window is left through "返回".
    editor->ignoreEscape();

    connect(bitbtn_save, &QPushButton::clicked, this, &TForm_password::bitbtn_saveClick);
    connect(bitbtn_return, &QPushButton::clicked, this, &TForm_password::bitbtn_returnClick);
    edit_old->setFocus();
}

TForm_password::~TForm_password() = default;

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
    data::DbError error;
    if (hash.isEmpty())
        error = data::DbError::own(data::DbError::Kind::Other, QStringLiteral("口令无法加密保存"));
    else if (!q.edit() || !q.setValue(QStringLiteral("操作口令"), hash) || !q.post())
        error = q.lastDbError();
    if (error.isError()) {
        // The stored password and the remembered one stay as they were.
        q.cancel();
        listwin::reportError(this, error);
        return;
    }
    platform::inform(this, QStringLiteral("已经成功的修改了操作口令,请牢记!"));
    op.OperatorPassword = password;
    accept();
}

void TForm_password::bitbtn_returnClick() { reject(); }

void runChangePassword(QWidget *owner)
{
    data::Dataset &q = data::Dm1()->q_qxb;
    if (!data::TDm1::load(q, {QStringLiteral("select * from 权限表 "), QStringLiteral("where 姓名=?"),
                              QStringLiteral("order by 姓名")},
                          {data::CurrentOperator().OperatorName})) {
        listwin::reportError(owner, q);
        return;
    }
    {
        TForm_password form(owner);
        platform::ui().showModal(&form);
    }
    q.close();
}

} // namespace operators
