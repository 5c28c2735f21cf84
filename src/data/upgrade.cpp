#include "upgrade.h"
#include "collation.h"
#include "history.h"
#include "new_database.h"
#include "schema.h"
#include "sort_keys.h"
#include "statement.h"
#include "transaction.h"
#include "handle.h"
#include "sqlite/sqlite_file.h"
#include "sqlite/sqlite_search_index.h"

#include "platform/places.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>


namespace data {

namespace {

QString quoted(const QString &name) { return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); }

// Version 1 -> 2: sort keys of the customer name, made for every row before their index
// is built (one pass instead of an index update per row); the rules they were made under;
// the indexes of the windows.
QVector<UpgradeStatement> toVersion2()
{
    QVector<UpgradeStatement> out;
    for (const TableDef &def : tables()) {
        if (def.since == 2)
            out << UpgradeStatement{createTableSql(def), {}};
    }
    for (const TableDef &def : tables()) {
        if (def.sortKeyed.isEmpty())
            continue;
        // One pass over the table makes every key: each row is rewritten once.
        QStringList assignments;
        for (const QString &field : def.sortKeyed) {
            out << UpgradeStatement{QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoted(def.name), sortkeys::columnSql(field)), {}};
            assignments << QStringLiteral("%1 = %2(%3)").arg(quoted(sortkeys::columnFor(field)),
                                                             QLatin1String(collation::kKeyFunction), quoted(field));
        }
        out << UpgradeStatement{QStringLiteral("UPDATE %1 SET %2").arg(quoted(def.name), assignments.join(QStringLiteral(", "))), {}};
        for (const QString &field : def.sortKeyed)
            out << UpgradeStatement{sortkeys::triggerSql(def, field), {}};
    }
    out << UpgradeStatement{QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(quoted(QStringLiteral("排序规则")), quoted(QStringLiteral("版本"))),
                            {collation::rulesVersion()}};
    for (const QString &index : version2Indexes())
        out << UpgradeStatement{index, {}};
    return out;
}

// Version 2 -> 3: the reminder scan's index, built in one pass over the members.
QVector<UpgradeStatement> toVersion3()
{
    QVector<UpgradeStatement> out;
    for (const QString &index : version3Indexes())
        out << UpgradeStatement{index, {}};
    return out;
}

// Version 3 -> 4: the service and complaint indexes the statistics count from.
QVector<UpgradeStatement> toVersion4()
{
    QVector<UpgradeStatement> out;
    for (const QString &index : version4Indexes())
        out << UpgradeStatement{index, {}};
    return out;
}

// Version 4 -> 5: the service index by name with the content before the date, in place of
// the one with the date first.
QVector<UpgradeStatement> toVersion5()
{
    QVector<UpgradeStatement> out;
    out << UpgradeStatement{QStringLiteral("DROP INDEX IF EXISTS \"%1\"").arg(version5Replaces()), {}};
    for (const QString &index : version5Indexes())
        out << UpgradeStatement{index, {}};
    return out;
}

// Version 5 -> 6: the outbox, the customers' yes/no to reminder messages (yes for everyone
// on file, as for a new customer), the delivered wording of each reminder item, and the flag
// for sending, given to the operators who hold every other flag: those who could grant it.
QVector<UpgradeStatement> toVersion6()
{
    QVector<UpgradeStatement> out;
    for (const auto &added : version6Columns())
        out << UpgradeStatement{QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoted(added.first), fieldSql(added.second)), {}};
    for (const TableDef &def : tables())
        if (def.since == 6)
            out << UpgradeStatement{createTableSql(def), {}};
    for (const QString &index : version6Indexes())
        out << UpgradeStatement{index, {}};
    const QStringList wording = deliveredMessageTemplates();
    for (int k = 0; k < wording.size(); ++k)
        out << UpgradeStatement{QStringLiteral("UPDATE 提醒功能初始表 SET 短信内容 = ? WHERE id = ("
                                               "SELECT id FROM 提醒功能初始表 ORDER BY id LIMIT 1 OFFSET ?)"),
                                {wording.at(k), k}};
    QStringList holdsAll;
    for (const QString &flag : permissionFields())
        if (flag != smsPermission())
            holdsAll << quoted(flag) + QStringLiteral(" = 1");
    out << UpgradeStatement{QStringLiteral("UPDATE 权限表 SET %1 = 1 WHERE %2").arg(quoted(smsPermission()), holdsAll.join(QStringLiteral(" AND "))), {}};
    return out;
}

