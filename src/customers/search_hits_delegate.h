#pragma once
// Paints a cell of the instant search's list as the style does, with the text's layout kept:
// the list is painted again at every keystroke, and laying its texts out (twice per cell, once
// to see whether to elide) cost more than the search itself. Successive keystrokes mostly
// narrow the same hits, so most texts are laid out once. A text too wide for its column, or a
// cell the simple path does not cover, is painted by the style as before.

#include <QHash>
#include <QStyledItemDelegate>
#include <memory>

class QTextLayout;

namespace customers {

class SearchHitsDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit SearchHitsDelegate(QObject *parent = nullptr);
    ~SearchHitsDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Kept by text too: the view measures its first row whenever that row changes.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    // The text laid out in one line of this width, or null when it would be elided.
    const QTextLayout *layoutOf(const QString &text, const QStyleOptionViewItem &option, int width) const;

    struct Key {
        QString text;
        int width;
        bool operator==(const Key &other) const { return width == other.width && text == other.text; }
    };
    friend size_t qHash(const Key &key, size_t seed) { return qHashMulti(seed, key.text, key.width); }
    mutable QHash<Key, std::shared_ptr<QTextLayout>> m_layouts;
    mutable QFont m_font;
    // The sizes of texts measured in m_sizeFont by m_sizeStyle, with the view's features.
    mutable QHash<QString, QSize> m_sizes;
    mutable QFont m_sizeFont;
    mutable const QStyle *m_sizeStyle = nullptr;
    mutable int m_sizeFeatures = 0;
};

} // namespace customers
