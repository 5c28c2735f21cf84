#include "count_loops.h"

#include "data/ordering.h"
#include "data/schema.h"
#include "data/statement.h"

namespace stats {

namespace {

// "select count(操作员) as rs from <table> where <condition>" (no where for an empty one).
bool countOne(data::Handle *db, const QString &table, const data::ConditionBuilder &condition, qint64 *rs,
              data::DbError *error)
{
    data::Statement st(db, QStringLiteral("select count(操作员) as rs from ") + data::ConditionBuilder::quoteName(table)
                               + whereClause(condition),
                       condition.values());
    if (!st.step()) {
        *error = st.ok() ? data::DbError::own(data::DbError::Kind::Other, QStringLiteral("no count")) : st.dbError();
        return false;
    }
    *rs = st.int64(0);
    return true;
}

// The names of a category query in its order; a missing name reads as the empty text.
bool readNames(data::Handle *db, const QString &sql, const QString &field, const QVariantList &values,
               QStringList *names, data::DbError *error)
{
    // Ordered as the program orders every list it opens.
    data::Statement st(db, data::programOrdering(db, sql), values);
    int column = -1;
    while (st.step()) {
        if (column < 0)
            for (int c = 0; c < st.columnCount(); ++c)
                if (st.columnName(c) == field)
                    column = c;
        names->append(st.isNull(column) ? QString(QLatin1String("")) : st.text(column));
    }
    if (!st.ok()) {
        *error = st.dbError();
        return false;
    }
    return true;
}

// Stored order is the order of the row keys: a table read without an order comes so from
// the file, not from the server, which moves a row it rewrites.
QString keyOf(const QString &table)
{
    const data::TableDef *def = data::findTable(table);
    return data::ConditionBuilder::quoteName(def ? def->keyField : QStringLiteral("id"));
}

QString storedOrder(const QString &table) { return QStringLiteral(" order by ") + keyOf(table); }

CountOutcome failed(const data::DbError &error)
{
    CountOutcome out;
    out.error = error;
    return out;
}

} // namespace

CountOutcome countCategoriesLoop(data::Handle *db, const CategoryCount &spec, const data::ConditionBuilder &where)
{
    QString sql = QStringLiteral("select * from ") + data::ConditionBuilder::quoteName(spec.categoryTable);
    // Names of one order in stored order; missing names first (programOrdering).
    if (spec.orderByName)
        sql += QStringLiteral(" order by %1,%2")
                   .arg(data::ConditionBuilder::quoteName(spec.categoryField), keyOf(spec.categoryTable));
    else
        sql += storedOrder(spec.categoryTable);
    QStringList names;
    data::DbError error;
    if (!readNames(db, sql, spec.categoryField, {}, &names, &error))
        return failed(error);
    CountOutcome out;
    for (const QString &name : names) {
        data::ConditionBuilder c = where;
        if (spec.match == Match::Equals)
            c.equals(spec.countedField, name);
        else
            c.contains(spec.countedField, name);
        qint64 rs = 0;
        if (!countOne(db, spec.countedTable, c, &rs, &error))
            return failed(error);
        out.rows.append({QString(), name, rs});
    }
    out.ok = true;
    return out;
}

CountOutcome countSexesLoop(data::Handle *db, const data::ConditionBuilder &where)
{
    CountOutcome out;
    data::DbError error;
    for (const QString &sex : {QStringLiteral("男"), QStringLiteral("女"), QString()}) {
        data::ConditionBuilder c = where;
        if (!sex.isEmpty())
            c.raw(QStringLiteral("性别=?"), {sex});
        qint64 rs = 0;
        if (!countOne(db, QStringLiteral("会员资料"), c, &rs, &error))
            return failed(error);
        out.rows.append({QString(), sex.isEmpty() ? QStringLiteral("全部") : sex, rs});
    }
    out.ok = true;
    return out;
}

CountOutcome countAgesLoop(data::Handle *db, const QVector<AgeBracket> &brackets, const data::ConditionBuilder &where)
{
    CountOutcome out;
    data::DbError error;
    for (const AgeBracket &b : brackets) {
        data::ConditionBuilder c = where;
        c.dayRange(QStringLiteral("出生日期"), b.bornFrom, b.bornTo);
        qint64 rs = 0;
        if (!countOne(db, QStringLiteral("会员资料"), c, &rs, &error))
            return failed(error);
        out.rows.append({QString(), b.label, rs});
    }
    out.ok = true;
    return out;
}

CountOutcome countMonthsLoop(data::Handle *db, const MonthlyCount &spec, int year, const QString &yearText,
                             const QString &content)
{
    CountOutcome out;
    data::DbError error;
    for (int m = 1; m <= 12; ++m) {
        data::ConditionBuilder c;
        if (!content.isEmpty())
            c.equals(spec.contentField, content);
        const DateRange r = monthRange(year, m);
        c.dayRange(spec.dateField, r.from, r.to);
        qint64 rs = 0;
        if (!countOne(db, spec.table, c, &rs, &error))
            return failed(error);
        out.rows.append({yearText, monthText(m), rs});
    }
    out.ok = true;
    return out;
}

CountOutcome countCustomerItemsLoop(data::Handle *db, const DateRange &range, int customerLimit)
{
    QStringList customers, items;
    data::DbError error;
    if (!readNames(db, QStringLiteral("select * from 会员资料 where 停用=?") + storedOrder(QStringLiteral("会员资料")),
                   QStringLiteral("会员姓名"), {0}, &customers, &error)
        || !readNames(db, QStringLiteral("select * from 服务项目") + storedOrder(QStringLiteral("服务项目")),
                      QStringLiteral("服务项目"), {}, &items, &error))
        return failed(error);
    if (customerLimit > 0 && customers.size() > customerLimit)
        customers = customers.mid(0, customerLimit);
    const data::ConditionBuilder where = dayCondition(QStringLiteral("服务时间"), range);
    CountOutcome out;
    for (const QString &customer : customers) {
        for (const QString &item : items) {
            data::ConditionBuilder c = where;
            c.contains(QStringLiteral("服务内容"), item);
            c.equals(QStringLiteral("会员姓名"), customer);
            qint64 rs = 0;
            if (!countOne(db, QStringLiteral("服务明细表"), c, &rs, &error))
                return failed(error);
            if (rs > 0)
                out.rows.append({customer, item, rs});
        }
    }
    out.ok = true;
    return out;
}

} // namespace stats
