#include "grid_model.h"

#include "data/dataset.h"

#include <QFont>

namespace listwin {

GridModel::GridModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void GridModel::setSource(data::DataSource *source)
{
    beginResetModel();
    for (const auto &c : m_links)
        disconnect(c);
    m_links.clear();
    m_source = source;
    if (source) {
        // The grid sees the source's row changes one for one; only the columns differ.
        m_links << connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
        m_links << connect(source, &QAbstractItemModel::modelReset, this, [this] {
            mapFields();
            endResetModel();
        });
        m_links << connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
                           [this](const QModelIndex &, int first, int last) { beginInsertRows({}, first, last); });
        m_links << connect(source, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
        m_links << connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                           [this](const QModelIndex &, int first, int last) { beginRemoveRows({}, first, last); });
        m_links << connect(source, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
        m_links << connect(source, &QAbstractItemModel::dataChanged, this,
                           [this](const QModelIndex &from, const QModelIndex &to) {
                               if (!m_columns.isEmpty())
                                   emit dataChanged(index(from.row(), 0), index(to.row(), int(m_columns.size()) - 1));
                           });
    }
    mapFields();
    endResetModel();
}

void GridModel::setColumns(const QVector<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    mapFields();
    endResetModel();
}

void GridModel::mapFields()
{
    m_fieldIndex = QVector<int>(m_columns.size(), -1);
    const data::Dataset *ds = dataset();
    if (!ds)
        return;
    for (int c = 0; c < m_columns.size(); ++c)
        m_fieldIndex[c] = ds->fieldIndex(m_columns.at(c).field);
}

data::FieldType GridModel::fieldType(int column, bool *typed) const
{
    const int f = fieldIndex(column);
    const data::Dataset *ds = dataset();
    if (f < 0 || !ds) {
        if (typed)
            *typed = false;
        return data::FieldType::Text;
    }
    const auto &field = ds->fields().at(f);
    if (typed)
        *typed = field.typed;
    return field.type;
}

void GridModel::titlesChanged()
{
    if (!m_columns.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_source ? 0 : m_source->rowCount();
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_source)
        return {};
    const int f = fieldIndex(index.column());
    // A row another seat deleted stays in its place until the list is read again, struck
    // through and greyed, so the clerk sees it went without losing the place.
    const data::Dataset *ds = dataset();
    const bool gone = ds && ds->isActive() && ds->isGone(index.row());
    if (gone) {
        switch (role) {
        case Qt::FontRole: {
            QFont struck;
            struck.setStrikeOut(true);
            return struck;
        }
        case Qt::ForegroundRole:
            return QColor(Qt::gray);
        case Qt::ToolTipRole:
            return QStringLiteral("这条记录已被其他操作员删除");
        case Qt::DisplayRole:
            if (!ds->canRead(index.row()))
                return f < 0 ? QVariant() : QVariant(QStringLiteral("（已删除）"));
            break;
        default:
            break;
        }
    }
    switch (role) {
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        if (!m_cellParams)
            return {};
        CellParams p;
        m_cellParams(index.row(), index.column(), p);
        const QColor &c = role == Qt::BackgroundRole ? p.background : p.text;
        return c.isValid() ? QVariant(c) : QVariant();
    }
    default:
        break;
    }
    if (f < 0)
        return {};
    // A row the database could not give is marked, never drawn as blank cells.
    if (role == Qt::DisplayRole && ds && ds->isActive() && !ds->canRead(index.row()))
        return QStringLiteral("（无法读取）");
    return m_source->data(m_source->index(index.row(), f), role);
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn &c = m_columns.at(section);
    switch (role) {
    case Qt::DisplayRole:
    case CaptionRole:
        return c.title();
    case SortMarkerRole:
        return m_markers ? int(m_markers(section).first) : int(SortMarker::None);
    case SortPriorityRole:
        return m_markers ? m_markers(section).second : 0;
    default:
        return {};
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    // Read-only: records change only through entry panels and editor windows.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace listwin
