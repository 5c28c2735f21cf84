#include "entry_grid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>

namespace listwin {

QPlainTextEdit *memoBox(QWidget *parent, const QString &objectName)
{
    auto *memo = namedBox<QPlainTextEdit>(parent, objectName);
    memo->setTabChangesFocus(true);
    memo->setMaximumHeight(memo->fontMetrics().lineSpacing() * 3 + 10);
    return memo;
}

QLabel *boxLabel(const QString &text, QWidget *box, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(box);
    QString name = text;
    name.remove(QStringLiteral("："));
    box->setAccessibleName(name.simplified());
    return label;
}

void layOutBoxes(QWidget *panel, const QVector<LabelledBox> &boxes, int pairsPerRow)
{
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    int place = 0;
    for (const LabelledBox &b : boxes) {
        QLabel *label = boxLabel(b.label, b.box, panel);
        QWidget *cell = b.box;
        if (b.button) {
            cell = new QWidget(panel);
            auto *row = new QHBoxLayout(cell);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(2);
            row->addWidget(b.box, 1);
            row->addWidget(b.button);
        }
        if (b.wide && place % pairsPerRow)
            place += pairsPerRow - place % pairsPerRow;
        const int row = place / pairsPerRow;
        const int col = (place % pairsPerRow) * 2;
        grid->addWidget(label, row, col, Qt::AlignRight | Qt::AlignTop);
        grid->addWidget(cell, row, col + 1, 1, b.wide ? pairsPerRow * 2 - 1 : 1);
        place += b.wide ? pairsPerRow : 1;
    }
    for (int c = 0; c < pairsPerRow; ++c)
        grid->setColumnStretch(c * 2 + 1, 1);
}

} // namespace listwin