// The version before the history -> kHistoryVersion: the history table, the operator it
// names, their indexes and the triggers of every table whose changes are kept.
QVector<UpgradeStatement> toHistoryVersion()
{
    QVector<UpgradeStatement> out;
    for (const QString &sql : history::upgradeStatements())
        out << UpgradeStatement{sql, {}};
    return out;
}

// The history's version -> kSearchVersion: the customer search index, made from the customers
// on file (a million take about a minute: each name's pinyin, then one pass per index).
QVector<UpgradeStatement> toSearchVersion()
{
    QVector<UpgradeStatement> out;
    for (const QString &sql : sqlite::searchIndexStatements())
        out << UpgradeStatement{sql, {}};
    return out;
}

bool run(Handle *db, const UpgradeStatement &s, QString *error)
{
    Statement st(db, s.sql, s.values);
    if (st.ok() && st.run())
        return true;
    *error = st.error() + QStringLiteral(" (") + s.sql.left(120) + QLatin1Char(')');
    return false;
}

} // namespace

QVector<UpgradeStatement> upgradeStatements(int from)
{
    switch (from) {
    case 1:
        return toVersion2();
    case 2:
        return toVersion3();
    case 3:
        return toVersion4();
    case 4:
        return toVersion5();
    case 5:
        return toVersion6();
    case kHistoryVersion - 1:
        return toHistoryVersion();
    case kSearchVersion - 1:
        return toSearchVersion();
    case kOrderVersion - 1:
        // Only the server's indexes change; the file's already give its order.
        return {};
    case kCountVersion - 1:
        // Only the server's indexes change; the file counts by month through its own.
        return {};
    default:
        return {};
    }
}

QVector<UpgradeStatement> upgradeSteps(int from)
{
    QVector<UpgradeStatement> all;
    for (int v = from; v < kSchemaVersion; ++v)
        all += upgradeStatements(v);
    // Building an index costs a pass and a sort of its table (a million services: seconds);
    // one that a later version replaces is left out, its drop stays (it drops nothing then).
    static const QRegularExpression created(QStringLiteral("^CREATE INDEX \"([^\"]+)\""));
    static const QRegularExpression dropped(QStringLiteral("^DROP INDEX IF EXISTS \"([^\"]+)\""));
    QStringList droppedLater;
    QVector<UpgradeStatement> out;
    for (qsizetype i = all.size() - 1; i >= 0; --i) {
        const UpgradeStatement &s = all.at(i);
        const QRegularExpressionMatch drop = dropped.match(s.sql);
        if (drop.hasMatch())
            droppedLater << drop.captured(1);
        const QRegularExpressionMatch create = created.match(s.sql);
        if (create.hasMatch() && droppedLater.contains(create.captured(1)))
            continue;
        out.prepend(s);
    }
    return out;
}

UpgradeOutcome upgradeDatabase(Handle *db, const QString &path, int fromVersion, const UpgradeProgress &progress)
{
    UpgradeOutcome r;
    if (fromVersion < 1 || fromVersion >= kSchemaVersion) {
        r.error = QStringLiteral("no upgrade from version %1").arg(fromVersion);
        return r;
    }
    QVector<UpgradeStatement> steps = upgradeSteps(fromVersion);
    steps << UpgradeStatement{QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion), {}};

    r.backupPath = platform::datedCopyName(path, QDateTime::currentDateTime());
    if (!sqlite::writeVerifiedCopy(db, r.backupPath, fromVersion, &r.error)) {
        r.backupPath.clear();
        return r;
    }
    Transaction tx(db);
    if (!tx.ok()) {
        r.error = tx.error().detail;
        return r;
    }
    for (int i = 0; i < steps.size(); ++i) {
        if (!run(db, steps.at(i), &r.error))
            return r;   // rolled back as the transaction goes
        if (progress)
            progress(i + 1, int(steps.size()));
    }
    if (!tx.commit()) {
        r.error = tx.error().detail;
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace data
