#include "literal_scan.h"

#include "data/dm.h"
#include "data/scratch_table.h"
#include "test_db.h"

#include <QStringList>
#include <QVector>

namespace {

const QStringList kFields{QStringLiteral("养路费截止时间"), QStringLiteral("车辆年审截止时间"),
                          QStringLiteral("保险截止时间"),   QStringLiteral("车船税截止时间"),
                          QStringLiteral("路桥票截止时间"), QStringLiteral("驾证年审截止时间"),
                          QStringLiteral("出生日期"),       QStringLiteral("级别结束日期"),
                          QStringLiteral("驾驶证换证时间"), QStringLiteral("交强险截止时间")};

// This year's birthday, 29 February on 28 February in a common year; false when due
// outside today .. today + lead.
bool birthdayDue(const QDate &birth, const QDate &today, int lead, QDate *when)
{
    if (!birth.isValid())
        return false;
    QDate t(today.year(), birth.month(), birth.day());
    if (!t.isValid())
        t = QDate(today.year(), 2, 28);
    *when = t;
    return today <= t && t <= today.addDays(lead);
}

struct Loop {
    data::TDm1 &dm;
    data::ScratchRun &run;
    const QDate &today;
    int L[11] = {};
    QString P[11];
    bool ok = true;

    void add(const QVariantList &row) { ok = run.add(row) && ok; }

    bool openMembers(const QString &person, const QString &orderLine)
    {
        QStringList lines{QStringLiteral("select * from 会员资料 where (客户类别='会员')and(停用=0)")};
        QVariantList values;
        if (!person.isEmpty()) {
            lines << QStringLiteral("and(责任人=?)");
            values << person;
        }
        lines << orderLine;
        return data::TDm1::load(dm.q_hyzlb, lines, values);
    }

    void testItem(int k)
    {
        data::Dataset &m = dm.q_hyzlb;
        if (k == 7) {
            QDate t;
            if (!m.isNull(kFields[6]) && birthdayDue(m.asDate(kFields[6]), today, L[7], &t))
                add({m.value(QStringLiteral("会员卡号")), P[7], m.value(QStringLiteral("会员姓名")), QVariant(),
                     m.value(QStringLiteral("会员联系地址")), m.value(QStringLiteral("会员联系电话")),
                     m.value(QStringLiteral("责任人")), t, m.value(QStringLiteral("id"))});
            return;
        }
        const QDate d = m.asDate(kFields[k - 1]);
        if (!m.isNull(kFields[k - 1]) && d.isValid() && d <= today.addDays(L[k]))
            add({m.value(QStringLiteral("会员卡号")), P[k], m.value(QStringLiteral("会员姓名")), m.value(QStringLiteral("车牌号")),
                 m.value(QStringLiteral("会员联系地址")), m.value(QStringLiteral("会员联系电话")),
                 m.value(QStringLiteral("责任人")), m.value(kFields[k - 1]), m.value(QStringLiteral("id"))});
    }

    void staffPass()
    {
        expectOk(data::TDm1::load(dm.q_change, {QStringLiteral("select * from 公司员工 "), QStringLiteral("order by 员工姓名, id")}), dm.q_change);
        for (dm.q_change.first(); !dm.q_change.eof(); dm.q_change.next()) {
            QDate t;
            if (!dm.q_change.isNull(QStringLiteral("出生日期"))
                && birthdayDue(dm.q_change.asDate(QStringLiteral("出生日期")), today, L[7], &t))
                add({QStringLiteral("公司员工"), P[7], dm.q_change.value(QStringLiteral("员工姓名")), QVariant(), QVariant(),
                     QVariant(), QVariant(), t});
        }
        dm.q_change.close();
    }
};

} // namespace

bool literalReminderScan(data::TDm1 &dm, const QString &itemText, const QString &personText, const QDate &today)
{
    data::ScratchRun run(dm);
    if (!run.begin())
        return false;
    Loop loop{dm, run, today, {}, {}, true};

    expectOk(data::TDm1::load(dm.q_txcsb, {QStringLiteral("select * from 提醒功能初始表")}), dm.q_txcsb);
    dm.q_txcsb.first();
    for (int k = 1; k <= 10; ++k) {
        loop.L[k] = int(dm.q_txcsb.asInteger(QStringLiteral("期限")));
        loop.P[k] = dm.q_txcsb.asString(QStringLiteral("项目"));
        dm.q_txcsb.next();
    }
    dm.q_txcsb.close();

    const QString item = itemText.trimmed();
    const QString person = personText.trimmed();
    // Equal names and card numbers come in the order of entry on both sides.
    if (item.isEmpty()) {
        loop.openMembers(person, QStringLiteral("order by 会员姓名, id"));
        for (dm.q_hyzlb.first(); !dm.q_hyzlb.eof(); dm.q_hyzlb.next())
            for (int k = 1; k <= 10; ++k)
                loop.testItem(k);
        dm.q_hyzlb.close();
        loop.staffPass();
    } else {
        for (int k = 1; k <= 10; ++k) {
            if (loop.P[k] != item)
                continue;
            loop.openMembers(person, QStringLiteral("order by 会员卡号, id"));
            for (dm.q_hyzlb.first(); !dm.q_hyzlb.eof(); dm.q_hyzlb.next())
                loop.testItem(k);
            dm.q_hyzlb.close();
            if (k == 7)
                loop.staffPass();
        }
    }
    return loop.ok && run.finish(QString());
}
