#pragma once
// A compound file (the container of .xls workbooks) holding one stream under the root storage.
// Version 3 with 512-byte sectors; a stream under 4,096 bytes goes into the mini stream as the
// format requires, and a FAT of more than 109 sectors is listed through DIFAT sectors.

#include <QByteArrayList>
#include <QString>

class QIODevice;

namespace listwin {

// Writes the compound file with one stream whose content is the concatenation of parts.
bool writeCompoundFile(QIODevice &out, const QString &streamName, const QByteArrayList &parts,
                       QString *error);

} // namespace listwin
