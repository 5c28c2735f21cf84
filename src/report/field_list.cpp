#include "field_list.h"

#include "field_text.h"
#include "page_canvas.h"

#include <QMimeData>

namespace report {

FieldList::FieldList(QWidget *parent)
    : QListWidget(parent)
{
    setObjectName(QStringLiteral("fieldList"));
    setAccessibleName(QStringLiteral("字段"));
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void FieldList::setNames(const QStringList &fields, const QStringList &variables)
{
    clear();
    for (const QString &f : fields) {
        auto *item = new QListWidgetItem(f, this);
        item->setData(Qt::UserRole, fieldPlaceholder(f));
    }
    for (const QString &v : variables) {
        auto *item = new QListWidgetItem(QLatin1Char('@') + v, this);
        item->setData(Qt::UserRole, fieldPlaceholder(QLatin1Char('@') + v));
        item->setForeground(QColor(0, 100, 0));
    }
}

QString FieldList::placeholderOf(const QListWidgetItem *item)
{
    return item ? item->data(Qt::UserRole).toString() : QString();
}

QStringList FieldList::mimeTypes() const { return {QLatin1String(kFieldMimeType)}; }

QMimeData *FieldList::mimeData(const QList<QListWidgetItem *> &items) const
{
    if (items.isEmpty())
        return nullptr;
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(kFieldMimeType), placeholderOf(items.first()).toUtf8());
    mime->setText(placeholderOf(items.first()));
    return mime;
}

} // namespace report
