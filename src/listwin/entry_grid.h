#pragma once
// Lays out a hand-made entry panel: label and box pairs, two to a row, a wide box (a memo)
// on a row of its own, a box with a pick button beside it. Each label is the buddy of its
// box, and the box carries the label (without "：") as its accessible name, so screen
// readers and tests find it by what the operator reads.

#include <QString>
#include <QVector>
#include <QWidget>

class QLabel;
class QPlainTextEdit;

namespace listwin {

// A box of a hand-made panel, found by its object name ("DBEdit_fwdh").
template <class Box>
Box *namedBox(QWidget *parent, const QString &objectName)
{
    auto *box = new Box(parent);
    box->setObjectName(objectName);
    return box;
}

// A memo box of an entry panel: three lines high, Tab leaves it.
QPlainTextEdit *memoBox(QWidget *parent, const QString &objectName);

// The label of a box: its buddy, and the box carries the label's text without "：" as its
// accessible name.
QLabel *boxLabel(const QString &text, QWidget *box, QWidget *parent);

struct LabelledBox {
    QString label;               // "服务单号："
    QWidget *box = nullptr;
    QWidget *button = nullptr;   // a pick button right of the box
    bool wide = false;           // a row of its own
};

// Fills the panel (which gets a grid layout) with the boxes in the given order.
void layOutBoxes(QWidget *panel, const QVector<LabelledBox> &boxes, int pairsPerRow = 2);

} // namespace listwin
