#include "photo.h"

#include "data/connection.h"
#include "data/statement.h"
#include "platform/places.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>

namespace customers {

namespace {

bool hasControl(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar ch) { return ch.category() == QChar::Other_Control; });
}

bool hasSeparator(const QString &text)
{
    return text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\'));
}

// A transparent PNG is laid on white: a JPEG has no transparency and would turn it black.
QImage flattened(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return image;
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    return flat;
}

// The first free backup name: target.bak, then target-2.bak, target-3.bak ...
QString backupOf(const QString &target)
{
    QString name = target + QStringLiteral(".bak");
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = target + QStringLiteral("-%1.bak").arg(n);
    return name;
}

// Keeps the file at target as a backup of its own: an earlier backup is never replaced, so
// a photo replaced twice is still there.
bool keepBackup(const QString &target, bool move, QString *error)
{
    if (!QFile::exists(target))
        return true;
    const QString bak = backupOf(target);
    const bool ok = move ? QFile::rename(target, bak) : QFile::copy(target, bak);
    if (!ok)
        *error = QStringLiteral("无法保留原照片 %1").arg(QDir::toNativeSeparators(bak));
    return ok;
}

} // namespace

QString photoFolder() { return platform::dataFile(QStringLiteral("jpg")); }

QString photoFileName(const QString &cardNumber) { return cardNumber + QStringLiteral(".jpg"); }

bool isSafeCardNumber(const QString &cardNumber)
{
    return !hasSeparator(cardNumber) && !cardNumber.contains(QStringLiteral("..")) && !hasControl(cardNumber);
}

QString photoPath(const QString &photo)
{
    if (photo.isEmpty() || hasSeparator(photo) || hasControl(photo) || photo == QLatin1String(".")
        || photo == QLatin1String(".."))
        return {};
    return photoFolder() + QLatin1Char('/') + photo;
}

QString shownPhotoPath(const QString &photo)
{
    return QDir::toNativeSeparators(photoFolder() + QLatin1Char('/')) + photo;
}

QString storedPhotoName(data::Connection &db, qint64 key, data::DbError *error)
{
    data::Statement st(db.handle(), QStringLiteral("select 照片, 会员卡号 from 会员资料 where id=?"));
    st.bind(1, key);
    if (!st.step()) {
        *error = st.dbError();
        return {};
    }
    if (!st.text(0).isEmpty() && st.text(0) != photoFileName(QString()))
        return st.text(0);
    return st.text(1).isEmpty() ? QString() : photoFileName(st.text(1));
}

QString unreadablePicture(const QString &path)
{
    return QStringLiteral("%1 不是可以读取的图片文件").arg(QDir::toNativeSeparators(path));
}

QImage readPhoto(const QString &path, const QSize &fit)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    // A camera turned on its side records the picture across; the size read is before turning.
    if (size.isValid() && reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
        size.transpose();
    if (size.isValid() && fit.isValid() && (size.width() > fit.width() || size.height() > fit.height())) {
        QSize scaled = size.scaled(fit, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        if (reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
            scaled.transpose();
        reader.setScaledSize(scaled);
    }
    return reader.read();
}

bool storePhoto(const QString &source, const QString &target, QString *error)
{
    QString dummy;
    if (!error)
        error = &dummy;
    QImageReader reader(source);
    const QByteArray format = reader.format();
    const QImage image = reader.read();
    if (image.isNull()) {
        *error = unreadablePicture(source);
        return false;
    }
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
        *error = QStringLiteral("无法建立照片目录 %1").arg(QDir::toNativeSeparators(QFileInfo(target).absolutePath()));
        return false;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = out.errorString();
        return false;
    }
    if (format == "jpeg") {
        // The camera's own file, unchanged: no second compression, its orientation kept.
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly) || out.write(in.readAll()) < 0) {
            *error = in.errorString();
            out.cancelWriting();
            return false;
        }
    } else {
        QImageWriter writer(&out, "jpeg");
        writer.setQuality(90);
        if (!writer.write(flattened(image))) {
            *error = writer.errorString();
            out.cancelWriting();
            return false;
        }
    }
    if (!keepBackup(target, false, error)) {
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) {
        *error = out.errorString();
        return false;
    }
    return true;
}

bool removePhoto(const QString &target, QString *error)
{
    QString dummy;
    if (!error)
        error = &dummy;
    if (!QFile::exists(target))
        return true;
    return keepBackup(target, true, error);
}

} // namespace customers
