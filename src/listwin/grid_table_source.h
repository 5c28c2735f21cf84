#pragma once
// The grid as printing and the export writers read it: its visible columns left to right,
// headed by their captions, every row of the list (not only the selected one) and the
// footer texts.

#include "table_source.h"
#include "data/schema.h"

#include <QVector>

namespace listwin {

class DbGrid;
class GridModel;

CellKind cellKindOf(data::FieldType type, bool typed);
CellKind cellKindOf(const GridModel &model, int column);

class GridTableSource : public TableSource {
public:
    // Takes the visible columns as they stand now.
    explicit GridTableSource(const DbGrid &grid);

    QVector<TableColumn> columns() const override { return m_columns; }
    int rowCount() const override;
    QVariant cell(int row, int column) const override;
    QString footer(int column) const override;
    // Reads the list in blocks straight from the database where it can (a keyset list in
    // browse mode), with the same texts and values cell() gives.
    bool forEachRow(const std::function<void(const CellValue *cells)> &row, QString *error) const override;

private:
    const DbGrid &m_grid;
    QVector<int> m_logical;
    QVector<int> m_field;
    QVector<TableColumn> m_columns;
};

} // namespace listwin
