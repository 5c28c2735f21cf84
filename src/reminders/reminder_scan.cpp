#include "reminder_scan.h"

#include "data/dm.h"
#include "data/ordering.h"
#include "data/scratch_table.h"
#include "data/sql_values.h"

namespace reminders {

namespace {

// Member order of the scan: by name over all items, by card number for one item. Equal
// names or card numbers keep the order of entry, so two runs list the same way.
enum class MemberOrder { ByName, ByCard };

QString quoted(const QString &name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// This year's birthday from a stored birth date, in the stored date form: month and day
// taken from the text so no date format is involved; ?1 is the 29 February stand-in of
// this year and ?2 the year.
QString birthdayExpression(const QString &column)
{
    return QStringLiteral("CASE WHEN %1 IS NULL OR %1 = '' THEN NULL "
                          "WHEN substr(%1, 6, 5) = '02-29' THEN ?1 "
                          "ELSE ?2 || substr(%1, 5, 6) || ' 00:00:00' END")
        .arg(column);
}

struct Scan {
    data::TDm1 &dm;
    const ScanOptions &options;
    QString error;

    bool exec(const QString &sql, const QVariantList &values = {})
    {
        if (dm.ADO_system.exec(sql, values))
            return true;
        error = dm.ADO_system.lastError();
        return false;
    }

    // ?1, ?2: the birthday parameters; ?3: today's start, the birthdays' lower bound.
    QVariantList commonValues() const
    {
        const int year = options.today.year();
        return {data::dateText(birthdayInYear(QDate(2000, 2, 29), year)),
                QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0')), data::dayStartText(options.today)};
    }

    // The first day after an item's lead time; a date before it is due.
    QString upperBound(const ReminderItem &item) const { return data::dayStartText(options.today.addDays(item.leadDays + 1)); }

    // The active members, optionally of one person in charge, with what a reminder row
    // shows of them, in scan order: a member's position is its rowid in this table.
    bool collectMembers(MemberOrder order)
    {
        QStringList columns{QStringLiteral("会员卡号"), QStringLiteral("会员姓名"), QStringLiteral("车牌号"),
                            QStringLiteral("会员联系地址"), QStringLiteral("会员联系电话"), QStringLiteral("责任人")};
        QStringList names{QStringLiteral("card"), QStringLiteral("name"), QStringLiteral("plate"),
                          QStringLiteral("address"), QStringLiteral("phone"), QStringLiteral("person")};
        for (int k = 1; k <= watchedFields().size(); ++k) {
            columns << quoted(watchedFields().at(k - 1));
            names << QStringLiteral("d%1").arg(k);
        }
        QStringList selected;
        for (int i = 0; i < columns.size(); ++i)
            selected << columns.at(i) + QStringLiteral(" AS ") + names.at(i);
        QString select = QStringLiteral("SELECT %1 FROM 会员资料 WHERE (客户类别 = ?)AND(停用 = 0)")
                             .arg(selected.join(QStringLiteral(", ")));
        QVariantList values{QStringLiteral("会员")};
        if (!options.person.isEmpty()) {
            select += QStringLiteral("AND(责任人 = ?)");
            values << options.person;
        }
        select += order == MemberOrder::ByName ? QStringLiteral(" ORDER BY 会员姓名, id") : QStringLiteral(" ORDER BY 会员卡号, id");
        // Names and card numbers sort as everywhere in the program (pinyin order).
        const QString sql = QStringLiteral("INSERT INTO temp.reminder_members (%1) ").arg(names.join(QStringLiteral(", ")))
                            + data::programOrdering(dm.ADO_system.handle(), select);
        return exec(QStringLiteral("CREATE TEMP TABLE reminder_members (%1)").arg(names.join(QStringLiteral(", "))))
            && exec(QStringLiteral("CREATE TEMP TABLE reminder_items (k INTEGER PRIMARY KEY, label TEXT, upper TEXT)"))
            && exec(sql, values);
    }

    // One row per member and item that is due, member by member, items in stored order.
    // Both tables are walked by rowid, so the rows come in order without sorting them.
    bool insertMemberHits(const QVector<ReminderItem> &items)
    {
        if (!exec(QStringLiteral("DELETE FROM temp.reminder_items")))
            return false;
        for (const ReminderItem &item : items)
            if (!exec(QStringLiteral("INSERT INTO temp.reminder_items (k, label, upper) VALUES (?, ?, ?)"),
                      {item.position, item.label, upperBound(item)}))
                return false;
        QStringList cases;
        for (int k = 1; k <= watchedFields().size(); ++k)
            cases << QStringLiteral("WHEN %1 THEN %2")
                         .arg(k)
                         .arg(k == kBirthdayItem ? birthdayExpression(QStringLiteral("m.d%1").arg(k))
                                                 : QStringLiteral("m.d%1").arg(k));
        const QString sql = QStringLiteral(
            "WITH hits AS (SELECT m.rowid AS pos, i.k AS k, i.label AS label, i.upper AS upper, m.card AS card, "
            "m.name AS name, m.plate AS plate, m.address AS address, m.phone AS phone, m.person AS person, "
            "CASE i.k %1 END AS d FROM temp.reminder_members m CROSS JOIN temp.reminder_items i) "
            "INSERT INTO 通用 (texta, textb, textc, textd, texte, textf, textg, datea) "
            "SELECT card, label, name, CASE WHEN k = %2 THEN NULL ELSE plate END, address, phone, person, d "
            "FROM hits WHERE d IS NOT NULL AND d <> '' AND d < upper AND (k <> %2 OR d >= ?3) "
            "ORDER BY pos, k")
                                .arg(cases.join(QLatin1Char(' ')))
                                .arg(kBirthdayItem);
        return exec(sql, commonValues());
    }

    // Staff birthdays, by name, whoever is in charge of the members.
    bool insertStaffBirthdays(const ReminderItem &birthday)
    {
        QVariantList values = commonValues();
        values << QStringLiteral("公司员工") << birthday.label << upperBound(birthday);
        const QString select = QStringLiteral("SELECT ?4, ?5, 员工姓名, %1 AS t FROM 公司员工 "
                                              "WHERE t IS NOT NULL AND t >= ?3 AND t < ?6 ORDER BY 员工姓名, id")
                                   .arg(birthdayExpression(QStringLiteral("出生日期")));
        const QString sql = QStringLiteral("INSERT INTO 通用 (texta, textb, textc, datea) ")
                            + data::programOrdering(dm.ADO_system.handle(), select);
        return exec(sql, values);
    }
};

} // namespace

const QStringList &watchedFields()
{
    static const QStringList fields{
        QStringLiteral("养路费截止时间"), QStringLiteral("车辆年审截止时间"), QStringLiteral("保险截止时间"),
        QStringLiteral("车船税截止时间"), QStringLiteral("路桥票截止时间"), QStringLiteral("驾证年审截止时间"),
        QStringLiteral("出生日期"),       QStringLiteral("级别结束日期"),     QStringLiteral("驾驶证换证时间"),
        QStringLiteral("交强险截止时间")};
    return fields;
}

QVector<ReminderItem> readReminderItems(data::TDm1 &dm, QString *error)
{
    QVector<ReminderItem> items;
    if (!data::TDm1::load(dm.q_txcsb, {QStringLiteral("select * from 提醒功能初始表")})) {
        if (error)
            *error = dm.q_txcsb.lastError();
        return items;
    }
    for (dm.q_txcsb.first(); !dm.q_txcsb.eof() && items.size() < watchedFields().size(); dm.q_txcsb.next())
        items.append({int(items.size()) + 1, dm.q_txcsb.asString(QStringLiteral("项目")),
                      int(dm.q_txcsb.asInteger(QStringLiteral("期限")))});
    dm.q_txcsb.close();
    return items;
}

QDate birthdayInYear(const QDate &birth, int year)
{
    if (!birth.isValid())
        return {};
    if (birth.month() == 2 && birth.day() == 29 && !QDate::isLeapYear(year))
        return QDate(year, 2, 28);
    return QDate(year, birth.month(), birth.day());
}

bool runReminderScan(data::TDm1 &dm, const QVector<ReminderItem> &items, const ScanOptions &options, QString *error)
{
    Scan scan{dm, options, {}};
    data::ScratchRun run(dm);
    const auto failed = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (!run.begin())
        return failed(run.lastError());

    bool ok = true;
    if (options.item.isEmpty()) {
        ok = scan.collectMembers(MemberOrder::ByName) && scan.insertMemberHits(items);
        if (ok && items.size() >= kBirthdayItem)
            ok = scan.insertStaffBirthdays(items.at(kBirthdayItem - 1));
    } else {
        ok = scan.collectMembers(MemberOrder::ByCard);
        // Labels are matched exactly; two rows with the same label are two passes.
        for (const ReminderItem &item : items) {
            if (!ok)
                break;
            if (item.label != options.item)
                continue;
            ok = scan.insertMemberHits({item});
            if (ok && item.position == kBirthdayItem)
                ok = scan.insertStaffBirthdays(item);
        }
    }
    if (!ok || !scan.exec(QStringLiteral("DROP TABLE temp.reminder_members"))
        || !scan.exec(QStringLiteral("DROP TABLE temp.reminder_items")))
        return failed(scan.error);   // the run rolls back
    if (!run.finish(QString()))
        return failed(run.lastError());
    return true;
}

} // namespace reminders
