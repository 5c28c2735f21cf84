#pragma once
// Compressed backup copies: a database file in and out of Debian's zstd library, streamed, so
// a large club's file never has to fit in memory.

#include <QString>

namespace admin {

// Writes `from` compressed into the existing file `to` (truncated), flushed to disk.
bool compressFile(const QString &from, const QString &to, QString *error);
// Writes the content of the compressed file `from` into the existing file `to`, flushed.
bool decompressFile(const QString &from, const QString &to, QString *error);
// True when the compressed file unpacks to exactly the bytes of `plain`.
bool unpacksTo(const QString &compressed, const QString &plain, QString *error);

} // namespace admin
