#pragma once
// Brings a database of an older schema version up to the current one when it is opened.
// First a copy of the file is written beside it through SQLite's online backup API
// ("rotaf.db.<yyyyMMdd-HHmmss>.bak") and checked; then every step runs in one transaction.
// A failed step, or a program killed during the steps, leaves the file as it was (SQLite
// rolls an interrupted transaction back when the file is next opened).

#include <QString>
#include <QVariantList>
#include <QVector>
#include <functional>

namespace data {
class Handle;
}

namespace data {

struct UpgradeStatement {
    QString sql;
    QVariantList values;
};

// The statements that take a database from version `from` to `from + 1`.
QVector<UpgradeStatement> upgradeStatements(int from);

// Every statement that takes a database from version `from` to the current one, in order,
// without the version mark. An index that a later version drops is not built on the way.
QVector<UpgradeStatement> upgradeSteps(int from);

struct UpgradeOutcome {
    bool ok = false;
    QString backupPath;     // the copy written before the steps, also when they failed
    QString error;
};

// Called after each statement with the number done and the number in all.
using UpgradeProgress = std::function<void(int done, int total)>;

// Upgrades the open handle's database, which is the file at path, from fromVersion.
UpgradeOutcome upgradeDatabase(Handle *db, const QString &path, int fromVersion,
                               const UpgradeProgress &progress = {});

} // namespace data
