#pragma once
// A file the clerk exports (a dossier, a calendar) written whole or not at all: the content
// goes to a temporary file beside it that replaces it, flushed, only once complete. A file
// written over keeps its permissions; a new one holds customers' data and is private unless
// the club set otherwise (newFilePermissions()).

#include <QString>
#include <functional>

class QIODevice;

namespace platform {

// write fills the open file and returns false on failure, with its reason in *why (the file's
// own error when it leaves that empty). False with the reason in Chinese.
bool writeWholeFile(const QString &path, const std::function<bool(QIODevice &file, QString *why)> &write,
                    QString *error);

} // namespace platform
