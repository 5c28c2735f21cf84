#include "xjrjz_edit.h"

#include "amount.h"

#include "data/dataset.h"
#include "data/session.h"
#include "listwin/field_binder.h"
#include "platform/input_method.h"
#include "platform/services.h"
#include "refdata/bz.h"

#include "ui_xjrjz_edit.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

qint64 previousBalanceOfRun = 0;

const QString kIncome = QStringLiteral("收入");
const QString kExpense = QStringLiteral("支出");

} // namespace

qint64 TForm_xjrjz_edit::previousBalance() { return previousBalanceOfRun; }
void TForm_xjrjz_edit::setPreviousBalance(qint64 tenThousandths) { previousBalanceOfRun = tenThousandths; }

TForm_xjrjz_edit::TForm_xjrjz_edit(data::Dataset &list, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , ui(std::make_unique<Ui::TForm_xjrjz_edit>())
    , m_list(list)
    , m_binder(new listwin::FieldBinder(&list, this))
{
    ui->setupUi(this);
    DBDateEdit1 = ui->DBDateEdit1;
    DBEdit_pzh = ui->DBEdit_pzh;
    DBComboBox_zy = ui->DBComboBox_zy;
    DBEdit_mx = ui->DBEdit_mx;
    DBEdit_jbr = ui->DBEdit_jbr;
    DBEdit_jf = ui->DBEdit_jf;
    DBEdit_df = ui->DBEdit_df;
    DBEdit_ye = ui->DBEdit_ye;
    DBEdit_bz = ui->DBEdit_bz;
    bitbtn_add = ui->bitbtn_add;
    bitbtn_save = ui->bitbtn_save;
    bitbtn_cancel = ui->bitbtn_cancel;
    bitbtn_return = ui->bitbtn_return;
    DBComboBox_zy->setCurrentIndex(-1);
    DBDateEdit1->setCalendarPopup(true);

    m_binder->bind(DBDateEdit1, QStringLiteral("日期"));
    m_binder->bind(DBEdit_pzh, QStringLiteral("凭证号"));
    m_binder->bind(DBComboBox_zy, QStringLiteral("摘要"));
    m_binder->bind(DBEdit_mx, QStringLiteral("明细"));
    m_binder->bind(DBEdit_jbr, QStringLiteral("经办人"));
    m_binder->bind(DBEdit_jf, QStringLiteral("借方"));
    m_binder->bind(DBEdit_df, QStringLiteral("贷方"));
    m_binder->bind(DBEdit_ye, QStringLiteral("余额"));
    m_binder->bind(DBEdit_bz, QStringLiteral("备注"));
    // The boxes take input whenever the dialog is open; "存盘" puts the row into edit.
    m_binder->setReadOnly(false);
    DBEdit_ye->setReadOnly(true);

    for (QWidget *box : {static_cast<QWidget *>(DBDateEdit1), static_cast<QWidget *>(DBEdit_pzh),
                         static_cast<QWidget *>(DBComboBox_zy), static_cast<QWidget *>(DBComboBox_zy->lineEdit()),
                         static_cast<QWidget *>(DBEdit_mx), static_cast<QWidget *>(DBEdit_jbr),
                         static_cast<QWidget *>(DBEdit_jf), static_cast<QWidget *>(DBEdit_df),
                         static_cast<QWidget *>(DBEdit_bz)})
        box->installEventFilter(this);

    connect(bitbtn_add, &QPushButton::clicked, this, &TForm_xjrjz_edit::bitbtn_addClick);
    connect(bitbtn_save, &QPushButton::clicked, this, &TForm_xjrjz_edit::bitbtn_saveClick);
    connect(bitbtn_cancel, &QPushButton::clicked, this, &TForm_xjrjz_edit::bitbtn_cancelClick);
    connect(bitbtn_return, &QPushButton::clicked, this, &TForm_xjrjz_edit::bitbtn_returnClick);
}

TForm_xjrjz_edit::~TForm_xjrjz_edit() = default;

void TForm_xjrjz_edit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormActivate();
}

void TForm_xjrjz_edit::FormActivate()
{
    const QString ime = data::CurrentOperator().OperatorIme;
    for (QWidget *box : {static_cast<QWidget *>(DBComboBox_zy), static_cast<QWidget *>(DBEdit_mx),
                         static_cast<QWidget *>(DBEdit_jbr), static_cast<QWidget *>(DBEdit_bz)})
        platform::setInputMethod(box, ime);
    m_month = cashbook::SettlementMonth::current();
    m_binder->load();
}

QWidget *TForm_xjrjz_edit::amountBoxForSummary() const
{
    const QString summary = DBComboBox_zy->currentText().trimmed();
    if (summary == kIncome)
        return DBEdit_jf;
    if (summary == kExpense)
        return DBEdit_df;
    return DBComboBox_zy;
}

