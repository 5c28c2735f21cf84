#include "gsxx_edit.h"

#include "data/dm.h"
#include "data/session.h"
#include "platform/input_method.h"
#include "platform/services.h"

#include "ui_gsxx_edit.h"

#include <QKeyEvent>

namespace {

const QString kName = QStringLiteral("公司名称");
const QString kTitle = QStringLiteral("系统标题");
const QString kBanner = QStringLiteral("动态文字");
const QString kDate = QStringLiteral("核算时间");
const QString kRemind = QStringLiteral("自动提醒");
const QString kWeb = QStringLiteral("自动进入网页");

// Boxes where Chinese is typed.
constexpr const char *kChineseFields[] = {"公司地址", "公司名称", "联系人", "开户银行", "系统标题", "动态文字"};

data::Dataset &gsxx() { return data::Dm1()->q_gsxx; }

} // namespace

TForm_gsxx_edit::TForm_gsxx_edit(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , ui(std::make_unique<Ui::TForm_gsxx_edit>())
{
    ui->setupUi(this);
    DBDateEdit1 = ui->核算时间;
    DBCheckBox1 = ui->自动提醒;
    DBCheckBox2 = ui->自动进入网页;
    bitbtn_save = ui->bitbtn_save;
    bitbtn_return = ui->bitbtn_return;
    // Each text box is named after the field of 公司信息 it shows.
    for (QLineEdit *edit : {ui->公司名称, ui->公司地址, ui->联系人, ui->联系电话, ui->邮政编码, ui->开户银行,
                            ui->银行帐号, ui->系统标题, ui->动态文字, ui->网页名称})
        m_boxes.insert(edit->objectName(), edit);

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

TForm_gsxx_edit::~TForm_gsxx_edit() = default;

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
