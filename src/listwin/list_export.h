#pragma once
// "导出" of a list window (bitbtn_outClick): the shared save dialog SaveDialog1 of the data
// module (its file type stays chosen until the program ends), the file name made to end in
// the type's extension, and the matching writer over the grid's visible columns and all rows.

#include <QString>

class QWidget;

namespace listwin {

class DbGrid;

// Returns the file written, or empty text when the operator cancelled or writing failed
// (a failure is reported through the platform's error display).
QString exportList(DbGrid *grid, const QString &exportName, QWidget *window);

} // namespace listwin
