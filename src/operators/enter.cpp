#include "enter.h"
#include "ui_enter.h"
#include "upper_case_edit.h"

#include "data/dm.h"
#include "data/password_hash.h"
#include "data/session.h"
#include "listwin/when_shown.h"
#include "platform/services.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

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
    , ui(std::make_unique<Ui::TForm_Enter>())
    , m_endProgram(std::move(endProgram))
{
    ui->setupUi(this);
    m_list = ui->ComboBox1;
    m_password = ui->Edit1;
    m_ok = ui->bitbtn_ok;
    m_cancel = ui->bitbtn_cancel;
    makeUpperCasePasswordBox(m_password);
    ui->picture->setPixmap(loginPicture());
    // The size follows the font in use, so it is fixed only once the picture is in place.
    setFixedSize(sizeHint().expandedTo(QSize(380, 170)));

    connect(m_ok, &QPushButton::clicked, this, &TForm_Enter::bitbtn_okClick);
    connect(m_cancel, &QPushButton::clicked, this, &TForm_Enter::bitbtn_cancelClick);
    connect(m_list, &QComboBox::activated, this, &TForm_Enter::ComboBox1Change);
    m_list->installEventFilter(this);
    m_password->installEventFilter(this);
    fillList();
    m_list->setFocus();
    // Each showing starts a new attempt; one back from being minimised goes on counting.
    listwin::whenShown(this, [this] {
        m_attempts = 0;
        m_list->setFocus();
    });
}

TForm_Enter::~TForm_Enter() = default;

void TForm_Enter::fillList()
{
    data::Dataset &q = data::Dm1()->q_qxb;
    m_list->clear();
    if (!q.isActive())
        return;
    const int keep = q.recNo();
    for (int r = 0; r < q.recordCount(); ++r)
        m_list->addItem(q.valueAt(r, q.fieldIndex(QStringLiteral("姓名"))).toString());
    if (keep >= 0 && !q.moveTo(keep))
        qWarning("login list: %s", qPrintable(q.lastError()));
    m_list->setCurrentIndex(-1);
}

void TForm_Enter::ComboBox1Change(int index)
{
    // The first row of that name: of two operators with one name only the first logs in.
    if (index >= 0 && !data::Dm1()->q_qxb.locate(QStringLiteral("姓名"), m_list->itemText(index)))
        qWarning("login list: no operator %s", qPrintable(m_list->itemText(index)));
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
