/*
 * Base of the search dialogs: it owns the seek and close buttons, lays the criteria out above them
 * and runs the chosen statement on the list dataset. A subclass builds its boxes, calls one layOut
 * overload once, checks its criteria when seek is pressed and ends in refuse or search. search
 * then accepts with rows found, warns and stays open, or asks whether to search again.
 */
#include "search_dialog.h"
#include "date_box.h"
#include "entry_grid.h"
#include "report_error.h"
#include "platform/wait_cursor.h"

#include "data/dataset.h"
#include "platform/services.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace listwin {

SearchDialog::SearchDialog(data::Dataset &list, QWidget *owner, const QString &seekName, const QString &closeName,
                           const QString &seekCaption, const QString &closeCaption)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_list(list)
    , m_seek(new QPushButton(seekCaption, this))
    , m_close(new QPushButton(closeCaption, this))
{
    setWindowTitle(QStringLiteral("查询"));
    m_seek->setObjectName(seekName);
    m_close->setObjectName(closeName);
    // Neither button becomes default on focus, so Enter pressed in a criterion box does not fire a
    // button by itself.
    for (QPushButton *b : {m_seek, m_close})
        b->setAutoDefault(false);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
}

SearchDialog::~SearchDialog() = default;

QString SearchDialog::dateText(const DateBox *box)
{
    if (box->isBlank())
        return {};
    return box->date().isValid() ? box->date().toString(QStringLiteral("yyyy-MM-dd")) : box->text();
}

void SearchDialog::layOut(const QVector<SearchLine> &lines, int boxWidth)
{
    auto *grid = new QGridLayout;
    int row = 0;
    for (const SearchLine &l : lines) {
        grid->addWidget(boxLabel(l.label, l.box, this), row, 0, Qt::AlignRight);
        if (l.toBox) {
            grid->addWidget(l.box, row, 1);
            grid->addWidget(boxLabel(l.toLabel, l.toBox, this), row, 2, Qt::AlignCenter);
            // Both ends carry the criterion, so a reader hears which range a bound belongs to.
            const QString criterion = l.box->accessibleName().section(QLatin1Char(' '), 0, 0);
            l.toBox->setAccessibleName(criterion + QLatin1Char(' ') + l.toBox->accessibleName());
            grid->addWidget(l.toBox, row, 3);
        } else {
            // A line without a second bound spans columns 1 to 3, so its box is as wide as a
            // range's two boxes and middle label.
            grid->addWidget(l.box, row, 1, 1, 3);
        }
        ++row;
    }
    if (boxWidth > 0)
        grid->setColumnMinimumWidth(1, boxWidth);
    layOut(grid);
    // The dialog takes the size its criteria need and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void SearchDialog::layOut(QLayout *criteria)
{
    // The layout is installed on the dialog itself, which the overload above relies on through
    // layout(); a dialog calls layOut only once.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(criteria);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_seek);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);
}

void SearchDialog::refuse(const QString &message, QWidget *box)
{
    platform::warn(this, message);
    if (box)
        box->setFocus(Qt::OtherFocusReason);
}

void SearchDialog::search(const QStringList &sql, const QVariantList &values)
{
    bool opened = false;
    {
        // The wait cursor lives only in this block, so it is gone before any message box opens.
        platform::WaitCursor wait;
        m_list.setSql(sql, values);
        opened = m_list.open();
    }
    if (!opened) {
        reportError(this, m_list);
        return;
    }
    if (!m_list.isEmpty()) {
        // Set before accept, so a caller reading found() after the dialog closes sees true.
        m_found = true;
        accept();
        return;
    }
    if (!m_nothingFound.isEmpty()) {
        platform::warn(this, m_nothingFound);
        return;
    }
    // With no message set the operator is asked: No rejects the dialog, Yes leaves it open for new
    // criteria.
    if (!platform::ui().question(this, QStringLiteral("提示"), QStringLiteral("没有找到合适的记录,是否重新查找!!"),
                                 platform::Icon::Question, false))
        reject();
}

} // namespace listwin
