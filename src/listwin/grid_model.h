#pragma once
// The grid's own columns over a data source: column i of the grid shows the dataset field
// the window named for it, whatever order the query returns its fields in. Rows are read
// through the data source, which fetches them a page at a time.

#include "grid_column.h"
#include "data/data_source.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <QVector>
#include <functional>

namespace listwin {

// How one cell is drawn; a window's colour hook may change both colours.
struct CellParams {
    QColor background;   // invalid: the grid's own background
    QColor text;         // invalid: the grid's own text colour
};

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Header roles: the full caption ("A|B"), the sort marker (int of SortMarker) and the
    // 1-based place of the column in the sort list.
    static constexpr int CaptionRole = Qt::UserRole + 20;
    static constexpr int SortMarkerRole = Qt::UserRole + 21;
    static constexpr int SortPriorityRole = Qt::UserRole + 22;

    using CellParamsFn = std::function<void(int row, int column, CellParams &params)>;
    using MarkerFn = std::function<QPair<SortMarker, int>(int column)>;

    explicit GridModel(QObject *parent = nullptr);

    void setSource(data::DataSource *source);
    data::DataSource *source() const { return m_source; }
    data::Dataset *dataset() const { return m_source ? m_source->dataset() : nullptr; }

    void setColumns(const QVector<GridColumn> &columns);
    const QVector<GridColumn> &columns() const { return m_columns; }
    GridColumn &columnRef(int column) { return m_columns[column]; }
    // Index of the column's field in the dataset, -1 when the query lacks it.
    int fieldIndex(int column) const { return m_fieldIndex.value(column, -1); }
    data::FieldType fieldType(int column, bool *typed = nullptr) const;

    void setCellParams(CellParamsFn fn) { m_cellParams = std::move(fn); }
    void setMarkers(MarkerFn fn) { m_markers = std::move(fn); }

    // Redraw every title (captions, markers).
    void titlesChanged();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void mapFields();

    QPointer<data::DataSource> m_source;
    QVector<GridColumn> m_columns;
    QVector<int> m_fieldIndex;
    CellParamsFn m_cellParams;
    MarkerFn m_markers;
    QVector<QMetaObject::Connection> m_links;
};

} // namespace listwin
