/*
 * Turns the search hits into rows of display texts and swaps them in with as little as possible
 * for the view to hear. setHits builds every new row first, finds the head and tail it shares with
 * the shown rows, removes or appends rows beyond the shorter list, overwrites only the span
 * between and signals that span alone. data and headerData only read what setHits stored, and only
 * for DisplayRole.
 */
#include "search_hits_model.h"

namespace customers {

using data::customersearch::Hit;

namespace {

// yyyy-MM-dd, written by hand: QDate's own formatting goes through a printf at each hit.
QString dayText(const QDate &day)
{
    int y = 0, m = 0, d = 0;
    day.getDate(&y, &m, &d);
    // Invalid dates and years outside 1 to 9999 go through Qt's ISO text, so the hand-built digits
    // below always fill exactly ten characters.
    if (!day.isValid() || y < 1 || y > 9999)
        return day.toString(Qt::ISODate);
    // Each digit comes from its own division, zero padded: year 987 gives 0, 9, 8, 7.
    const char16_t text[10] = {char16_t(u'0' + y / 1000),     char16_t(u'0' + y / 100 % 10), char16_t(u'0' + y / 10 % 10),
                               char16_t(u'0' + y % 10),       u'-',
                               char16_t(u'0' + m / 10),       char16_t(u'0' + m % 10),       u'-',
                               char16_t(u'0' + d / 10),       char16_t(u'0' + d % 10)};
    return QString(reinterpret_cast<const QChar *>(text), 10);
}

} // namespace

SearchHitsModel::SearchHitsModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int SearchHitsModel::setHits(const QVector<Hit> &hits)
{
    QVector<Row> rows(hits.size());
    for (int r = 0; r < hits.size(); ++r) {
        const Hit &hit = hits.at(r);
        rows[r] = {hit.name, hit.card, hit.plate, hit.mobile, dayText(hit.nearestDue), hit.kind};
    }
    // The view hears only of the rows that differ: a reset would have it lay out and paint
    // every row (and its header) again, and a keystroke that finds the hits of the last one
    // changes nothing on the screen.
    const int kept = int(qMin(rows.size(), m_rows.size()));
    int first = 0;
    // The head scan stops at the first difference; the tail scan below never goes past it, so last
    // < first means the shared rows are all unchanged.
    while (first < kept && rows.at(first) == m_rows.at(first))
        ++first;
    int last = kept - 1;
    while (last >= first && rows.at(last) == m_rows.at(last))
        --last;
    // Shown A B C, new A X C D: kept 3, first 1, last 1, so 1 is returned. New A B C D: first 3,
    // last 2, so 3 is returned. The same three rows: -1.
    const int firstChanged = first <= last ? first : rows.size() != m_rows.size() ? kept : -1;
    if (rows.size() < m_rows.size()) {
        beginRemoveRows({}, int(rows.size()), int(m_rows.size()) - 1);
        m_rows.resize(rows.size());
        endRemoveRows();
    } else if (rows.size() > m_rows.size()) {
        beginInsertRows({}, int(m_rows.size()), int(rows.size()) - 1);
        m_rows.append(rows.mid(m_rows.size()));
        endInsertRows();
    }
    for (int r = first; r <= last; ++r)
        m_rows[r] = rows.at(r);
    if (first <= last)
        emit dataChanged(index(first, 0), index(last, kColumns - 1), {Qt::DisplayRole});
    return firstChanged;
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
