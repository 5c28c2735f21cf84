#include "initialize.h"

#include "data/dm.h"
#include "data/seats.h"
#include "listwin/report_error.h"
#include "platform/services.h"

#include "ui_initialize.h"

namespace admin {

TForm_initialize::TForm_initialize(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TForm_initialize>())
{
    ui->setupUi(this);
    CheckBoxes = {ui->CheckBox1, ui->CheckBox2, ui->CheckBox3, ui->CheckBox4,
                  ui->CheckBox5, ui->CheckBox6, ui->CheckBox7, ui->CheckBox8};
    Button_all = ui->Button_all;
    Button_none = ui->Button_none;
    bitbtn_ok = ui->bitbtn_ok;
    bitbtn_cancel = ui->bitbtn_cancel;
    // What a box says must be the table its tick empties.
    Q_ASSERT(CheckBoxes.size() == tableNames().size());
    for (int i = 0; i < CheckBoxes.size(); ++i)
        Q_ASSERT(CheckBoxes.at(i)->text() == tableNames().at(i));

    connect(Button_all, &QPushButton::clicked, this, &TForm_initialize::Button_allClick);
    connect(Button_none, &QPushButton::clicked, this, &TForm_initialize::Button_noneClick);
    connect(bitbtn_ok, &QPushButton::clicked, this, &TForm_initialize::bitbtn_okClick);
    connect(bitbtn_cancel, &QPushButton::clicked, this, &TForm_initialize::bitbtn_cancelClick);
}

TForm_initialize::~TForm_initialize() = default;

const QStringList &TForm_initialize::tableNames()
{
    static const QStringList names{QStringLiteral("服务明细表"), QStringLiteral("服务项目"), QStringLiteral("公司员工"),
                                   QStringLiteral("合作单位"),   QStringLiteral("会员区域"), QStringLiteral("会员资料"),
                                   QStringLiteral("投诉明细表"), QStringLiteral("现金日记帐")};
    return names;
}

void TForm_initialize::Button_allClick()
{
    for (QCheckBox *box : CheckBoxes)
        box->setChecked(true);
}

void TForm_initialize::Button_noneClick()
{
    for (QCheckBox *box : CheckBoxes)
        box->setChecked(false);
}

void TForm_initialize::bitbtn_okClick()
{
    if (!platform::ask(this, QStringLiteral("要初始化选中的数据库吗? "))) {
        close();
        return;
    }
    // Emptying tables under another seat's hands would pull its rows away mid-work: only
    // while no other seat is connected, and none opens until it is done.
    data::ClubToItself alone(data::Dm1()->ADO_system.handle());
    if (!alone.ok()) {
        platform::warn(this, alone.refusal(QStringLiteral("数据初始化")));
        close();
        return;
    }
    data::Dataset &q = data::Dm1()->q_search;
    for (int i = 0; i < CheckBoxes.size(); ++i) {
        if (!CheckBoxes.at(i)->isChecked())
            continue;
        // Each statement stands alone: the tables emptied before a failure stay empty.
        // The table names come from this window's own list, never from typed text.
        q.close();
        q.setSql({QStringLiteral("delete from ") + tableNames().at(i) + QLatin1Char(' ')});
        if (!q.execSql()) {
            const data::DbError error = q.lastDbError();
            q.close();
            listwin::reportError(this, error);
            close();
            return;
        }
    }
    q.close();
    platform::warn(this, QStringLiteral("初始化完毕！"));
    close();
}

void TForm_initialize::bitbtn_cancelClick() { close(); }

void runInitialize(QWidget *owner)
{
    TForm_initialize form(owner);
    platform::ui().showModal(&form);
}

} // namespace admin
