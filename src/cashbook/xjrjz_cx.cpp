#include "xjrjz_cx.h"

#include "data/dataset.h"
#include "data/session.h"
#include "listwin/date_box.h"
#include "listwin/enter_order.h"
#include "listwin/upper_case.h"
#include "platform/input_method.h"
#include "platform/services.h"
#include "listwin/report_error.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace cashbook {

namespace {

const QString kDayFormat = QStringLiteral("yyyy-MM-dd");

QLineEdit *upperCaseBox(const QString &name)
{
    auto *box = new QLineEdit;
    box->setObjectName(name);
    listwin::upperCase(box);
    return box;
}

QLineEdit *amountBox(const QString &name)
{
    auto *box = new QLineEdit;
    box->setObjectName(name);
    box->setAlignment(Qt::AlignRight);
    return box;
}

listwin::DateBox *dateBox(const QString &name)
{
    auto *box = new listwin::DateBox;
    box->setObjectName(name);
    return box;
}

// What a date box holds for the search: nothing, a date, or text that is no date (which the
// search refuses as a wrong date).
QString dateText(const listwin::DateBox *box)
{
    if (box->isBlank())
        return {};
    return box->date().isValid() ? box->date().toString(kDayFormat) : box->text();
}

} // namespace

TForm_xjrjz_cx::TForm_xjrjz_cx(data::Dataset &list, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_list(list)
{
    setObjectName(QStringLiteral("Form_xjrjz_cx"));
    setWindowTitle(QStringLiteral("查询"));

    Edit_pzh = upperCaseBox(QStringLiteral("Edit_pzh"));
    ComboBox_zy = new QComboBox;
    ComboBox_zy->setObjectName(QStringLiteral("ComboBox_zy"));
    ComboBox_zy->setEditable(true);
    ComboBox_zy->addItems({QStringLiteral("收入"), QStringLiteral("支出")});
    ComboBox_zy->setCurrentIndex(-1);
    ComboBox_zy->setInsertPolicy(QComboBox::NoInsert);
    Edit_mx = upperCaseBox(QStringLiteral("Edit_mx"));
    Edit_jbr = upperCaseBox(QStringLiteral("Edit_jbr"));
    DateEdit_from = dateBox(QStringLiteral("DateEdit_from"));
    DateEdit_to = dateBox(QStringLiteral("DateEdit_to"));
    Edit_jf_from = amountBox(QStringLiteral("Edit_jf_from"));
    Edit_jf_to = amountBox(QStringLiteral("Edit_jf_to"));
    Edit_df_from = amountBox(QStringLiteral("Edit_df_from"));
    Edit_df_to = amountBox(QStringLiteral("Edit_df_to"));
    Edit_bz = upperCaseBox(QStringLiteral("Edit_bz"));
    bitbtn_find = new QPushButton(QStringLiteral("查找 (&F)"));
    bitbtn_find->setObjectName(QStringLiteral("bitbtn_find"));
    bitbtn_return = new QPushButton(QStringLiteral("返回 (&R)"));
    bitbtn_return->setObjectName(QStringLiteral("bitbtn_return"));
    for (QPushButton *b : {bitbtn_find, bitbtn_return})
        b->setAutoDefault(false);

    // The criteria as the dialog lays them out: a label, a box, and for ranges a second
    // label and box on the same line.
    struct Line {
        const char *label;
        QWidget *box;
        const char *toLabel = nullptr;
        QWidget *toBox = nullptr;
    };
    const Line lines[] = {
        {"凭证号：", Edit_pzh},
        {"摘要：", ComboBox_zy},
        {"明细：", Edit_mx},
        {"经办人：", Edit_jbr},
        {"日期  从：", DateEdit_from, "到", DateEdit_to},
        {"借方金额  大于：", Edit_jf_from, "小于", Edit_jf_to},
        {"贷方金额  大于：", Edit_df_from, "小于", Edit_df_to},
        {"备注：", Edit_bz},
    };
    auto *grid = new QGridLayout;
    int row = 0;
    for (const Line &l : lines) {
        const QString label = QString::fromUtf8(l.label);
        auto *caption = new QLabel(label);
        caption->setBuddy(l.box);
        l.box->setAccessibleName(label);
        grid->addWidget(caption, row, 0, Qt::AlignRight);
        if (l.toBox) {
            grid->addWidget(l.box, row, 1);
            const QString toLabel = QString::fromUtf8(l.toLabel);
            auto *toCaption = new QLabel(toLabel);
            toCaption->setBuddy(l.toBox);
            // Both ends carry the criterion, so a reader hears which range a bound belongs to.
            l.toBox->setAccessibleName(label.chopped(1).trimmed() + QLatin1Char(' ') + toLabel);
            grid->addWidget(toCaption, row, 2, Qt::AlignCenter);
            grid->addWidget(l.toBox, row, 3);
        } else {
            grid->addWidget(l.box, row, 1, 1, 3);
        }
        ++row;
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bitbtn_find);
    buttons->addWidget(bitbtn_return);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Enter walks the criteria; in 备注 it searches.
    auto *enter = new listwin::EnterOrder(this);
    enter->chain({Edit_pzh, ComboBox_zy, Edit_mx, Edit_jbr, DateEdit_from, DateEdit_to, Edit_jf_from, Edit_jf_to,
                  Edit_df_from, Edit_df_to, Edit_bz},
                 bitbtn_find);

    const QString ime = data::CurrentOperator().OperatorIme;
    for (QWidget *w : {static_cast<QWidget *>(Edit_mx), static_cast<QWidget *>(Edit_jbr), static_cast<QWidget *>(Edit_bz)})
        platform::setInputMethod(w, ime);

    connect(bitbtn_find, &QPushButton::clicked, this, &TForm_xjrjz_cx::bitbtn_findClick);
    connect(bitbtn_return, &QPushButton::clicked, this, &TForm_xjrjz_cx::bitbtn_returnClick);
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
    if (!search.ok()) {
        platform::warn(this, search.refusal);
        switch (search.focus) {
        case cashbook::SearchFocus::DateFrom: DateEdit_from->setFocus(); break;
        case cashbook::SearchFocus::DebitFrom: Edit_jf_from->setFocus(); break;
        case cashbook::SearchFocus::CreditFrom: Edit_df_from->setFocus(); break;
        case cashbook::SearchFocus::None: break;
        }
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_list.setSql(cashbook::searchSql(search.condition), search.condition.values());
    const bool opened = m_list.open();
    QApplication::restoreOverrideCursor();
    if (!opened) {
        listwin::reportError(this, m_list);
        return;
    }
    if (!m_list.isEmpty()) {
        accept();
        return;
    }
    if (!platform::ask(this, QStringLiteral("没有找到合适的记录,是否重新查找!!")))
        reject();
}

void TForm_xjrjz_cx::bitbtn_returnClick() { reject(); }

} // namespace cashbook
