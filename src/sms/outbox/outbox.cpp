/*
 * Queues reminder rows from the last reminder scan into 短信发件箱 and moves outbox rows between
 * states. queueReminders works in one transaction: it fills two temporary tables bound to the
 * connection (the items by label and each listed customer's usable mobile), counts why rows would
 * be left out, then inserts the rest with their text rendered in SQL, letting the table's conflict
 * rule skip rows already there. usableMobile and usableMobileSql apply one number rule, in C++ and
 * in SQL.
 */
#include "outbox.h"

#include "data/handle.h"
#include "data/scratch_table.h"
#include "data/sql_values.h"
#include "data/statement.h"
#include "data/transaction.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace sms {

namespace {

// Only this many items are read; an item's position, 1 to 10, becomes the row's 提醒序号.
constexpr int kWatchedItems = 10;

// The text of a row: the item's wording with the row's values in place of the placeholders
// (message_template.h renders the same for the preview). ?4 today, ?5 club, ?6 its phone.
QString renderSql(const data::Handle *db)
{
    // Keeps the first ten characters of the due date's text, so {日期} and the day count use that
    // text alone.
    const QString day = QStringLiteral("substr(%1, 1, 10)").arg(db->dateAsText(QStringLiteral("g.datea")));
    // The replaces run in the order of placeholders(); a null name or plate becomes empty, and
    // {天数} is the day count from ?4 to the due date cast to text.
    return QStringLiteral(
               "replace(replace(replace(replace(replace(replace(replace(i.wording, '{姓名}', coalesce(m.会员姓名, '')), "
               "'{车牌号}', coalesce(m.车牌号, '')), '{项目}', i.label), '{日期}', %1), "
               "'{天数}', CAST(%2 AS TEXT)), '{公司}', ?5), '{电话}', ?6)")
        .arg(day, db->daysBetween(QStringLiteral("?4"), day));
}

// The listed rows with their item and customer: every row of the last reminder result, or the
// chosen ones (a JSON array of row ids bound at `chosen`). Staff birthdays have no customer
// (numbera empty).
QString listedRows(const data::Handle *db, const QString &chosen, bool outer)
{
    // The count uses outer joins so rows lacking a customer or item are still counted; the insert
    // uses inner joins, which drop them.
    const QString join = outer ? QStringLiteral(" LEFT JOIN ") : QStringLiteral(" JOIN ");
    QString from = QStringLiteral(" FROM ") + data::ScratchRun::resultRows(QStringLiteral("g")) + join
                   + db->temporaryTable(QStringLiteral("sms_items")) + QStringLiteral(" i ON i.label = g.textb") + join
                   + QStringLiteral("会员资料 m ON m.id = g.numbera") + join
                   + db->temporaryTable(QStringLiteral("sms_mobiles")) + QStringLiteral(" x ON x.id = g.numbera WHERE 1 = 1");
    // The caller names the parameter: ?1 for the count, ?7 for the insert, where six values come
    // first.
    if (!chosen.isEmpty())
        from += QStringLiteral(" AND g.id IN (%1)").arg(db->integersOfJson(chosen));
    return from;
}

struct Run {
    data::Handle *db;
    data::DbError error;

    // A failing statement's error is kept in error for the caller to hand back.
    bool exec(const QString &sql, const QVariantList &values = {})
    {
        data::Statement st(db, sql, values);
        if (st.ok() && st.run())
            return true;
        error = st.dbError();
        return false;
    }

    // The items by label, the first of two with one label: the listed row names its item so.
    // The table stays with the connection (emptied each time): dropping it would fail while
    // any other statement of the connection is under way.
    bool fillItems(const QVector<OutboxItem> &items)
    {
        // Labels compare exactly (the plain text type of both engines).
        const QString table = db->temporaryTable(QStringLiteral("sms_items"));
        if (!exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS sms_items (label TEXT PRIMARY KEY, k INTEGER, wording TEXT)"))
            || !exec(QStringLiteral("DELETE FROM ") + table))
            return false;
        // Items go in in the given order, so with label as primary key a repeated label keeps the
        // earlier item; a null wording is stored as '' so replace() cannot turn the whole text
        // null.
        for (const OutboxItem &item : items)
            if (!exec(QStringLiteral("INSERT INTO %1 (label, k, wording) VALUES (?, ?, ?) ON CONFLICT DO NOTHING").arg(table),
                      {item.label, item.position, item.wording.isNull() ? QStringLiteral("") : item.wording}))
                return false;
        return true;
    }

