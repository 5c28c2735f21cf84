#include "gsxx_edit.h"

#include "data/dm.h"
#include "data/session.h"
#include "platform/input_method.h"
#include "platform/services.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kName = QStringLiteral("公司名称");
const QString kTitle = QStringLiteral("系统标题");
const QString kBanner = QStringLiteral("动态文字");
const QString kDate = QStringLiteral("核算时间");
const QString kRemind = QStringLiteral("自动提醒");
const QString kWeb = QStringLiteral("自动进入网页");

// Text fields in the order they are laid out; a field spanning the row gets the whole width.
struct TextField {
    const char *field;
    bool wide;
};
constexpr TextField kTextFields[] = {
    {"公司名称", true}, {"公司地址", true}, {"联系人", false}, {"联系电话", false}, {"邮政编码", false},
    {"开户银行", false}, {"银行帐号", false}, {"系统标题", false}, {"动态文字", true}, {"网页名称", false},
};

// Boxes where Chinese is typed.
constexpr const char *kChineseFields[] = {"公司地址", "公司名称", "联系人", "开户银行", "系统标题", "动态文字"};

QLabel *labelFor(QWidget *box, const QString &field, QWidget *parent)
{
    const QString caption = field + QStringLiteral("：");
    auto *label = new QLabel(caption, parent);
    label->setBuddy(box);
    box->setAccessibleName(caption);
    return label;
}

data::Dataset &gsxx() { return data::Dm1()->q_gsxx; }

} // namespace

TForm_gsxx_edit::TForm_gsxx_edit(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Form_gsxx_edit"));
    setWindowTitle(QStringLiteral("公司信息编辑"));

    auto *grid = new QGridLayout;
    int row = 0;
    int column = 0;
    const auto place = [&](QWidget *label, QWidget *box, bool wide) {
        if (wide && column != 0) {
            ++row;
            column = 0;
        }
        grid->addWidget(label, row, column, Qt::AlignRight);
        grid->addWidget(box, row, column + 1, 1, wide ? 3 : 1);
        column = wide ? 4 : column + 2;
        if (column >= 4) {
            ++row;
            column = 0;
        }
    };
    for (const TextField &f : kTextFields) {
        const QString field = QString::fromUtf8(f.field);
        auto *edit = new QLineEdit(this);
        edit->setObjectName(field);
        m_boxes.insert(field, edit);
        place(labelFor(edit, field, this), edit, f.wide);
        if (field == kTitle) {
            // The date sits beside the title so the banner line below stays wide.
            DBDateEdit1 = new QDateEdit(this);
            DBDateEdit1->setObjectName(kDate);
            DBDateEdit1->setCalendarPopup(true);
            DBDateEdit1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            place(labelFor(DBDateEdit1, kDate, this), DBDateEdit1, false);
        }
    }
    DBCheckBox1 = new QCheckBox(kRemind + QStringLiteral("："), this);
    DBCheckBox1->setObjectName(kRemind);
    DBCheckBox1->setAccessibleName(DBCheckBox1->text());
    DBCheckBox2 = new QCheckBox(kWeb + QStringLiteral("："), this);
    DBCheckBox2->setObjectName(kWeb);
    DBCheckBox2->setAccessibleName(DBCheckBox2->text());
    if (column != 0)
        ++row;
    grid->addWidget(DBCheckBox1, row, 1);
    grid->addWidget(DBCheckBox2, row, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    box(kBanner)->setMinimumWidth(420);

    bitbtn_save = new QPushButton(QStringLiteral("保存 (&S)"), this);
    bitbtn_save->setObjectName(QStringLiteral("bitbtn_save"));
    bitbtn_return = new QPushButton(QStringLiteral("返回 (&R)"), this);
    bitbtn_return->setObjectName(QStringLiteral("bitbtn_return"));
    // Enter belongs to the boxes' own order, never to a default button.
    for (QPushButton *b : {bitbtn_save, bitbtn_return}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bitbtn_save);
    buttons->addWidget(bitbtn_return);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(bitbtn_save, &QPushButton::clicked, this, &TForm_gsxx_edit::bitbtn_saveClick);
    connect(bitbtn_return, &QPushButton::clicked, this, &TForm_gsxx_edit::bitbtn_returnClick);

    const QString ime = data::CurrentOperator().OperatorIme;
    for (const char *field : kChineseFields)
        platform::setInputMethod(box(QString::fromUtf8(field)), ime);

    // Enter moves along the order the details are usually read out in.
    const char *chain[] = {"公司名称", "公司地址", "联系电话", "联系人", "邮政编码",
                           "开户银行", "银行帐号", "系统标题", "动态文字"};
    for (std::size_t i = 0; i + 1 < std::size(chain); ++i) {
        QLineEdit *next = box(QString::fromUtf8(chain[i + 1]));
        m_onEnter.insert(box(QString::fromUtf8(chain[i])), [next] { next->setFocus(); });
    }
    QLineEdit *banner = box(kBanner);
    m_onEnter.insert(box(QStringLiteral("网页名称")), [banner] { banner->setFocus(); });
    for (QObject *o : std::initializer_list<QObject *>{banner, DBCheckBox1, DBCheckBox2})
        m_onEnter.insert(o, [this] { bitbtn_save->click(); });
    for (auto it = m_onEnter.cbegin(); it != m_onEnter.cend(); ++it)
        it.key()->installEventFilter(this);
}

void TForm_gsxx_edit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

bool TForm_gsxx_edit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (const auto action = m_onEnter.value(watched)) {
                action();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TForm_gsxx_edit::FormShow()
{
    const data::Dataset &q = gsxx();
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        it.value()->setText(q.asString(it.key()));
    const QDate date = q.asDate(kDate);
    DBDateEdit1->setDate(date.isValid() ? date : platform::ui().today());
    DBCheckBox1->setChecked(q.asBool(kRemind));
    DBCheckBox2->setChecked(q.asBool(kWeb));
    box(kName)->setFocus();
}

void TForm_gsxx_edit::bitbtn_saveClick()
{
    data::Dataset &q = gsxx();
    if (!q.edit())
        return;   // no row to store into
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        q.setValue(it.key(), it.value()->text());
    q.setValue(kDate, DBDateEdit1->date());
    q.setValue(kRemind, DBCheckBox1->isChecked());
    q.setValue(kWeb, DBCheckBox2->isChecked());

    if (q.asString(kName).trimmed().isEmpty()) {
        platform::warn(this, QStringLiteral("公司名称不能为空,请重新输入!"));
        box(kName)->setFocus();
        return;
    }
    if (q.asString(kTitle).trimmed().isEmpty()) {
        platform::warn(this, QStringLiteral("系统标题不能为空,请重新输入!"));
        box(kTitle)->setFocus();
        return;
    }
    if (!q.post()) {
        q.cancel();
        return;
    }
    platform::warn(this, QStringLiteral("已经保存！"));
    data::setAccountingDate(q.asDate(kDate));
}

void TForm_gsxx_edit::bitbtn_returnClick() { close(); }

namespace admin {

void runCompanyInfo(QWidget *owner, const std::function<void(const QString &)> &setBanner)
{
    data::Dataset &q = gsxx();
    if (!data::TDm1::load(q, {QStringLiteral("select * from 公司信息")})) {
        platform::ui().reportError(owner, q.lastError());
        return;
    }
    {
        TForm_gsxx_edit form(owner);
        platform::ui().showModal(&form);
    }
    // A refused save leaves typed text pending; the banner shows what is stored.
    if (q.isEditing())
        q.cancel();
    if (setBanner)
        setBanner(q.asString(kBanner));
    q.close();
}

} // namespace admin
