#include "reminder_scan.h"

#include "data/dm.h"
#include "data/ordering.h"
#include "data/schema.h"
#include "data/scratch_table.h"
#include "data/sql_values.h"

#include <QPair>

namespace reminders {

namespace {

// Member order of the scan: by name over all items, by card number for one item. Equal
// names or card numbers keep the order of entry, so two runs list the same way.
enum class MemberOrder { ByName, ByCard };

QString quoted(const QString &name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// This year's birthday from a stored birth date, as a stored date: month and day taken
// from the date's text so no date format is involved; ?1 is the 29 February stand-in of
// this year and ?2 the year.
QString birthdayExpression(const data::Handle &db, const QString &column)
{
    return db.textAsDate(QStringLiteral("(CASE WHEN %1 IS NULL OR %1 = '' THEN NULL "
                                        "WHEN substr(%1, 6, 5) = '02-29' THEN ?1 "
                                        "ELSE ?2 || substr(%1, 5, 6) || ' 00:00:00' END)")
                             .arg(db.dateAsText(column)));
}

struct Scan {
    data::TDm1 &dm;
    data::ScratchRun &run;
    const ScanOptions &options;
    data::DbError error;

    const data::Handle &db() const { return *dm.ADO_system.handle(); }

    bool exec(const QString &sql, const QVariantList &values = {})
    {
        if (dm.ADO_system.exec(sql, values))
            return true;
        error = dm.ADO_system.lastDbError();
        return false;
    }

    // The rows of a select into the named columns of the run's result.
    bool insert(const QStringList &columns, const QString &select, const QVariantList &values)
    {
        if (run.addSelected(columns, data::programOrdering(dm.ADO_system.handle(), select), values))
            return true;
        error = run.error();
        return false;
    }

    // ?1, ?2: the birthday parameters.
    QVariantList birthdayValues() const
    {
        const int year = options.today.year();
        return {data::dateText(birthdayInYear(QDate(2000, 2, 29), year)), QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'))};
    }

    // A birthday is due when this year's falls from today to the lead time's last day, so
    // only its month and day matter: a window of 'MM-dd' texts within this year. Past the
    // year's end nothing more is cut off (this year's birthdays are all before it); in a
    // common year a window ending on 28 February takes in 29 February, which falls on that
    // day; a negative lead time is an empty window.
    QPair<QString, QString> birthdayWindow(int leadDays) const
    {
        const QDate today = options.today;
        const QDate last = today.addDays(leadDays);
        const QString from = today.toString(QStringLiteral("MM-dd"));
        if (leadDays < 0)
            return {from, QString()};
        if (last.year() > today.year())
            return {from, QStringLiteral("99-99")};
        QString to = last.toString(QStringLiteral("MM-dd"));
        if (!QDate::isLeapYear(today.year()) && to == QLatin1String("02-28"))
            to = QStringLiteral("02-29");
        return {from, to};
    }

    // The items of one pass with the bounds of their dates: a date is due below `upper`, the
    // first day after the lead time; a birthday's month and day lie from `lower` to `upper`.
    bool fillItems(const QVector<ReminderItem> &items)
    {
        if (!exec(QStringLiteral("DELETE FROM reminder_items")))
            return false;
        for (const ReminderItem &item : items) {
            QVariantList values{item.position, item.label};
            if (item.position == kBirthdayItem) {
                const auto window = birthdayWindow(item.leadDays);
                values << window.first << window.second;
            } else {
                values << QVariant() << data::dayStartText(options.today.addDays(item.leadDays + 1));
            }
            if (!exec(QStringLiteral("INSERT INTO reminder_items (k, label, lower, upper) VALUES (?, ?, ?, ?)"), values))
                return false;
        }
        // A planner that knows the items are ten expects rows by the member, not by the million.
        const QString described = db().describeRowsSql(QStringLiteral("reminder_items"));
        return described.isEmpty() || exec(described);
    }

    // One row per active member and item that is due, members in the given order, each with
    // its items in stored order. The members come from the scan's own index (schema.h), which
    // holds them in name order: the rows are written as they are read, nothing is sorted. A
    // watched date is read once per member and item to test it and again only for a row.
    //
    // 通用's check of the date form is not run on these rows: each date is a member's date,
    // which passed the same check when it was stored, or this year's birthday made from one
    // (or the 28 February stand-in), so checking each again would only repeat that work for
    // every row written.
    bool insertMemberHits(MemberOrder order)
    {
        QStringList tests;
        QStringList dates;
        for (int k = 1; k <= watchedFields().size(); ++k) {
            const QString column = QStringLiteral("m.") + quoted(watchedFields().at(k - 1));
            const QString text = db().dateAsText(column);
            if (k == kBirthdayItem) {
                tests << QStringLiteral("WHEN %1 THEN substr(%2, 6, 5) BETWEEN i.lower AND i.upper").arg(k).arg(text);
                dates << QStringLiteral("WHEN %1 THEN %2").arg(k).arg(birthdayExpression(db(), column));
            } else {
                tests << QStringLiteral("WHEN %1 THEN %2 <> '' AND %2 < i.upper").arg(k).arg(text);
                dates << QStringLiteral("WHEN %1 THEN %2").arg(k).arg(column);
            }
        }
        QVariantList values = birthdayValues();
        // The index is named where the engine has to be told: without statistics the file's
        // planner took the index of 客户类别 and sorted every member. It holds exactly the
        // rows the condition below names, written as its own condition is.
        QString select = QStringLiteral(
                             "SELECT m.会员卡号, i.label, m.会员姓名, CASE WHEN i.k = %1 THEN NULL ELSE m.车牌号 END, "
                             "m.会员联系地址, m.会员联系电话, m.责任人, CASE i.k %2 END, m.id "
                             "FROM 会员资料 m%4 CROSS JOIN reminder_items i "
                             "WHERE m.客户类别 = '会员' AND m.停用 = 0 AND CASE i.k %3 END")
                             .arg(kBirthdayItem)
                             .arg(dates.join(QLatin1Char(' ')), tests.join(QLatin1Char(' ')), db().indexHint(data::reminderIndexName()));
        if (!options.person.isEmpty()) {
            select += QStringLiteral(" AND m.责任人 = ?3");
            values << options.person;
        }
        // Equal names or card numbers keep the order of entry. Names and card numbers sort as
        // everywhere in the program (pinyin order).
        select += order == MemberOrder::ByName ? QStringLiteral(" ORDER BY m.会员姓名, m.id, i.k")
                                               : QStringLiteral(" ORDER BY m.会员卡号, m.id, i.k");
        if (!dm.ADO_system.handle()->setChecksSkipped(true, &error))
            return false;
        const bool inserted = insert({QStringLiteral("texta"), QStringLiteral("textb"), QStringLiteral("textc"),
                                      QStringLiteral("textd"), QStringLiteral("texte"), QStringLiteral("textf"),
                                      QStringLiteral("textg"), QStringLiteral("datea"), QStringLiteral("numbera")},
                                     select, values);
        // Back on whatever happened: every later statement is checked again.
        data::DbError restored;
        if (!dm.ADO_system.handle()->setChecksSkipped(false, &restored)) {
            error = restored;
            return false;
        }
        return inserted;
    }

    // Staff birthdays, by name, whoever is in charge of the members.
    bool insertStaffBirthdays(const ReminderItem &birthday)
    {
        const auto window = birthdayWindow(birthday.leadDays);
        QVariantList values = birthdayValues();
        values << window.first << QStringLiteral("公司员工") << birthday.label << window.second;
        const QString select = QStringLiteral("SELECT ?4, ?5, 员工姓名, %1 FROM 公司员工 "
                                              "WHERE substr(%2, 6, 5) BETWEEN ?3 AND ?6 ORDER BY 员工姓名, id")
                                   .arg(birthdayExpression(db(), QStringLiteral("出生日期")),
                                        db().dateAsText(QStringLiteral("出生日期")));
        return insert({QStringLiteral("texta"), QStringLiteral("textb"), QStringLiteral("textc"), QStringLiteral("datea")},
                      select, values);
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

QVector<ReminderItem> readReminderItems(data::TDm1 &dm, data::DbError *error)
{
    QVector<ReminderItem> items;
    if (!data::TDm1::load(dm.q_txcsb, {QStringLiteral("select * from 提醒功能初始表")})) {
        if (error)
            *error = dm.q_txcsb.lastDbError();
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

bool runReminderScan(data::TDm1 &dm, const QVector<ReminderItem> &items, const ScanOptions &options,
                     data::DbError *error)
{
    data::ScratchRun run(dm);
    Scan scan{dm, run, options, {}};
    const auto failed = [&](const data::DbError &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!run.begin())
        return failed(run.error());

    bool ok = scan.exec(QStringLiteral("CREATE TEMP TABLE reminder_items (k INTEGER PRIMARY KEY, label TEXT, lower TEXT, upper TEXT)"));
    if (ok && options.item.isEmpty()) {
        ok = scan.fillItems(items) && scan.insertMemberHits(MemberOrder::ByName);
        if (ok && items.size() >= kBirthdayItem)
            ok = scan.insertStaffBirthdays(items.at(kBirthdayItem - 1));
    } else {
        // Labels are matched exactly; two rows with the same label are two passes.
        for (const ReminderItem &item : items) {
            if (!ok)
                break;
            if (item.label != options.item)
                continue;
            ok = scan.fillItems({item}) && scan.insertMemberHits(MemberOrder::ByCard);
            if (ok && item.position == kBirthdayItem)
                ok = scan.insertStaffBirthdays(item);
        }
    }
    if (!ok || !scan.exec(QStringLiteral("DROP TABLE reminder_items")))
        return failed(scan.error);   // the run rolls back
    if (!run.finish(QString()))
        return failed(run.error());
    return true;
}

} // namespace reminders
