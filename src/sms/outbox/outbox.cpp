#include "outbox.h"

#include "data/scratch_table.h"
#include "data/sql_values.h"
#include "data/statement.h"
#include "data/transaction.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace sms {

namespace {

constexpr int kWatchedItems = 10;

// The text of a row: the item's wording with the row's values in place of the placeholders
// (message_template.h renders the same for the preview). ?4 today, ?5 club, ?6 its phone.
QString renderSql()
{
    return QStringLiteral(
        "replace(replace(replace(replace(replace(replace(replace(i.wording, '{姓名}', coalesce(m.会员姓名, '')), "
        "'{车牌号}', coalesce(m.车牌号, '')), '{项目}', i.label), '{日期}', substr(g.datea, 1, 10)), "
        "'{天数}', CAST(julianday(substr(g.datea, 1, 10)) - julianday(?4) AS INTEGER)), '{公司}', ?5), '{电话}', ?6)");
}

// The listed rows with their item and customer: every row of the last reminder result, or the
// chosen ones (?7, a JSON array of row ids). Staff birthdays have no customer (numbera empty).
QString listedRows(bool chosen, bool outer)
{
    const QString join = outer ? QStringLiteral(" LEFT JOIN ") : QStringLiteral(" JOIN ");
    QString from = QStringLiteral(" FROM ") + data::ScratchRun::resultRows(QStringLiteral("g")) + join
                   + QStringLiteral("temp.sms_items i ON i.label = g.textb") + join
                   + QStringLiteral("会员资料 m ON m.id = g.numbera") + join
                   + QStringLiteral("temp.sms_mobiles x ON x.id = g.numbera WHERE 1");
    if (chosen)
        from += QStringLiteral(" AND g.id IN (SELECT value FROM json_each(?7))");
    return from;
}

struct Run {
    data::Handle *db;
    data::DbError error;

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
        if (!exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS sms_items (label TEXT COLLATE BINARY PRIMARY KEY, "
                                 "k INTEGER, wording TEXT)"))
            || !exec(QStringLiteral("DELETE FROM temp.sms_items")))
            return false;
        for (const OutboxItem &item : items)
            if (!exec(QStringLiteral("INSERT INTO temp.sms_items (label, k, wording) VALUES (?, ?, ?) ON CONFLICT DO NOTHING"),
                      {item.label, item.position, item.wording.isNull() ? QStringLiteral("") : item.wording}))
                return false;
        return true;
    }

    // The usable mobile of each listed customer, worked out once a customer rather than once
    // a listed row (a customer is listed for several items). ?7: the chosen rows, as above.
    bool fillMobiles(bool chosen, const QVariantList &values)
    {
        if (!exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS sms_mobiles (id INTEGER PRIMARY KEY, mobile TEXT)"))
            || !exec(QStringLiteral("DELETE FROM temp.sms_mobiles")))
            return false;
        QString listed = QStringLiteral("SELECT g.numbera FROM ") + data::ScratchRun::resultRows(QStringLiteral("g"));
        if (chosen)
            listed += QStringLiteral(" WHERE g.id IN (SELECT value FROM json_each(?7))");
        return exec(QStringLiteral("INSERT INTO temp.sms_mobiles (id, mobile) SELECT m.id, %1 FROM 会员资料 m WHERE m.id IN (%2)")
                        .arg(usableMobileSql(QStringLiteral("m.会员联系电话")), listed),
                    chosen ? values : QVariantList{});
    }
};

QString chosenRows(const QVector<qint64> &rows)
{
    QJsonArray ids;
    for (const qint64 id : rows)
        ids.append(id);
    return QString::fromUtf8(QJsonDocument(ids).toJson(QJsonDocument::Compact));
}

QString cleanedPhoneSql(const QString &column)
{
    return QStringLiteral("replace(replace(replace(replace(replace(coalesce(%1, ''), ' ', ''), '-', ''), '(', ''), ')', ''), '　', '')")
        .arg(column);
}

} // namespace

QString usableMobile(const QString &phone)
{
    QString n = phone;
    n.remove(QRegularExpression(QStringLiteral("[ \\-()　]")));
    if (n.startsWith(QLatin1String("+86")))
        n = n.mid(3);
    else if (n.startsWith(QLatin1String("0086")))
        n = n.mid(4);
    static const QRegularExpression mobile(QStringLiteral("^1[3-9][0-9]{9}$"));
    return mobile.match(n).hasMatch() ? n : QString();
}

