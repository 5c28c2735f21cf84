#pragma once
// "打印" of a list window (bitbtn_printClick): the grid's visible columns and every row,
// shown in a print preview under the window's print title, closed by a line with the print
// time and the operator.

#include <QMap>
#include <QString>

class QCheckBox;
class QWidget;

namespace listwin {

class DbGrid;

// "%[Today]" -> "打印时间:yyyy-MM-dd HH:mm:ss" (now), "%[czy]" -> "制表:<operator> ."
QMap<QString, QString> printSubstitutions();

// Prints through the platform's print preview. With a "区分列表" box the box is unchecked
// for the printout and checked afterwards, whatever its state before.
void printList(DbGrid *grid, const QString &printTitle, QWidget *window, QCheckBox *dichromatic = nullptr);

} // namespace listwin
