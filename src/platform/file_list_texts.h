#pragma once
// The file list of Qt's own file dialog as a Chinese desktop writes it. Qt takes the sizes
// and dates of that list from the machine's locale (English under LC_ALL=C) and names a
// folder "Folder" in a context its Chinese translation lacks; this model in front of the
// dialog's file system model writes them from the program's Chinese locale instead.

#include <QIdentityProxyModel>

class QFileDialog;

namespace platform {

class FileListTexts : public QIdentityProxyModel {
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
};

// Puts the texts above in front of a file dialog and gives its columns the room their texts
// take (Qt sizes them for English samples, cutting Chinese dates and types).
void speakChinese(QFileDialog &dialog);

} // namespace platform
