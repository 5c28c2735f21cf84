#pragma once
// The data source (ds_…) of a dataset: a table model that grids and entry boxes bind to.
// It reads rows on demand, so a view only asks for the rows it paints.

#include "dataset.h"

#include <QAbstractTableModel>

namespace data {

class DataSource : public QAbstractTableModel {
    Q_OBJECT
public:
    // Raw typed value (QDate, qint64 money, bool...) for writers and delegates.
    static constexpr int TypedRole = Qt::UserRole + 1;

    explicit DataSource(Dataset *dataset, QObject *parent = nullptr);
    Dataset *dataset() const { return m_dataset; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Display text of a typed value of a field type.
    static QString displayText(const QVariant &typed, FieldType type, bool typedField);

private:
    Dataset *m_dataset;
};

} // namespace data
