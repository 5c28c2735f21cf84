#pragma once
// Which database the program works on: a server when --server or the settings' [Database]
// Server names one (libpq's URI or connection text, e.g. "service=club" for an entry of the
// service file), otherwise the SQLite file of the data folder. The password is never part of
// it: libpq reads it from ~/.pgpass (or the file PGPASSFILE names). [Database]
// AllowUnencrypted=true lets the program use an unencrypted connection to another machine.

#include <QString>

class QSettings;

namespace data {

struct ServerChoice {
    QString conninfo;               // empty text: the file
    bool allowUnencrypted = false;
};

// --server wins over the settings.
ServerChoice chooseServer(const QString &commandLine, const QSettings &settings);

} // namespace data
