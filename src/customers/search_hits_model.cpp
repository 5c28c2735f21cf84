#include "search_hits_model.h"

namespace customers {

using data::customersearch::Hit;

SearchHitsModel::SearchHitsModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void SearchHitsModel::setHits(const QVector<Hit> &hits)
{
    beginResetModel();
    m_rows.resize(hits.size());
    for (int r = 0; r < hits.size(); ++r) {
        const Hit &hit = hits.at(r);
        m_rows[r] = {hit.name, hit.card, hit.plate, hit.mobile, hit.nearestDue.toString(QStringLiteral("yyyy-MM-dd")), hit.kind};
    }
    endResetModel();
}

int SearchHitsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int SearchHitsModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant SearchHitsModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows.size())
        return {};
    return m_rows.at(index.row()).at(index.column());
}

QVariant SearchHitsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const std::array<QString, kColumns> captions{QStringLiteral("姓名"), QStringLiteral("会员卡号"), QStringLiteral("车牌号"),
                                                         QStringLiteral("联系电话"), QStringLiteral("最近到期"), QStringLiteral("客户类别")};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns)
        return {};
    return captions.at(section);
}

} // namespace customers
