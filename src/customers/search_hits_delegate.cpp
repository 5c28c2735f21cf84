#include "search_hits_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

namespace customers {

namespace {

// Enough for the hits of many keystrokes; beyond it the kept layouts start again.
constexpr int kKeptLayouts = 2000;

} // namespace

SearchHitsDelegate::SearchHitsDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

SearchHitsDelegate::~SearchHitsDelegate() = default;

const QTextLayout *SearchHitsDelegate::layoutOf(const QString &text, const QStyleOptionViewItem &option, int width) const
{
    if (option.font != m_font || m_layouts.size() > kKeptLayouts) {
        m_layouts.clear();
        m_font = option.font;
    }
    std::shared_ptr<QTextLayout> &kept = m_layouts[Key{text, width}];
    if (!kept) {
        // One line of the column's width, as the style lays a cell's text out.
        kept = std::make_shared<QTextLayout>(text, option.font);
        QTextOption textOption;
        textOption.setWrapMode(QTextOption::ManualWrap);
        textOption.setTextDirection(option.direction);
        textOption.setAlignment(QStyle::visualAlignment(option.direction, option.displayAlignment));
        kept->setTextOption(textOption);
        kept->setCacheEnabled(true);
        kept->beginLayout();
        QTextLine line = kept->createLine();
        if (line.isValid()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, 0));
        }
        const bool oneLine = !kept->createLine().isValid();
        kept->endLayout();
        if (!oneLine || (line.isValid() && line.naturalTextWidth() > width))
            kept.reset();
    }
    return kept.get();
}

QSize SearchHitsDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    // A cell of text alone, not wrapped: its size is its text's in its font.
    const bool plain = !(opt.features & ~QStyleOptionViewItem::HasDisplay) && !index.data(Qt::SizeHintRole).isValid();
    if (!plain)
        return QStyledItemDelegate::sizeHint(option, index);
    if (opt.font != m_sizeFont || style != m_sizeStyle || int(opt.features) != m_sizeFeatures || m_sizes.size() > kKeptLayouts) {
        m_sizes.clear();
        m_sizeFont = opt.font;
        m_sizeStyle = style;
        m_sizeFeatures = int(opt.features);
    }
    auto kept = m_sizes.constFind(opt.text);
    if (kept == m_sizes.constEnd())
        kept = m_sizes.insert(opt.text, QStyledItemDelegate::sizeHint(option, index));
    return *kept;
}

void SearchHitsDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const bool plain = !opt.text.isEmpty() && !(opt.features & (QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasCheckIndicator
                                                                   | QStyleOptionViewItem::HasDecoration))
                       && !(opt.state & QStyle::State_Editing) && opt.direction == Qt::LeftToRight
                       && (opt.displayAlignment & Qt::AlignVertical_Mask) == Qt::AlignVCenter;
    if (!plain) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The cell without its text: the style would lay the text out again only to measure it,
    // and a plain cell's text takes the whole width whatever it is.
    const QString text = opt.text;
    opt.text.clear();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget).adjusted(margin, 0, -margin, 0);
    const QTextLayout *layout = layoutOf(text, opt, textRect.width());
    if (!layout) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The panel, the selection and the focus as the style draws them; then the kept text
    // where and in the colour the style puts it.
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
        group = QPalette::Inactive;
    const QTextLine line = layout->lineAt(0);
    const QRect lineRect = QStyle::alignedRect(opt.direction, opt.displayAlignment & Qt::AlignVertical_Mask,
                                               QSize(textRect.width(), int(line.height())), textRect);
    const QPen pen = painter->pen();
    painter->setPen(opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    layout->draw(painter, QPointF(textRect.x(), lineRect.y()));
    painter->setPen(pen);
}

} // namespace customers
