#pragma once
// The list of the instant search's hits: a tree view that keeps each row as it painted it,
// the row's texts, selection and state its key, and puts the picture back when the row is
// painted again. A keystroke repaints the whole list; painting its cells anew through the
// style cost more than finding them. Whatever the picture depends on beside the row (the
// columns' places, the rows' height, the font, palette or style) changing drops them all; a
// row under the mouse, another delegate, or a background that is not one plain colour is
// painted as the tree view paints it.

#include "search_hits_model.h"

#include <QCache>
#include <QPixmap>
#include <QTreeView>
#include <array>

namespace customers {

class SearchHitsView : public QTreeView {
    Q_OBJECT
public:
    explicit SearchHitsView(QWidget *parent = nullptr);

protected:
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void changeEvent(QEvent *event) override;

private:
    struct RowKey {
        SearchHitsModel::Row texts;
        std::array<int, 4> state;   // the style state, the columns chosen, the current column, focus
        bool operator==(const RowKey &other) const { return state == other.state && texts == other.texts; }
    };
    friend size_t qHash(const RowKey &key, size_t seed)
    {
        return qHashMulti(seed, qHashRange(key.texts.begin(), key.texts.end()), qHashRange(key.state.begin(), key.state.end()));
    }
    // The viewport's width, the row height, the pixel ratio, each column's place and width.
    using Layout = std::array<int, 3 + 2 * SearchHitsModel::kColumns>;

    mutable QCache<RowKey, QPixmap> m_painted;
    mutable Layout m_layout{};
};

} // namespace customers
