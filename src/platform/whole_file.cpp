#include "whole_file.h"

#include "places.h"

#include <QFileInfo>
#include <QSaveFile>

namespace platform {

bool writeWholeFile(const QString &path, const std::function<bool(QIODevice &file, QString *why)> &write,
                    QString *error)
{
    QSaveFile file(path);
    const bool replacing = QFileInfo::exists(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("无法创建文件 %1：%2").arg(path, file.errorString());
        return false;
    }
    if (!replacing)
        file.setPermissions(newFilePermissions());
    QString why;
    if (!write(file, &why)) {
        file.cancelWriting();
        if (error)
            *error = QStringLiteral("无法写入文件 %1：%2").arg(path, why.isEmpty() ? file.errorString() : why);
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = QStringLiteral("无法保存文件 %1：%2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace platform
