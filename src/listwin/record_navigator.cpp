/*
 * Builds a row of four flat tool buttons that move a dataset's current row to the first, previous,
 * next or last record, and keeps each enabled only where that move is possible. setDataset swaps
 * the watched dataset and relinks its signals; updateButtons then recomputes the buttons whenever
 * the dataset reports a move, a state change or a reset.
 */
#include "record_navigator.h"

#include "data/dataset.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace listwin {

namespace {
// The hint serves as both tooltip and accessible name, so a screen reader announces the same text
// the mouse shows.
QToolButton *button(QWidget *parent, const char *name, const QString &hint, QStyle::StandardPixmap icon)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setAutoRaise(true);
    return b;
}
}

RecordNavigator::RecordNavigator(QWidget *parent)
    : QWidget(parent)
    , m_first(button(this, "nbFirst", QStringLiteral("首记录"), QStyle::SP_MediaSkipBackward))
    , m_prior(button(this, "nbPrior", QStringLiteral("上一条记录"), QStyle::SP_MediaSeekBackward))
    , m_next(button(this, "nbNext", QStringLiteral("下一条记录"), QStyle::SP_MediaSeekForward))
    , m_last(button(this, "nbLast", QStringLiteral("尾记录"), QStyle::SP_MediaSkipForward))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (QToolButton *b : {m_first, m_prior, m_next, m_last})
        row->addWidget(b);
    // With no dataset set, or one already destroyed (the QPointer is then null), a click does
    // nothing.
    connect(m_first, &QToolButton::clicked, this, [this] { if (m_dataset) m_dataset->first(); });
    connect(m_prior, &QToolButton::clicked, this, [this] { if (m_dataset) m_dataset->prior(); });
    connect(m_next, &QToolButton::clicked, this, [this] { if (m_dataset) m_dataset->next(); });
    connect(m_last, &QToolButton::clicked, this, [this] { if (m_dataset) m_dataset->last(); });
    updateButtons();
}

void RecordNavigator::setDataset(data::Dataset *dataset)
{
    // Old links are cut first, so a replaced dataset no longer drives these buttons.
    for (auto &c : m_links)
        disconnect(c);
    m_dataset = dataset;
    if (dataset) {
        m_links[0] = connect(dataset, &data::Dataset::currentChanged, this, &RecordNavigator::updateButtons);
        m_links[1] = connect(dataset, &data::Dataset::stateChanged, this, &RecordNavigator::updateButtons);
        m_links[2] = connect(dataset, &data::Dataset::rowsReset, this, &RecordNavigator::updateButtons);
    }
    updateButtons();
}

void RecordNavigator::updateButtons()
{
    // A missing or inactive dataset counts as empty, which disables all four. Example: with 5 rows
    // and row 0 current only next and last are enabled; with row 4 only first and prior are.
    const int count = m_dataset && m_dataset->isActive() ? m_dataset->recordCount() : 0;
    const int row = m_dataset ? m_dataset->recNo() : -1;
    m_first->setEnabled(count > 0 && row > 0);
    m_prior->setEnabled(count > 0 && row > 0);
    m_next->setEnabled(count > 0 && row < count - 1);
    m_last->setEnabled(count > 0 && row < count - 1);
}

} // namespace listwin
