/*
 * Presents a Dataset as a Qt table model. The constructor turns the dataset's reset, insert and
 * remove notices into the matching begin and end model calls, and its row changes into dataChanged
 * across every column. Row and column counts come straight from recordCount() and fields(). data()
 * formats each value by its field type for display and editing, and returns the raw value under
 * TypedRole.
 */
#include "data_source.h"
#include "sql_values.h"

namespace data {

DataSource::DataSource(Dataset *dataset, QObject *parent)
    : QAbstractTableModel(parent)
    , m_dataset(dataset)
{
    connect(dataset, &Dataset::rowsAboutToBeReset, this, [this] { beginResetModel(); });
    connect(dataset, &Dataset::rowsReset, this, [this] { endResetModel(); });
    connect(dataset, &Dataset::rowAboutToBeInserted, this, [this](int row) { beginInsertRows({}, row, row); });
    connect(dataset, &Dataset::rowInserted, this, [this](int) { endInsertRows(); });
    connect(dataset, &Dataset::rowAboutToBeRemoved, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(dataset, &Dataset::rowRemoved, this, [this](int) { endRemoveRows(); });
    // A row outside the current count is ignored.
    connect(dataset, &Dataset::rowChanged, this, [this](int row) {
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    connect(dataset, &Dataset::rowsChangedElsewhere, this, [this](int first, int last) {
        // The range is cut to the rows that exist: first=5 and last=20 with 10 rows gives 5 to 9,
        // and first=12 emits nothing.
        last = qMin(last, rowCount() - 1);
        if (first >= 0 && first <= last)
            emit dataChanged(index(first, 0), index(last, columnCount() - 1));
    });
}

int DataSource::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_dataset->recordCount();
}

int DataSource::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_dataset->fields().size());
}

// Fields that are not typed show their plain string. For Number, 'g' with 15 digits turns
// 0.30000000000000004 into "0.3". A false YesNo shows as empty text.
QString DataSource::displayText(const QVariant &v, FieldType type, bool typedField)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (!typedField)
        return v.toString();
    switch (type) {
    case FieldType::Date: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case FieldType::DateTime: return dateTimeText(v.toDateTime());
    case FieldType::Currency: return currencyToText(v.toLongLong());
    case FieldType::YesNo: return v.toBool() ? QStringLiteral("√") : QString();
    case FieldType::Number: return QString::number(v.toDouble(), 'g', 15);
    default: return v.toString();
    }
}

QVariant DataSource::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const auto &f = m_dataset->fields().at(index.column());
    switch (role) {
    case Qt::DisplayRole:
    // Editors get the same formatted text as the display. The raw value is only under TypedRole.
    case Qt::EditRole:
        return displayText(m_dataset->valueAt(index.row(), index.column()), f.type, f.typed);
    case TypedRole:
        return m_dataset->valueAt(index.row(), index.column());
    case Qt::TextAlignmentRole:
        // Money and numbers are right-aligned only for typed fields.
        if (f.typed && (f.type == FieldType::Currency || f.type == FieldType::Number || f.type == FieldType::Integer))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant DataSource::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Out-of-range sections and vertical headers fall back to the base class, which numbers rows
    // from 1.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_dataset->fields().size())
        return m_dataset->fields().at(section).name;
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace data
