/*
 * Puts Chinese column headers and Chinese type, size and date texts on top of a QFileSystemModel.
 * Other roles, the name column and other source models pass through unchanged. speakChinese
 * installs this proxy on a file dialog and sizes its detail view's columns to fit.
 */
#include "file_list_texts.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QTreeView>

namespace platform {

namespace {
// The columns of QFileSystemModel.
enum Column { Name, Size, Type, Modified };
} // namespace

// Changes only display text, only for valid indexes over a QFileSystemModel, and never the name
// column.
QVariant FileListTexts::data(const QModelIndex &index, int role) const
{
    const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
    if (role != Qt::DisplayRole || !files || !index.isValid() || index.column() == Name)
        return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    const QFileInfo info = files->fileInfo(source);
    const QLocale locale;
    switch (index.column()) {
    case Size:
        // Folders get no size. File sizes use the default QLocale, which follows the program's
        // locale rather than the machine's.
        return info.isDir() ? QString() : locale.formattedDataSize(info.size());
    // Drives, folders, broken links and anything that is not a regular file get fixed Chinese
    // kinds. Regular files fall through to the source model.
    case Type:
        // Files keep their kind as the MIME database names it, which follows the locale.
        if (info.isRoot())
            return QStringLiteral("驱动器");
        if (info.isDir())
            return QStringLiteral("文件夹");
        if (info.isSymLink() && !info.exists())
            return QStringLiteral("快捷方式");
        if (!info.isFile())
            return QStringLiteral("未知");
        break;
    case Modified:
        return locale.toString(info.lastModified(), QLocale::ShortFormat);
    default:
        break;
    }
    return QIdentityProxyModel::data(index, role);
}

QVariant FileListTexts::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal display headers for the four known columns are replaced.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        switch (section) {
        case Name: return QStringLiteral("名称");
        case Size: return QStringLiteral("大小");
        case Type: return QStringLiteral("类型");
        case Modified: return QStringLiteral("修改日期");
        default: break;
        }
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
}

void speakChinese(QFileDialog &dialog)
{
    // The dialog owns the proxy, which goes away with it.
    dialog.setProxyModel(new FileListTexts(&dialog));
    // Qt's detail view is found by its object name. Without it, only the resize below happens.
    if (auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(Name, QHeaderView::Stretch);
        for (int column : {Size, Type, Modified})
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    // Room for the name beside the other columns at their full width.
    dialog.resize(dialog.size().expandedTo(QSize(800, 480)));
}

} // namespace platform