    // The usable mobile of each listed customer, worked out once a customer rather than once
    // a listed row (a customer is listed for several items). The chosen rows, if any, as above.
    bool fillMobiles(const QVariant &chosen)
    {
        const QString table = db->temporaryTable(QStringLiteral("sms_mobiles"));
        if (!exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS sms_mobiles (id INTEGER PRIMARY KEY, mobile TEXT)"))
            || !exec(QStringLiteral("DELETE FROM ") + table))
            return false;
        // A customer listed for several items is picked once through IN; rows with an empty
        // numbera match no customer and get no mobile row.
        QString listed = QStringLiteral("SELECT g.numbera FROM ") + data::ScratchRun::resultRows(QStringLiteral("g"));
        if (chosen.isValid())
            listed += QStringLiteral(" WHERE g.id IN (%1)").arg(db->integersOfJson(QStringLiteral("?1")));
        // A customer whose number fails the rule still gets a row, with a null mobile, which the
        // count reads as no usable mobile.
        return exec(QStringLiteral("INSERT INTO %1 (id, mobile) SELECT m.id, %2 FROM 会员资料 m WHERE m.id IN (%3)")
                        .arg(table, usableMobileSql(QStringLiteral("m.会员联系电话")), listed),
                    chosen.isValid() ? QVariantList{chosen} : QVariantList{});
    }
};

// Ids 3, 7 and 12 give "[3,7,12]", which integersOfJson unpacks in SQL from one bound parameter.
QString chosenRows(const QVector<qint64> &rows)
{
    QJsonArray ids;
    for (const qint64 id : rows)
        ids.append(id);
    return QString::fromUtf8(QJsonDocument(ids).toJson(QJsonDocument::Compact));
}

QString cleanedPhoneSql(const QString &column)
{
    // The last character removed is the full-width space, matching the pattern in usableMobile.
    return QStringLiteral("replace(replace(replace(replace(replace(coalesce(%1, ''), ' ', ''), '-', ''), '(', ''), ')', ''), '　', '')")
        .arg(column);
}

} // namespace

QString usableMobile(const QString &phone)
{
    QString n = phone;
    // Example: "+86 139 1234 5678" loses its blanks, then its +86, leaving 13912345678, which
    // matches.
    n.remove(QRegularExpression(QStringLiteral("[ \\-()　]")));
    if (n.startsWith(QLatin1String("+86")))
        n = n.mid(3);
    else if (n.startsWith(QLatin1String("0086")))
        n = n.mid(4);
    // "12345678901" fails: its second digit is 2.
    static const QRegularExpression mobile(QStringLiteral("^1[3-9][0-9]{9}$"));
    return mobile.match(n).hasMatch() ? n : QString();
}

QString usableMobileSql(const QString &column)
{
    // ltrim(p, '0123456789') = '' holds only when every character of p is an ASCII digit; a number
    // failing any check yields null.
    const QString n = cleanedPhoneSql(column);
    // Each step names the one before it once: the cleaned number, without its prefix, then
    // eleven ASCII digits, the first 1, the second 3 to 9.
    return QStringLiteral("(SELECT CASE WHEN length(p) = 11 AND ltrim(p, '0123456789') = '' AND substr(p, 1, 1) = '1' "
                          "AND substr(p, 2, 1) IN ('3', '4', '5', '6', '7', '8', '9') THEN p END FROM "
                          "(SELECT CASE WHEN substr(n, 1, 3) = '+86' THEN substr(n, 4) "
                          "WHEN substr(n, 1, 4) = '0086' THEN substr(n, 5) ELSE n END AS p FROM (SELECT %1 AS n) AS cleaned) AS stripped)")
        .arg(n);
}

QVector<OutboxItem> readOutboxItems(data::Handle *db, data::DbError *error)
{
    QVector<OutboxItem> items;
    // Stored order binds an item to its date, as for the reminder scan.
    data::Statement st(db, QStringLiteral("SELECT 项目, 短信内容 FROM 提醒功能初始表 ORDER BY id"));
    // Positions count from 1 in id order, and the loop stops at ten items however many are stored.
    while (items.size() < kWatchedItems && st.step())
        items.append({int(items.size()) + 1, st.text(0), st.text(1)});
    // On a read error the items read so far are still returned, with the error set.
    if (!st.ok() && error)
        *error = st.dbError();
    return items;
}

