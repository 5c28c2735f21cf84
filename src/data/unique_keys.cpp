#include "unique_keys.h"
#include "schema.h"

namespace data {

namespace {

QString quoted(const QString &name) { return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); }

UniqueKey key(const QString &table, const QStringList &columns, const QString &where = {})
{
    UniqueKey k{table, columns, where, table + QLatin1Char('_') + columns.last() + QStringLiteral("_唯一")};
    if (k.where.isEmpty())
        k.where = quoted(k.field()) + QStringLiteral(" <> ''");
    return k;
}

QVector<UniqueKey> buildKeys()
{
    const QString customers = QStringLiteral("会员资料");
    const QString members = QStringLiteral("\"客户类别\" = '会员' AND ");
    QVector<UniqueKey> keys{
        key(customers, {QStringLiteral("会员卡号")}, members + QStringLiteral("\"会员卡号\" <> ''")),
        key(customers, {QStringLiteral("档案编号")}, members + QStringLiteral("\"档案编号\" <> ''")),
        // A plate of blanks is no plate.
        key(customers, {QStringLiteral("客户类别"), QStringLiteral("车牌号")}, QStringLiteral("btrim(\"车牌号\") <> ''")),
        key(QStringLiteral("服务明细表"), {QStringLiteral("服务单号")}),
        key(QStringLiteral("投诉明细表"), {QStringLiteral("投诉单号")}),
    };
    for (const TableDef &def : tables()) {
        // The code tables: a code column and a name column (code_tree_openers.cpp).
        if (def.fields.size() < 2 || (def.fields[0].name != QStringLiteral("代码") && def.fields[0].name != QStringLiteral("项目编号")))
            continue;
        keys << key(def.name, {def.fields[0].name});
    }
    return keys;
}

} // namespace

const QVector<UniqueKey> &uniqueKeys()
{
    static const QVector<UniqueKey> keys = buildKeys();
    return keys;
}

QStringList uniqueKeyStatements()
{
    QStringList out;
    for (const UniqueKey &k : uniqueKeys()) {
        QStringList columns;
        for (const QString &c : k.columns)
            columns << quoted(c);
        out << QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3) WHERE %4")
                   .arg(quoted(k.index), quoted(k.table), columns.join(QLatin1Char(',')), k.where);
    }
    return out;
}

QString duplicateField(const DbError &error, const QString &table)
{
    if (error.kind != DbError::Kind::Constraint || error.constraint.isEmpty())
        return {};
    for (const UniqueKey &k : uniqueKeys())
        if (k.index == error.constraint && k.table.compare(table, Qt::CaseInsensitive) == 0)
            return k.field();
    return {};
}

} // namespace data