QString usableMobileSql(const QString &column)
{
    const QString n = cleanedPhoneSql(column);
    const QString stripped = QStringLiteral("(CASE WHEN %1 GLOB '+86*' THEN substr(%1, 4) WHEN %1 GLOB '0086*' THEN substr(%1, 5) "
                                            "ELSE %1 END)")
                                 .arg(n);
    return QStringLiteral("(CASE WHEN %1 GLOB '1[3-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]' THEN %1 END)").arg(stripped);
}

QVector<OutboxItem> readOutboxItems(data::Handle *db, data::DbError *error)
{
    QVector<OutboxItem> items;
    // Stored order binds an item to its date, as for the reminder scan.
    data::Statement st(db, QStringLiteral("SELECT 项目, 短信内容 FROM 提醒功能初始表"));
    while (items.size() < kWatchedItems && st.step())
        items.append({int(items.size()) + 1, st.text(0), st.text(1)});
    if (!st.ok() && error)
        *error = st.dbError();
    return items;
}

QueueOutcome queueReminders(data::Handle *db, const QueueRequest &request)
{
    QueueOutcome out;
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
    const QString mobile = QStringLiteral("x.mobile");
    QVariantList values{state::Queued, data::dateTimeText(request.now), request.operatorName,
                        data::dateText(request.today), request.club, request.clubPhone};
    if (chosen)
        values << chosenRows(request.rows);
    if (!run.fillMobiles(chosen, values)) {
        out.error = run.error;
        return out;
    }
    {
        // Only ?7 (the chosen rows) of the insert's values is named here; the others bind to nothing.
        data::Statement count(db,
                              QStringLiteral("SELECT count(*), coalesce(sum(m.id IS NULL OR i.k IS NULL), 0), "
                                             "coalesce(sum(m.id IS NOT NULL AND i.k IS NOT NULL AND m.短信提醒 = 0), 0), "
                                             "coalesce(sum(m.id IS NOT NULL AND i.k IS NOT NULL AND m.短信提醒 = 1 AND %1 IS NULL), 0)")
                                      .arg(mobile)
                                  + listedRows(chosen, true),
                              chosen ? values : QVariantList{});
        if (!count.step()) {
            out.error = count.dbError();
            return out;
        }
        const int total = int(count.int64(0));
        out.notCustomers = int(count.int64(1));
        out.declined = int(count.int64(2));
        out.noMobile = int(count.int64(3));
        out.alreadyThere = total - out.notCustomers - out.declined - out.noMobile;
    }
    data::Statement insert(
        db,
        QStringLiteral("INSERT INTO 短信发件箱 (会员编号, 会员卡号, 会员姓名, 手机号码, 提醒序号, 提醒项目, 截止日期, 短信内容, "
                       "状态, 发送次数, 加入时间, 操作员) "
                       "SELECT m.id, m.会员卡号, m.会员姓名, %1, i.k, i.label, g.datea, %2, ?1, 0, ?2, ?3")
                .arg(mobile, renderSql())
            + listedRows(chosen, false)
            + QStringLiteral(" AND m.短信提醒 = 1 AND %1 IS NOT NULL ON CONFLICT DO NOTHING").arg(mobile),
        values);
    if (!insert.ok() || !insert.run()) {
        out.error = insert.dbError();
        return out;
    }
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
    data::Statement st(db, QStringLiteral("UPDATE 短信发件箱 SET 状态 = ?1 WHERE 状态 = ?2"), {state::InDoubt, state::Sending});
    if (st.ok() && st.run())
        return st.changes();
    if (error)
        *error = st.dbError();
    return -1;
}

int requeue(data::Handle *db, const QVector<qint64> &ids, data::DbError *error)
{
    data::Statement st(db,
                       QStringLiteral("UPDATE 短信发件箱 SET 状态 = ?1, 发送次数 = 0 WHERE 状态 IN (?2, ?3) "
                                      "AND id IN (SELECT value FROM json_each(?4))"),
                       {state::Queued, state::InDoubt, state::Failed, chosenRows(ids)});
    if (st.ok() && st.run())
        return st.changes();
    if (error)
        *error = st.dbError();
    return -1;
}

} // namespace sms
