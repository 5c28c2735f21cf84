/*
 * Shows the automatic copies of a folder as a read-only, single-selection table, one row per copy
 * in listAutoCopies' order. showFolder stores each copy's path on its date cell, and pathAt reads
 * it back, both for callers and for the chosen signal raised when the current row changes.
 */
#include "auto_copy_list.h"
#include "auto_backup.h"

#include <QHeaderView>
#include <QLocale>

namespace admin {

AutoCopyList::AutoCopyList(QWidget *parent)
    : QTableWidget(0, 4, parent)
{
    setObjectName(QStringLiteral("autoCopies"));
    setAccessibleName(QStringLiteral("自动备份"));
    setHorizontalHeaderLabels({QStringLiteral("日期"), QStringLiteral("时间"), QStringLiteral("大小"), QStringLiteral("已校验")});
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    setMinimumSize(420, 180);
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row) {
        // The row is -1 when the current cell goes away, for example when showFolder clears the
        // table, so no empty path is emitted.
        if (row >= 0)
            emit chosen(pathAt(row));
    });
}

void AutoCopyList::showFolder(const QString &folder)
{
    const QVector<AutoCopy> copies = listAutoCopies(folder);
    // Clearing first drops the previous folder's items before the new rows are filled.
    setRowCount(0);
    setRowCount(int(copies.size()));
    // A fixed locale makes sizes read the same on any system: 1024-based units with one decimal,
    // so 1536 bytes shows as 1.5 of the kilo unit.
    const QLocale locale(QLocale::Chinese, QLocale::China);
    for (int r = 0; r < copies.size(); ++r) {
        const AutoCopy &c = copies.at(r);
        auto *date = new QTableWidgetItem(c.made.toString(QStringLiteral("yyyy-MM-dd")));
        date->setData(Qt::UserRole, c.path);
        setItem(r, 0, date);
        setItem(r, 1, new QTableWidgetItem(c.made.toString(QStringLiteral("HH:mm:ss"))));
        auto *size = new QTableWidgetItem(locale.formattedDataSize(c.size, 1, QLocale::DataSizeTraditionalFormat)
                                          + (c.compressed ? QStringLiteral(" (压缩)") : QString()));
        size->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setItem(r, 2, size);
        // Every row says yes, because listAutoCopies lists only final names, and a copy gets its
        // final name only once it is verified.
        setItem(r, 3, new QTableWidgetItem(QStringLiteral("是")));
    }
    resizeColumnsToContents();
}

QString AutoCopyList::pathAt(int row) const
{
    const QTableWidgetItem *first = item(row, 0);
    // A row with no date cell gives an empty path.
    return first ? first->data(Qt::UserRole).toString() : QString();
}

} // namespace admin
