#include "xjrjz_edit.h"

#include "amount.h"

#include "data/dataset.h"
#include "data/sql_values.h"
#include "listwin/date_box.h"
#include "listwin/enter_order.h"
#include "listwin/field_binder.h"
#include "listwin/record_editor.h"
#include "platform/services.h"
#include "refdata/bz.h"

#include "ui_xjrjz_edit.h"
#include "listwin/report_error.h"

#include <QEvent>

namespace cashbook {

namespace {

qint64 previousBalanceOfRun = 0;

const QString kIncome = QStringLiteral("收入");
const QString kExpense = QStringLiteral("支出");
const QString kDate = QStringLiteral("日期");
const QString kSummary = QStringLiteral("摘要");
const QString kBalance = QStringLiteral("余额");
const QString kDebit = QStringLiteral("借方");
const QString kCredit = QStringLiteral("贷方");

} // namespace

qint64 TForm_xjrjz_edit::previousBalance() { return previousBalanceOfRun; }

TForm_xjrjz_edit::TForm_xjrjz_edit(data::Dataset &list, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , ui(std::make_unique<Ui::TForm_xjrjz_edit>())
    , m_list(list)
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
    DBComboBox_zy->setInsertPolicy(QComboBox::NoInsert);

    m_editor = new listwin::RecordEditor(this, list);
    m_editor->setBoxes({{DBDateEdit1, kDate},
                        {DBEdit_pzh, QStringLiteral("凭证号")},
                        {DBComboBox_zy, kSummary, true},
                        {DBEdit_mx, QStringLiteral("明细"), true},
                        {DBEdit_jbr, QStringLiteral("经办人"), true}});
    // The save reads the amounts through parseAmount (full-width digits as an input method
    // types them, no rounding) and takes them into the row after the month and the summary
    // are checked.
    m_editor->addBoxes({listwin::EditorBox::storedByWindow(DBEdit_jf, kDebit),
                        listwin::EditorBox::storedByWindow(DBEdit_df, kCredit),
                        listwin::EditorBox::shown(DBEdit_ye, kBalance),
                        {DBEdit_bz, QStringLiteral("备注"), true}});
    // From 经办人 on, the summary decides: the amount box that matches it, then 备注, whose
    // Enter saves.
    listwin::EnterOrder &enter = m_editor->enter();
    enter.run(DBEdit_jbr, [this] { amountBoxForSummary()->setFocus(Qt::OtherFocusReason); });
    enter.link(DBEdit_jf, DBEdit_bz);
    enter.link(DBEdit_df, DBEdit_bz);
    enter.press(DBEdit_bz, bitbtn_save);
    m_editor->setMemoOpener(refdata::openMemo);
    m_editor->ignoreEscape();
    m_editor->whenShown([this] { FormActivate(); });
    listwin::SaveRules rules;
    rules.check = [this] { return checkEntry(); };
    m_editor->setSaveRules(rules);
    // Saving over an empty month adds the entry typed: the month's first, dated today where
    // no date was typed.
    m_editor->setNewRow([this] {
        previousBalanceOfRun = 0;
        return m_list.setValue(kDate, platform::ui().today());
    });

    // Entering an amount box that does not match the summary goes where the summary says.
    DBEdit_jf->installEventFilter(this);
    DBEdit_df->installEventFilter(this);

    connect(bitbtn_add, &QPushButton::clicked, this, &TForm_xjrjz_edit::bitbtn_addClick);
    connect(bitbtn_save, &QPushButton::clicked, this, &TForm_xjrjz_edit::bitbtn_saveClick);
    connect(bitbtn_cancel, &QPushButton::clicked, this, &TForm_xjrjz_edit::bitbtn_cancelClick);
    connect(bitbtn_return, &QPushButton::clicked, this, &TForm_xjrjz_edit::bitbtn_returnClick);
}

TForm_xjrjz_edit::~TForm_xjrjz_edit() = default;

void TForm_xjrjz_edit::FormActivate()
{
    m_month = cashbook::SettlementMonth::current();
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
        QWidget *target = amountBoxForSummary();
        if (target != watched)
            target->setFocus(Qt::OtherFocusReason);
    }
    return QDialog::eventFilter(watched, event);
}

