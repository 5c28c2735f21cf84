#pragma once
// A grid's column layout kept from one run to the next in an .ini file in the data
// folder, named after the window ("accuse" -> <data folder>/accuse.ini). It holds the
// stretch setting and, for every column in order, its field name, caption, footer,
// visibility and width. Columns are found again by field name; a missing file leaves the
// designed layout. The list of hidden columns of ToolButton1 is not kept: columns hidden at
// close simply open hidden.

#include <QString>

class QWidget;

namespace listwin {

class DbGrid;

namespace ColumnLayoutFile {

// <data folder>/<name>.ini
QString pathFor(const QString &name);
// Another folder for the layout files (tests use a temporary one); empty: the data folder.
void setFolder(const QString &folder);

bool save(const DbGrid &grid, const QString &path);
// False (and the grid untouched) when the file is missing.
bool load(DbGrid &grid, const QString &path);

// Reads the file when the window is shown and writes it when the window closes (accepted,
// rejected or closed: whenever it is hidden other than by minimising).
void keep(QWidget *window, DbGrid *grid, const QString &path);

} // namespace ColumnLayoutFile

} // namespace listwin
