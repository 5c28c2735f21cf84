/*
 * Builds the cash journal's search dialog: the criteria boxes are laid out with their labels,
 * Enter walks them in order to the find button, and the operator's input method is set on the
 * free-text boxes. On 查找, criteria() copies every box as text, buildCashSearch turns that into a
 * condition or a refusal, and only an accepted condition reaches SearchDialog::search. A refusal
 * names which box the clerk is sent back to.
 */
#include "xjrjz_cx.h"

#include "data/session.h"
#include "listwin/date_box.h"
#include "listwin/enter_order.h"
#include "listwin/entry_grid.h"
#include "listwin/upper_case.h"
#include "platform/input_method.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace cashbook {

namespace {

// Used for 凭证号, 明细, 经办人 and 备注: a named line edit passed through listwin::upperCase.
QLineEdit *upperCaseBox(QWidget *parent, const QString &name)
{
    auto *box = listwin::namedBox<QLineEdit>(parent, name);
    listwin::upperCase(box);
    return box;
}

// The four amount bounds are only right-aligned here. criteria() passes their text on unparsed, so
// checking them is left to buildCashSearch.
QLineEdit *amountBox(QWidget *parent, const QString &name)
{
    auto *box = listwin::namedBox<QLineEdit>(parent, name);
    box->setAlignment(Qt::AlignRight);
    return box;
}

} // namespace

// The base class is constructed first, so the buttons it returns from seekButton() and
// closeButton() already exist when these members take them.
TForm_xjrjz_cx::TForm_xjrjz_cx(data::Dataset &list, QWidget *owner)
    : SearchDialog(list, owner, QStringLiteral("bitbtn_find"), QStringLiteral("bitbtn_return"))
    , bitbtn_find(seekButton())
    , bitbtn_return(closeButton())
{
    setObjectName(QStringLiteral("Form_xjrjz_cx"));

    Edit_pzh = upperCaseBox(this, QStringLiteral("Edit_pzh"));
    ComboBox_zy = listwin::namedBox<QComboBox>(this, QStringLiteral("ComboBox_zy"));
    ComboBox_zy->setEditable(true);
    ComboBox_zy->addItems({QStringLiteral("收入"), QStringLiteral("支出")});
    // Index -1 starts the summary empty, so a fresh dialog does not filter on 收入 or 支出. Other text
    // can still be typed, and NoInsert keeps that text out of the list.
    ComboBox_zy->setCurrentIndex(-1);
    ComboBox_zy->setInsertPolicy(QComboBox::NoInsert);
    Edit_mx = upperCaseBox(this, QStringLiteral("Edit_mx"));
    Edit_jbr = upperCaseBox(this, QStringLiteral("Edit_jbr"));
    DateEdit_from = listwin::namedBox<listwin::DateBox>(this, QStringLiteral("DateEdit_from"));
    DateEdit_to = listwin::namedBox<listwin::DateBox>(this, QStringLiteral("DateEdit_to"));
    Edit_jf_from = amountBox(this, QStringLiteral("Edit_jf_from"));
    Edit_jf_to = amountBox(this, QStringLiteral("Edit_jf_to"));
    Edit_df_from = amountBox(this, QStringLiteral("Edit_df_from"));
    Edit_df_to = amountBox(this, QStringLiteral("Edit_df_to"));
    Edit_bz = upperCaseBox(this, QStringLiteral("Edit_bz"));
    layOut({{QStringLiteral("凭证号："), Edit_pzh},
            {QStringLiteral("摘要："), ComboBox_zy},
            {QStringLiteral("明细："), Edit_mx},
            {QStringLiteral("经办人："), Edit_jbr},
            {QStringLiteral("日期  从："), DateEdit_from, QStringLiteral("到"), DateEdit_to},
            {QStringLiteral("借方金额  大于："), Edit_jf_from, QStringLiteral("小于"), Edit_jf_to},
            {QStringLiteral("贷方金额  大于："), Edit_df_from, QStringLiteral("小于"), Edit_df_to},
            {QStringLiteral("备注："), Edit_bz}});

    // Enter walks the criteria; in 备注 it searches.
    auto *enter = new listwin::EnterOrder(this);
    enter->chain({Edit_pzh, ComboBox_zy, Edit_mx, Edit_jbr, DateEdit_from, DateEdit_to, Edit_jf_from, Edit_jf_to,
                  Edit_df_from, Edit_df_to, Edit_bz},
                 bitbtn_find);

    // The operator's input method is read once and set only on the three free-text boxes; the
    // voucher, date and amount boxes are left as they are.
    const QString ime = data::CurrentOperator().OperatorIme;
    for (QWidget *w : {static_cast<QWidget *>(Edit_mx), static_cast<QWidget *>(Edit_jbr), static_cast<QWidget *>(Edit_bz)})
        platform::setInputMethod(w, ime);

    connect(bitbtn_find, &QPushButton::clicked, this, &TForm_xjrjz_cx::bitbtn_findClick);
}

TForm_xjrjz_cx::~TForm_xjrjz_cx() = default;

cashbook::CashSearchCriteria TForm_xjrjz_cx::criteria() const
{
    cashbook::CashSearchCriteria c;
    c.voucher = Edit_pzh->text();
    c.summary = ComboBox_zy->currentText();
    c.detail = Edit_mx->text();
    c.handler = Edit_jbr->text();
    c.remark = Edit_bz->text();
    c.dateFrom = dateText(DateEdit_from);
    c.dateTo = dateText(DateEdit_to);
    c.debitFrom = Edit_jf_from->text();
    c.debitTo = Edit_jf_to->text();
    c.creditFrom = Edit_df_from->text();
    c.creditTo = Edit_df_to->text();
    return c;
}

void TForm_xjrjz_cx::bitbtn_findClick()
{
    const cashbook::CashSearch search = cashbook::buildCashSearch(criteria());
    // A refused search returns here and leaves the dialog open. Each focus value names the lower
    // bound of its range; None passes a null box to refuse.
    if (!search.ok()) {
        QWidget *box = nullptr;
        switch (search.focus) {
        case cashbook::SearchFocus::DateFrom: box = DateEdit_from; break;
        case cashbook::SearchFocus::DebitFrom: box = Edit_jf_from; break;
        case cashbook::SearchFocus::CreditFrom: box = Edit_df_from; break;
        case cashbook::SearchFocus::None: break;
        }
        refuse(search.refusal, box);
        return;
    }
    // The condition supplies both the statement, through searchSql, and the values that go with
    // it.
    SearchDialog::search(cashbook::searchSql(search.condition), search.condition.values());
}

} // namespace cashbook
