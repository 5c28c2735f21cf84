#include "xjrjz_cx.h"

#include "data/dataset.h"
#include "data/session.h"
#include "listwin/field_binder.h"
#include "platform/input_method.h"
#include "platform/services.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kDayFormat = QStringLiteral("yyyy-MM-dd");

QLineEdit *upperCaseBox(const QString &name)
{
    auto *box = new QLineEdit;
    box->setObjectName(name);
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString &text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int pos = box->cursorPosition();
            box->setText(upper);
            box->setCursorPosition(pos);
        }
    });
    return box;
}

QLineEdit *amountBox(const QString &name)
{
    auto *box = new QLineEdit;
    box->setObjectName(name);
    box->setAlignment(Qt::AlignRight);
    return box;
}

// A date box that may stay empty: its first date stands for "no date" and is drawn blank.
QDateEdit *dateBox(const QString &name)
{
    auto *box = new QDateEdit;
    box->setObjectName(name);
    box->setDisplayFormat(kDayFormat);
    box->setCalendarPopup(true);
    box->setMinimumDate(listwin::FieldBinder::emptyDate());
    box->setSpecialValueText(QStringLiteral(" "));
    box->setDate(listwin::FieldBinder::emptyDate());
    return box;
}

QString dateText(const QDateEdit *box)
{
    return box->date() == listwin::FieldBinder::emptyDate() ? QString() : box->date().toString(kDayFormat);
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

    m_order = {Edit_pzh, ComboBox_zy, Edit_mx, Edit_jbr, DateEdit_from, DateEdit_to,
               Edit_jf_from, Edit_jf_to, Edit_df_from, Edit_df_to, Edit_bz};
    for (QWidget *w : m_order)
        w->installEventFilter(this);
    ComboBox_zy->lineEdit()->installEventFilter(this);
    setTabOrder(Edit_bz, bitbtn_find);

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

bool TForm_xjrjz_cx::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            QWidget *box = watched == ComboBox_zy->lineEdit() ? ComboBox_zy : qobject_cast<QWidget *>(watched);
            const qsizetype at = m_order.indexOf(box);
            if (at >= 0) {
                if (box == Edit_bz)
                    bitbtn_find->click();
                else
                    m_order.at(at + 1)->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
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
        platform::ui().reportError(this, m_list.lastError());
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