QueueOutcome queueReminders(data::Handle *db, const QueueRequest &request)
{
    QueueOutcome out;
    // Every failure below returns before commit, leaving the transaction uncommitted.
    data::Transaction tx(db);
    if (!tx.ok()) {
        out.error = tx.error();
        return out;
    }
    Run run{db, {}};
    if (!run.fillItems(request.items)) {
        out.error = run.error;
        return out;
    }
    const bool chosen = !request.rows.isEmpty();
    const QVariant chosenIds = chosen ? QVariant(chosenRows(request.rows)) : QVariant();
    const QString mobile = QStringLiteral("x.mobile");
    // Positions fix the SQL parameters: ?1 state, ?2 time added, ?3 operator, ?4 today, ?5 club,
    // ?6 its phone and, only when rows are chosen, ?7 the ids.
    QVariantList values{state::Queued, data::dateTimeText(request.now), request.operatorName,
                        data::dateText(request.today), request.club, request.clubPhone};
    if (chosen)
        values << chosenIds;
    // Here the chosen ids are bound as ?1 of that statement alone.
    if (!run.fillMobiles(chosenIds)) {
        out.error = run.error;
        return out;
    }
    {
        // The groups exclude in order: no customer or item first, then customers with 短信提醒 = 0,
        // then those without a usable mobile; a row falls in at most one.
        data::Statement count(db,
                              QStringLiteral("SELECT count(*), count(CASE WHEN m.id IS NULL OR i.k IS NULL THEN 1 END), "
                                             "count(CASE WHEN m.id IS NOT NULL AND i.k IS NOT NULL AND m.短信提醒 = 0 THEN 1 END), "
                                             "count(CASE WHEN m.id IS NOT NULL AND i.k IS NOT NULL AND m.短信提醒 = 1 "
                                             "AND %1 IS NULL THEN 1 END)")
                                      .arg(mobile)
                                  + listedRows(db, chosen ? QStringLiteral("?1") : QString(), true),
                              chosen ? QVariantList{chosenIds} : QVariantList{});
        if (!count.step()) {
            out.error = count.dbError();
            return out;
        }
        const int total = int(count.int64(0));
        out.notCustomers = int(count.int64(1));
        out.declined = int(count.int64(2));
        out.noMobile = int(count.int64(3));
        // Example: 20 listed, 2 staff, 3 declined and 1 without a mobile leave 14 as alreadyThere
        // until the insert below is subtracted.
        out.alreadyThere = total - out.notCustomers - out.declined - out.noMobile;
    }
    // 发送次数 starts at 0; the conflict rule skips a row already queued, sent or in doubt.
    data::Statement insert(
        db,
        QStringLiteral("INSERT INTO 短信发件箱 (会员编号, 会员卡号, 会员姓名, 手机号码, 提醒序号, 提醒项目, 截止日期, 短信内容, "
                       "状态, 发送次数, 加入时间, 操作员) "
                       "SELECT m.id, m.会员卡号, m.会员姓名, %1, i.k, i.label, g.datea, %2, ?1, 0, ?2, ?3")
                .arg(mobile, renderSql(db))
            + listedRows(db, chosen ? QStringLiteral("?7") : QString(), false)
            + QStringLiteral(" AND m.短信提醒 = 1 AND %1 IS NOT NULL ON CONFLICT DO NOTHING").arg(mobile),
        values);
    if (!insert.ok() || !insert.run()) {
        out.error = insert.dbError();
        return out;
    }
    // changes() counts only rows inserted; with 10 added, the 14 above leave 4 counted as already
    // there.
    out.added = insert.changes();
    out.alreadyThere -= out.added;
    if (!tx.commit()) {
        out.error = tx.error();
        return out;
    }
    out.ok = true;
    return out;
}

QString queueReport(const QueueOutcome &o)
{
    // The added line is always written, even for 0; each other line only when its count is above
    // zero.
    QStringList lines{QStringLiteral("已加入短信发件箱 %1 条。").arg(o.added)};
    if (o.alreadyThere > 0)
        lines << QStringLiteral("%1 条已在发件箱中（待发送、已发送或存疑），没有再加入。").arg(o.alreadyThere);
    if (o.declined > 0)
        lines << QStringLiteral("%1 条的客户不接收短信提醒，没有加入。").arg(o.declined);
    if (o.noMobile > 0)
        lines << QStringLiteral("%1 条没有可用的手机号码，没有加入。").arg(o.noMobile);
    if (o.notCustomers > 0)
        lines << QStringLiteral("%1 条是公司员工的生日，不发短信。").arg(o.notCustomers);
    return lines.join(QLatin1Char('\n'));
}

int markInDoubt(data::Handle *db, data::DbError *error)
{
    // Every 发送中 row becomes 存疑; returns how many, or -1 with the error set.
    data::Statement st(db, QStringLiteral("UPDATE 短信发件箱 SET 状态 = ?1 WHERE 状态 = ?2"), {state::InDoubt, state::Sending});
    if (st.ok() && st.run())
        return st.changes();
    if (error)
        *error = st.dbError();
    return -1;
}

int requeue(data::Handle *db, const QVector<qint64> &ids, data::DbError *error)
{
    // The ids travel as one JSON parameter ?4, so any number of them takes one statement.
    data::Statement st(db,
                       QStringLiteral("UPDATE 短信发件箱 SET 状态 = ?1, 发送次数 = 0 WHERE 状态 IN (?2, ?3) "
                                      "AND id IN (%1)")
                           .arg(db->integersOfJson(QStringLiteral("?4"))),
                       {state::Queued, state::InDoubt, state::Failed, chosenRows(ids)});
    if (st.ok() && st.run())
        return st.changes();
    if (error)
        *error = st.dbError();
    return -1;
}

} // namespace sms
