/*
 * Builds the shared dialog from its designer form, exposes its widgets through public pointers,
 * and sets the caption and the action button's text and object name from the caller.
 */
#include "database_file_dialog.h"

#include "ui_database_file_dialog.h"

namespace admin {

DatabaseFileDialog::DatabaseFileDialog(const QString &caption, const QString &action, const QString &actionName,
                                       QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::DatabaseFileDialog>())
{
    ui->setupUi(this);
    Label1 = ui->Label1;
    Edit1 = ui->Edit1;
    SpeedButton1 = ui->SpeedButton1;
    bitbtn_return = ui->bitbtn_return;
    m_action = ui->bitbtn_action;

    setWindowTitle(caption);
    m_action->setText(action);
    m_action->setObjectName(actionName);

    // Only 返回 is connected here; the browse and action buttons are left to the subclass.
    connect(bitbtn_return, &QPushButton::clicked, this, &DatabaseFileDialog::bitbtn_returnClick);
}

DatabaseFileDialog::~DatabaseFileDialog() = default;

void DatabaseFileDialog::bitbtn_returnClick() { close(); }

} // namespace admin
