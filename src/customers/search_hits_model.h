#pragma once
// The hits of the instant search as the rows of its list: name, card, plate, phone, nearest
// due date and kind. The hits of a keystroke replace those of the last one at once, with no
// row objects made or destroyed, and the view is told only of the rows that changed.

#include "data/customer_search.h"

#include <QAbstractTableModel>
#include <QVector>
#include <array>

namespace customers {

class SearchHitsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumns = 6;
    // A row's texts as shown.
    using Row = std::array<QString, kColumns>;

    explicit SearchHitsModel(QObject *parent = nullptr);

    // The first row that is not as it was, or -1 when the rows are the ones already shown.
    int setHits(const QVector<data::customersearch::Hit> &hits);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    const Row &rowAt(int row) const { return m_rows.at(row); }

private:
    // The texts as shown, made once per keystroke rather than at each paint.
    QVector<Row> m_rows;
};

} // namespace customers