bool TForm_xjrjz_edit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && (watched == DBEdit_jf || watched == DBEdit_df)) {
        // The amount follows the summary: income is typed as 借方, expense as 贷方.
        QWidget *target = amountBoxForSummary();
        if (target != watched)
            target->setFocus(Qt::OtherFocusReason);
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            QWidget *box = watched == DBComboBox_zy->lineEdit() ? DBComboBox_zy : qobject_cast<QWidget *>(watched);
            enterPressed(box);
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == DBEdit_bz) {
        DBEdit_bzDblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TForm_xjrjz_edit::enterPressed(QWidget *box)
{
    if (box == DBDateEdit1)
        DBEdit_pzh->setFocus();
    else if (box == DBEdit_pzh)
        DBComboBox_zy->setFocus();
    else if (box == DBComboBox_zy)
        DBEdit_mx->setFocus();
    else if (box == DBEdit_mx)
        DBEdit_jbr->setFocus();
    else if (box == DBEdit_jbr)
        amountBoxForSummary()->setFocus();
    else if (box == DBEdit_jf || box == DBEdit_df)
        DBEdit_bz->setFocus();
    else if (box == DBEdit_bz)
        bitbtn_save->click();
}

void TForm_xjrjz_edit::setAddAndReturn(bool enabled)
{
    bitbtn_add->setEnabled(enabled);
    bitbtn_return->setEnabled(enabled);
}

void TForm_xjrjz_edit::bitbtn_addClick()
{
    m_list.cancel();
    if (m_list.isEmpty()) {
        previousBalanceOfRun = 0;
    } else {
        m_list.last();
        previousBalanceOfRun = m_list.asCurrency(QStringLiteral("余额"));
    }
    if (!m_list.append()) {
        platform::ui().reportError(this, m_list.lastError());
        return;
    }
    m_list.setValue(QStringLiteral("日期"), platform::ui().today());
    setAddAndReturn(false);
    DBDateEdit1->setFocus();
}

void TForm_xjrjz_edit::bitbtn_saveClick()
{
    // Amounts are checked as typed, before anything is taken into the row: an amount that
    // cannot be stored exactly is refused, never rounded.
    qint64 debit = 0, credit = 0;
    for (auto [box, label, value] : {std::tuple{DBEdit_jf, "借方(增加)", &debit}, std::tuple{DBEdit_df, "贷方(减少)", &credit}}) {
        const cashbook::Amount a = cashbook::parseAmountOrZero(box->text());
        if (!a.ok()) {
            platform::warn(this, cashbook::amountMessage(QString::fromUtf8(label), a.error));
            box->setFocus();
            return;
        }
        *value = a.value;
    }
    if (!m_list.isEditing() && !m_list.edit())
        return;     // no row to save
    if (!m_binder->store()) {
        platform::warn(this, QStringLiteral("日期输入错误,请重新输入!"));
        DBDateEdit1->setFocus();
        return;
    }
    if (!m_month.contains(m_list.asDate(QStringLiteral("日期")))) {
        platform::warn(this, QStringLiteral("不能编辑结算时间以外的数据!"));
        m_list.cancel();
        setAddAndReturn(true);
        return;
    }
    if (m_list.asString(QStringLiteral("摘要")).trimmed().isEmpty()) {
        platform::warn(this, QStringLiteral("摘要不能为空,请重新输入!"));
        DBComboBox_zy->setFocus();
        return;
    }
    if (debit != 0 && credit != 0) {
        platform::warn(this, QStringLiteral("借方和贷方不能同时有金额,请重新输入!"));
        DBEdit_jf->setFocus();
        return;
    }
    if (debit == 0 && credit == 0) {
        platform::warn(this, QStringLiteral("借方和贷方不能同时为零,请重新输入!"));
        DBEdit_jf->setFocus();
        return;
    }
    m_list.setValue(QStringLiteral("余额"), previousBalanceOfRun + debit - credit);
    m_list.setValue(QStringLiteral("操作员"), data::CurrentOperator().OperatorName);
    m_list.setValue(QStringLiteral("操作日期"), platform::ui().now());
    if (!m_list.post()) {
        // The entry stays as typed, so nothing is lost; the operator may save again or cancel.
        platform::ui().reportError(this, m_list.lastError());
        return;
    }
    setAddAndReturn(true);
}

void TForm_xjrjz_edit::bitbtn_cancelClick()
{
    m_list.cancel();
    m_binder->load();
    setAddAndReturn(true);
}

void TForm_xjrjz_edit::bitbtn_returnClick()
{
    m_list.cancel();
    accept();
}

void TForm_xjrjz_edit::reject()
{
    if (bitbtn_return->isEnabled())
        bitbtn_returnClick();
}

void TForm_xjrjz_edit::DBEdit_bzDblClick()
{
    // What was typed so far goes into the row first, so the memo window works on it.
    if (!m_list.isEditing() && !m_list.edit())
        return;
    m_binder->store();
    refdata::openMemo(this, m_list, QStringLiteral("备注"));
}
