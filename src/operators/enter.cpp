#include "enter.h"
#include "upper_case_edit.h"

#include "data/dm.h"
#include "data/password_hash.h"
#include "data/session.h"
#include "platform/services.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace operators {

namespace {

QPixmap loginPicture()
{
    QPixmap pm(120, 150);
    pm.fill(QColor(40, 90, 160));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 240, 250));
    p.drawEllipse(QPointF(60, 55), 24, 24);
    p.drawRoundedRect(QRectF(22, 85, 76, 50), 20, 20);
    return pm;
}

} // namespace

TForm_Enter::TForm_Enter(QWidget *parent, std::function<void()> endProgram)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_list(new QComboBox(this))
    , m_password(new QLineEdit(this))
    , m_ok(new QPushButton(QStringLiteral("确认"), this))
    , m_cancel(new QPushButton(QStringLiteral("终止"), this))
    , m_endProgram(std::move(endProgram))
{
    setObjectName(QStringLiteral("Form_Enter"));
    setWindowTitle(QStringLiteral("系统登录"));
    m_list->setObjectName(QStringLiteral("ComboBox1"));
    m_list->setAccessibleName(QStringLiteral("操作员："));
    m_list->setMaxVisibleItems(8);
    m_password->setObjectName(QStringLiteral("Edit1"));
    m_password->setAccessibleName(QStringLiteral("操作口令："));
    makeUpperCasePasswordBox(m_password);
    m_ok->setObjectName(QStringLiteral("bitbtn_ok"));
    m_cancel->setObjectName(QStringLiteral("bitbtn_cancel"));
    m_ok->setAutoDefault(false);
    m_cancel->setAutoDefault(false);

    auto *picture = new QLabel(this);
    picture->setPixmap(loginPicture());
    auto *form = new QGridLayout;
    auto *l1 = new QLabel(QStringLiteral("操作员："), this);
    auto *l2 = new QLabel(QStringLiteral("操作口令："), this);
    l1->setBuddy(m_list);
    l2->setBuddy(m_password);
    form->addWidget(l1, 0, 0);
    form->addWidget(m_list, 0, 1);
    form->addWidget(l2, 1, 0);
    form->addWidget(m_password, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    form->addLayout(buttons, 2, 0, 1, 2);
    auto *top = new QHBoxLayout(this);
    top->addWidget(picture);
    top->addLayout(form);
    setFixedSize(sizeHint().expandedTo(QSize(380, 170)));

    connect(m_ok, &QPushButton::clicked, this, &TForm_Enter::bitbtn_okClick);
    connect(m_cancel, &QPushButton::clicked, this, &TForm_Enter::bitbtn_cancelClick);
    connect(m_list, &QComboBox::activated, this, &TForm_Enter::ComboBox1Change);
    m_list->installEventFilter(this);
    m_password->installEventFilter(this);
    fillList();
    m_list->setFocus();
}

void TForm_Enter::fillList()
{
    data::Dataset &q = data::Dm1()->q_qxb;
    m_list->clear();
    if (!q.isActive())
        return;
    const int keep = q.recNo();
    for (int r = 0; r < q.recordCount(); ++r)
        m_list->addItem(q.valueAt(r, q.fieldIndex(QStringLiteral("姓名"))).toString());
    q.moveTo(keep);
    m_list->setCurrentIndex(-1);
}

void TForm_Enter::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_attempts = 0;
    m_list->setFocus();
}

void TForm_Enter::ComboBox1Change(int index)
{
    // The first row of that name: of two operators with one name only the first logs in.
    if (index >= 0)
        data::Dm1()->q_qxb.locate(QStringLiteral("姓名"), m_list->itemText(index));
}

bool TForm_Enter::countFailure()
{
    ++m_attempts;
    if (m_attempts > 2) {
        bitbtn_cancelClick();
        return true;
    }
    return false;
}

void TForm_Enter::bitbtn_okClick()
{
    if (m_list->currentText().trimmed().isEmpty()) {
        if (countFailure())
            return;
        platform::warn(this, QStringLiteral("请选择操作人员！  "));
        m_list->setFocus();
        return;
    }
    data::Dataset &q = data::Dm1()->q_qxb;
    ComboBox1Change(m_list->findText(m_list->currentText(), Qt::MatchExactly));
    const QString typed = m_password->text();
    if (!data::passwordMatches(q.asString(QStringLiteral("操作口令")), typed)) {
        if (countFailure())
            return;
        platform::warn(this, QStringLiteral("密码不对，第%1次！  ").arg(m_attempts));
        m_password->clear();
        m_password->setFocus();
        return;
    }
    data::CurrentOperator().loadFrom(q, typed);
    accept();
}

void TForm_Enter::bitbtn_cancelClick()
{
    QDialog::reject();
    // Giving up a switch keeps the previous operator; giving up the first login ends the program.
    if (!data::LoggedIn() && m_endProgram)
        m_endProgram();
}

void TForm_Enter::reject()
{
    // Closing the window in any other way counts as "终止".
    bitbtn_cancelClick();
}

bool TForm_Enter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_list)
                m_password->setFocus();
            else if (watched == m_password)
                bitbtn_okClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TForm_Enter::keyPressEvent(QKeyEvent *event)
{
    // No title-bar buttons and no Escape: the window is left by its two buttons only.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

} // namespace operators
