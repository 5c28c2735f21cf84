#include "grid_table_source.h"
#include "db_grid.h"
#include "grid_model.h"

#include "data/dataset.h"

namespace listwin {

CellKind cellKindOf(data::FieldType type, bool typed)
{
    if (!typed)
        return CellKind::Text;
    switch (type) {
    case data::FieldType::Text: return CellKind::Text;
    case data::FieldType::Memo: return CellKind::Memo;
    case data::FieldType::Date: return CellKind::Date;
    case data::FieldType::DateTime: return CellKind::DateTime;
    case data::FieldType::YesNo: return CellKind::Bool;
    case data::FieldType::Integer:
    case data::FieldType::Key: return CellKind::Integer;
    case data::FieldType::Number: return CellKind::Number;
    case data::FieldType::Currency: return CellKind::Currency;
    }
    return CellKind::Text;
}

CellKind cellKindOf(const GridModel &model, int column)
{
    bool typed = false;
    const data::FieldType t = model.fieldType(column, &typed);
    return cellKindOf(t, typed);
}

GridTableSource::GridTableSource(const DbGrid &grid)
    : m_grid(grid)
{
    for (int logical : grid.visibleColumns()) {
        m_logical << logical;
        m_field << grid.model()->fieldIndex(logical);
        TableColumn c;
        c.caption = grid.column(logical).title();
        c.kind = cellKindOf(*grid.model(), logical);
        c.width = grid.columnWidth(logical);
        m_columns << c;
    }
}

int GridTableSource::rowCount() const
{
    const data::Dataset *ds = m_grid.dataset();
    return ds && ds->isActive() ? ds->recordCount() : 0;
}

QVariant GridTableSource::cell(int row, int column) const
{
    const data::Dataset *ds = m_grid.dataset();
    if (!ds || column < 0 || column >= m_field.size() || m_field.at(column) < 0)
        return {};
    const QVariant v = ds->valueAt(row, m_field.at(column));
    if (!v.isValid() || v.isNull())
        return {};
    // Untyped values (computed columns) pass as text, as the grid shows them.
    return m_columns.at(column).kind == CellKind::Text ? QVariant(v.toString()) : v;
}

QString GridTableSource::footer(int column) const
{
    return column >= 0 && column < m_logical.size() ? m_grid.footerText(m_logical.at(column)) : QString();
}

} // namespace listwin
