/*
 * Edits the single 公司信息 row in q_gsxx through a RecordEditor. runCompanyInfo loads the row, shows
 * the window modally, drops any unsaved typing, hands the stored banner text on and closes the
 * dataset. Inside, the editor binds each box to its field of the same name and loads the values on
 * show. A save must pass the required-field rules; after a successful save the stored 核算时间 becomes
 * the accounting date.
 */
#include "gsxx_edit.h"

#include "data/dm.h"
#include "data/session.h"
#include "listwin/date_box.h"
#include "listwin/enter_order.h"
#include "listwin/field_binder.h"
#include "listwin/record_editor.h"
#include "listwin/report_error.h"
#include "platform/services.h"

#include "ui_gsxx_edit.h"


namespace admin {

namespace {

const QString kBanner = QStringLiteral("动态文字");
const QString kDate = QStringLiteral("核算时间");

data::Dataset &gsxx() { return data::Dm1()->q_gsxx; }

} // namespace

TForm_gsxx_edit::TForm_gsxx_edit(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , ui(std::make_unique<Ui::TForm_gsxx_edit>())
{
    ui->setupUi(this);
    // The date box and check boxes are kept under their older member names; the form names them
    // after their fields.
    DBDateEdit1 = ui->核算时间;
    DBCheckBox1 = ui->自动提醒;
    DBCheckBox2 = ui->自动进入网页;
    bitbtn_save = ui->bitbtn_save;
    bitbtn_return = ui->bitbtn_return;

    // Each box is named after the field of 公司信息 it shows. Enter moves along the order the
    // details are usually read out in; 动态文字 and the check boxes save.
    m_editor = new listwin::RecordEditor(this, gsxx());
    using listwin::EditorBox;
    m_editor->setBoxes({EditorBox::named(ui->公司名称, true),
                        EditorBox::named(ui->公司地址, true),
                        EditorBox::named(ui->联系电话),
                        EditorBox::named(ui->联系人, true),
                        EditorBox::named(ui->邮政编码),
                        EditorBox::named(ui->开户银行, true),
                        EditorBox::named(ui->银行帐号),
                        EditorBox::named(ui->系统标题, true),
                        EditorBox::named(ui->动态文字, true)});
    m_editor->addBoxes({EditorBox::named(ui->网页名称),
                        EditorBox::named(DBDateEdit1),
                        EditorBox::named(DBCheckBox1),
                        EditorBox::named(DBCheckBox2)});
    listwin::EnterOrder &enter = m_editor->enter();
    // 网页名称 is not in the first list, so it is linked so that Enter leads on to 动态文字.
    enter.link(ui->网页名称, ui->动态文字);
    for (QWidget *saving : std::initializer_list<QWidget *>{ui->动态文字, DBCheckBox1, DBCheckBox2})
        enter.press(saving, bitbtn_save);
    listwin::SaveRules rules;
    // A save is refused while 公司名称 or 系统标题 is empty.
    rules.required = {QStringLiteral("公司名称"), QStringLiteral("系统标题")};
    rules.stamp = false;
    m_editor->setSaveRules(rules);
    m_editor->ignoreEscape();
    m_editor->whenShown([this] { FormShow(); });

    connect(bitbtn_save, &QPushButton::clicked, this, &TForm_gsxx_edit::bitbtn_saveClick);
    connect(bitbtn_return, &QPushButton::clicked, this, &TForm_gsxx_edit::bitbtn_returnClick);
}

TForm_gsxx_edit::~TForm_gsxx_edit() = default;

QLineEdit *TForm_gsxx_edit::box(const QString &field) const
{
    return qobject_cast<QLineEdit *>(m_editor->binder().boxOf(field));
}

void TForm_gsxx_edit::FormShow()
{
    // The values are loaded on each show, so the boxes show the row as it is stored now.
    m_editor->binder().load();
    ui->公司名称->setFocus();
}

void TForm_gsxx_edit::bitbtn_saveClick()
{
    if (m_editor->save() != listwin::SaveResult::Saved)
        return;   // refused or failed, with its message; what was typed stays
    platform::warn(this, QStringLiteral("已经保存！"));
    // The date is read from the dataset after the save, so it is the stored value, not just what
    // was typed.
    data::setAccountingDate(gsxx().asDate(kDate));
}

void TForm_gsxx_edit::bitbtn_returnClick() { close(); }

void runCompanyInfo(QWidget *owner, const std::function<void(const QString &)> &setBanner)
{
    data::Dataset &q = gsxx();
    // If the load fails, the error is reported and no window opens.
    if (!data::TDm1::load(q, {QStringLiteral("select * from 公司信息")})) {
        listwin::reportError(owner, q);
        return;
    }
    {
        // The window sits in its own block, so it and its editor are destroyed before q is
        // cancelled and closed.
        TForm_gsxx_edit form(owner);
        platform::ui().showModal(&form);
    }
    // A refused save leaves typed text pending; the banner shows what is stored.
    if (q.isEditing())
        q.cancel();
    if (setBanner)
        setBanner(q.asString(kBanner));
    // q_gsxx is left closed until the next command loads it again.
    q.close();
}

} // namespace admin