void TForm_xjrjz_edit::setAddAndReturn(bool enabled)
{
    bitbtn_add->setEnabled(enabled);
    bitbtn_return->setEnabled(enabled);
}

void TForm_xjrjz_edit::bitbtn_addClick()
{
    m_editor->cancel();
    if (m_list.isEmpty()) {
        previousBalanceOfRun = 0;
    } else {
        m_list.last();
        previousBalanceOfRun = m_list.asCurrency(kBalance).tenThousandths();
    }
    if (!m_list.append()) {
        listwin::reportError(this, m_list);
        return;
    }
    if (!m_list.setValue(kDate, platform::ui().today()))
        listwin::reportError(this, m_list);   // the date box stays empty for the clerk to fill
    setAddAndReturn(false);
    DBDateEdit1->setFocus(Qt::OtherFocusReason);
}

void TForm_xjrjz_edit::bitbtn_saveClick()
{
    m_outsideMonth = false;
    const listwin::SaveResult result = m_editor->save();
    if (result == listwin::SaveResult::Refused && !m_outsideMonth)
        return;     // the row stays as typed for correcting
    if (m_outsideMonth)
        m_editor->cancel();     // a new row is dropped: earlier months are read-only
    setAddAndReturn(true);
}

bool TForm_xjrjz_edit::checkEntry()
{
    if (!m_month.contains(m_list.asDate(kDate))) {
        platform::warn(this, QStringLiteral("不能编辑结算时间以外的数据!"));
        m_outsideMonth = true;
        return false;
    }
    if (m_list.asString(kSummary).trimmed().isEmpty()) {
        platform::warn(this, QStringLiteral("摘要不能为空,请重新输入!"));
        DBComboBox_zy->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // An amount that cannot be kept exactly is refused, never rounded, and so is one the
    // field cannot hold.
    for (auto [box, label, value] :
         {std::tuple{DBEdit_jf, "借方(增加)", &m_debit}, std::tuple{DBEdit_df, "贷方(减少)", &m_credit}}) {
        const cashbook::Amount a = cashbook::parseAmountOrZero(box->text());
        if (!a.ok()) {
            platform::warn(this, cashbook::amountMessage(QString::fromUtf8(label), a.error));
            box->setFocus(Qt::OtherFocusReason);
            return false;
        }
        *value = a.value;
    }
    if (m_debit != 0 && m_credit != 0) {
        platform::warn(this, QStringLiteral("借方和贷方不能同时有金额,请重新输入!"));
        DBEdit_jf->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (m_debit == 0 && m_credit == 0) {
        platform::warn(this, QStringLiteral("借方和贷方不能同时为零,请重新输入!"));
        DBEdit_jf->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The amounts as read, an empty box as no amount (NULL, as a new row has it); the
    // balance provisional: the month is rebalanced from zero when the dialog closes.
    const auto money = [](qint64 v) { return QVariant::fromValue(data::Money::fromTenThousandths(v)); };
    const auto amount = [&money](QLineEdit *box, qint64 v) { return box->text().trimmed().isEmpty() ? QVariant() : money(v); };
    if (!m_list.setValue(kDebit, amount(DBEdit_jf, m_debit)) || !m_list.setValue(kCredit, amount(DBEdit_df, m_credit))
        || !m_list.setValue(kBalance, money(previousBalanceOfRun + m_debit - m_credit))) {
        listwin::reportError(this, m_list);
        return false;
    }
    return true;
}

void TForm_xjrjz_edit::bitbtn_cancelClick()
{
    m_editor->cancel();
    setAddAndReturn(true);
}

void TForm_xjrjz_edit::bitbtn_returnClick()
{
    m_editor->cancel();
    accept();
}

void TForm_xjrjz_edit::reject()
{
    if (bitbtn_return->isEnabled())
        bitbtn_returnClick();
}

} // namespace cashbook
