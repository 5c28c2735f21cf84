#include "due_board.h"

#include "data/dm.h"
#include "listwin/report_error.h"
#include "platform/places.h"
#include "platform/services.h"

#include <QGridLayout>
#include <QLabel>
#include <QSettings>
#include <QToolButton>
#include <QVBoxLayout>

namespace app {

namespace {
const char *const kColumns[] = {"今天", "本周", "本月"};
}

DueBoard::DueBoard(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("DueBoard"));
    setAccessibleName(QStringLiteral("到期看板"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("到期提醒看板"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    outer->addWidget(title);
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(12);
    outer->addLayout(m_grid);
    m_grid->addWidget(new QLabel(QStringLiteral("提醒项目"), this), 0, 0);
    for (int c = 0; c < 3; ++c)
        m_grid->addWidget(new QLabel(QString::fromUtf8(kColumns[c]), this), 0, c + 1, Qt::AlignCenter);
    auto *again = new QToolButton(this);
    again->setObjectName(QStringLiteral("bitbtn_refresh"));
    again->setText(QStringLiteral("刷新"));
    connect(again, &QToolButton::clicked, this, [this] { refresh(); });
    outer->addWidget(again, 0, Qt::AlignRight);
}

bool DueBoard::wanted()
{
    return platform::programSettings()->value(QStringLiteral("MainWindow/DueBoard"), false).toBool();
}

void DueBoard::clearRows()
{
    qDeleteAll(m_rowWidgets);
    m_rowWidgets.clear();
    m_counts.clear();
}

bool DueBoard::refresh()
{
    clearRows();
    data::TDm1 &dm = *data::Dm1();
    data::DbError error;
    const QVector<reminders::ReminderItem> items = reminders::readReminderItems(dm, &error);
    if (!error.isError())
        m_counts = reminders::countDue(dm, items, platform::ui().today(), &error);
    if (error.isError()) {
        m_counts.clear();
        listwin::reportError(window(), error);
        return false;
    }
    int row = 1;
    for (const reminders::DueCount &count : std::as_const(m_counts)) {
        auto *label = new QLabel(count.item.label, this);
        m_grid->addWidget(label, row, 0);
        m_rowWidgets << label;
        const int figures[] = {count.today, count.week, count.month};
        for (int c = 0; c < 3; ++c) {
            auto *b = new QToolButton(this);
            b->setObjectName(QStringLiteral("figure_%1_%2").arg(count.item.position).arg(c));
            b->setText(QString::number(figures[c]));
            b->setAccessibleName(count.item.label + QString::fromUtf8(kColumns[c]));
            b->setAutoRaise(true);
            b->setEnabled(figures[c] > 0);
            const QString item = count.item.label;
            connect(b, &QToolButton::clicked, this, [this, item] {
                if (openItem)
                    openItem(item);
            });
            m_grid->addWidget(b, row, c + 1, Qt::AlignCenter);
            m_rowWidgets << b;
        }
        ++row;
    }
    adjustSize();
    return true;
}

QToolButton *DueBoard::figure(const QString &item, int column) const
{
    for (const reminders::DueCount &count : m_counts)
        if (count.item.label == item)
            return findChild<QToolButton *>(QStringLiteral("figure_%1_%2").arg(count.item.position).arg(column));
    return nullptr;
}

} // namespace app
