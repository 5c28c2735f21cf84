#pragma once
// Customer photos: one file per customer in the folder "jpg" of the data folder, named after
// the card number with ".jpg". The stored name (照片) is built from typed text,
// so it is checked before it becomes a path: nothing may reach outside the photo folder.
// Photos from cameras are large; they are decoded straight to the size they are shown at.

#include <QImage>
#include <QSize>
#include <QString>

namespace data {
class Connection;
struct DbError;
}

namespace customers {

// "<data folder>/jpg"
QString photoFolder();

// What a save stores in 照片: the card number followed by ".jpg".
QString photoFileName(const QString &cardNumber);

// A card number whose photo name stays inside the photo folder: no "/", "\", ".." and no
// control character. Empty is allowed (the name is then ".jpg").
bool isSafeCardNumber(const QString &cardNumber);
inline const QString kUnsafeCardNumber = QStringLiteral("会员卡号不能含有 / \\ .. 或控制字符,请重新输入!");

// The path of a stored 照片 in the photo folder, or empty text when the name could lead
// elsewhere (a separator, "..", a control character).
QString photoPath(const QString &photo);
// The path the messages name: the folder and the stored name as they are.
QString shownPhotoPath(const QString &photo);

// The photo name of a stored customer as the database holds it, never as typed: its 照片,
// or its card number's name while 照片 is empty. Empty when the row is not in the table or
// has no card number (".jpg" would be every such customer's photo); error tells a failed read.
QString storedPhotoName(data::Connection &db, qint64 key, data::DbError *error);

// "<path> 不是可以读取的图片文件"
QString unreadablePicture(const QString &path);

// The image of a file decoded to fit within the given size (aspect ratio kept; a smaller
// image keeps its own size), turned as the camera recorded. A null image when the file is
// missing or is not a readable image.
QImage readPhoto(const QString &path, const QSize &fit);

// Makes an image file the photo at target: a JPEG is copied as it is, another readable
// image (PNG...) is converted to JPEG. The file is replaced atomically and the one it
// replaces is kept as target + ".bak" (target-2.bak, -3 ... when earlier backups are
// there: none is replaced). False with a message when nothing was changed.
bool storePhoto(const QString &source, const QString &target, QString *error);

// Removes the photo at target, keeping it as a backup as storePhoto does.
bool removePhoto(const QString &target, QString *error);

} // namespace customers
