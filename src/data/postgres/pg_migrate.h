#pragma once
// Moving a club from its SQLite file to an empty server database: the schema, then every
// table's rows by COPY (the keys as they are, so every reference between rows holds), the key
// sequences after the largest keys, and a check of every table (rows and a checksum of its
// values read back from the server against the file's) before the one transaction commits.
// The file is only read; a failure leaves the server database empty and says why.

#include <QString>
#include <QVector>
#include <functional>

namespace data::postgres {

struct TableCheck {
    QString table;
    qint64 rows = 0;
    QString checksum;       // SHA-256 of the table's values in key order, the same on both sides
};

// How long one step of a move took, for finding where the time goes.
struct PhaseTime {
    QString phase;
    qint64 ms = 0;
};

struct MigrationOutcome {
    bool ok = false;
    QString error;
    QVector<TableCheck> tables;
    QVector<PhaseTime> phases;
};

MigrationOutcome migrateFile(const QString &file, const QString &conninfo, bool allowUnencrypted,
                             const std::function<void(const QString &table)> &progress = {});

} // namespace data::postgres
