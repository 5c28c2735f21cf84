// The reminder scan: the set-based statements give the rows of the member-by-member loop on
// generated clubs full of edge dates, and the edges one at a time: due today, on the last
// day of the lead time and the day after, past dates, empty dates, stopped members and
// non-members, birthdays at the year end and on 29 February, one item with the staff; every
// case on the file and on the server.

#include "test_main.h"

#include <QSet>

#include "literal_scan.h"
#include "reminders/reminder_scan.h"

#include "data/dm.h"
#include "data/schema.h"
#include "data/sql_values.h"
#include "data/statement.h"
#include "test_db.h"

#include <QRandomGenerator>
#include <QtTest>

using reminders::ScanOptions;

namespace {

const QStringList kDates = reminders::watchedFields();

// A member with the given dates (field -> date); the other watched dates stay empty.
struct Member {
    QString card;
    QString name;
    QString kind = QStringLiteral("会员");
    bool stopped = false;
    QString person;
    QHash<QString, QDate> dates;
};

// The plate is 粤A and the card number unless given.
void addMember(TestDb &db, const Member &m, const QString &plate = {})
{
    QStringList cols{QStringLiteral("会员卡号"), QStringLiteral("会员姓名"), QStringLiteral("客户类别"), QStringLiteral("停用"),
                     QStringLiteral("责任人"), QStringLiteral("车牌号"), QStringLiteral("会员联系地址"),
                     QStringLiteral("会员联系电话")};
    QVariantList vals{m.card, m.name, m.kind, m.stopped ? 1 : 0, m.person.isEmpty() ? QVariant() : QVariant(m.person),
                      plate.isEmpty() ? QStringLiteral("粤A") + m.card : plate, QStringLiteral("路") + m.card, QStringLiteral("139") + m.card};
    for (auto it = m.dates.cbegin(); it != m.dates.cend(); ++it) {
        cols << it.key();
        vals << data::dateText(it.value());
    }
    db.exec(QStringLiteral("insert into 会员资料 (%1) values (%2)")
                .arg(cols.join(QLatin1Char(',')), QStringLiteral("?,").repeated(cols.size()).chopped(1)),
            vals);
}

void addStaff(TestDb &db, const QString &name, const QDate &birth)
{
    db.exec(QStringLiteral("insert into 公司员工 (员工姓名, 出生日期) values (?, ?)"),
            {name, birth.isValid() ? QVariant(data::dateText(birth)) : QVariant()});
}

void setLead(TestDb &db, int position, const QVariant &days, const QString &label = QString())
{
    db.exec(QStringLiteral("update 提醒功能初始表 set 期限 = ? where id = ?"), {days, position});
    if (!label.isEmpty())
        db.exec(QStringLiteral("update 提醒功能初始表 set 项目 = ? where id = ?"), {label, position});
}

QString labelOf(TestDb &db, int position)
{
    data::Statement st(db.dm().ADO_system.handle(), QStringLiteral("select 项目 from 提醒功能初始表 where id = ?"));
    st.bind(1, position);
    return st.step() ? st.text(0) : QString();
}

// The rows q_tongyong shows, in its order, all columns.
QStringList shownRows(data::TDm1 &dm)
{
    QStringList rows;
    data::Dataset &q = dm.q_tongyong;
    for (q.first(); !q.eof(); q.next()) {
        QStringList cells;
        for (const char *c : {"texta", "textb", "textc", "textd", "texte", "textf", "textg", "datea", "numbera"}) {
            const QVariant v = q.value(QString::fromLatin1(c));
            cells << (v.isNull() ? QStringLiteral("<null>") : q.asString(QString::fromLatin1(c)));
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

bool scan(TestDb &db, const QDate &today, const QString &item = QString(), const QString &person = QString())
{
    data::DbError error;
    const auto items = reminders::readReminderItems(db.dm(), &error);
    const bool ok = reminders::runReminderScan(db.dm(), items, {item, person, today}, &error);
    if (!ok)
        qWarning("scan failed: %s", qPrintable(error.operatorText()));
    return ok;
}

// The scan writes its member rows without 通用's check of the date form; everything after it
// is checked again. The server types its dates and has no such check to skip.
bool checksAreOn(TestDb &db)
{
    if (db.dm().ADO_system.engine() != data::Engine::Sqlite)
        return true;
    data::Statement st(db.dm().ADO_system.handle(), QStringLiteral("PRAGMA ignore_check_constraints"));
    return st.step() && st.int64(0) == 0;
}

// A club around a given day: names that repeat, every third date near the day, births on
// 29 February and around the year's turn, empty dates, stopped members and non-members,
// people in charge and staff.
void generateClub(TestDb &db, const QDate &around, quint32 seed)
{
    QRandomGenerator rng(seed);
    const QStringList names{QStringLiteral("王芳"), QStringLiteral("李强"), QStringLiteral("张伟"), QStringLiteral("刘洋"),
                            QStringLiteral("陈静"), QStringLiteral("Amy"), QStringLiteral("amy")};
    const QStringList people{QString(), QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")};
    const auto randomDay = [&](const QDate &centre, int spread) {
        return centre.addDays(int(rng.bounded(2 * spread + 1)) - spread);
    };
    const auto birthDay = [&]() {
        const int year = 1950 + int(rng.bounded(56));
        switch (rng.bounded(5)) {
        case 0: return QDate(QDate::isLeapYear(year) ? year : year + (4 - year % 4), 2, 29);
        case 1: return QDate(year, 12, 20 + int(rng.bounded(12)));
        case 2: return QDate(year, 1, 1 + int(rng.bounded(10)));
        case 3: return randomDay(QDate(year, around.month(), qMin(around.day(), 28)), 20);
        default: return QDate(year, 1, 1).addDays(int(rng.bounded(365)));
        }
    };
    db.exec(QStringLiteral("begin"));
    QSet<QString> memberCards;
    for (int i = 0; i < 400; ++i) {
        Member m;
        m.card = QStringLiteral("C%1").arg(rng.bounded(900) + 100);   // some card numbers repeat
        m.name = names.at(int(rng.bounded(qsizetype(names.size())))) + (rng.bounded(3) ? QString::number(i % 40) : QString());
        m.kind = rng.bounded(10) == 0 ? QStringLiteral("非会员") : QStringLiteral("会员");
        // A member's card is the member's alone (the server holds it unique); a repeated
        // number goes to a non-member.
        if (m.kind == QStringLiteral("会员") && memberCards.contains(m.card))
            m.kind = QStringLiteral("非会员");
        if (m.kind == QStringLiteral("会员"))
            memberCards.insert(m.card);
        m.stopped = rng.bounded(10) == 0;
        m.person = people.at(int(rng.bounded(qsizetype(people.size()))));
        for (const QString &field : kDates) {
            if (rng.bounded(6) == 0)
                continue;   // empty
            m.dates.insert(field, field == kDates.at(reminders::kBirthdayItem - 1) ? birthDay() : randomDay(around, 400));
        }
        addMember(db, m, QStringLiteral("粤A%1-%2").arg(m.card).arg(i));
    }
    for (int i = 0; i < 30; ++i)
        addStaff(db, names.at(i % names.size()) + QString::number(i % 7), rng.bounded(5) ? birthDay() : QDate());
    db.exec(QStringLiteral("commit"));
    // Lead times from none to a year; an empty one reads as none; two rows share a label.
    const QVariantList leads{30, 0, 15, 365, 1, 60, 7, 10, QVariant(), 45};
    for (int k = 1; k <= 10; ++k)
        setLead(db, k, leads.at(k - 1));
    setLead(db, 5, 1, labelOf(db, 3));
}

} // namespace

class TestReminderScan : public QObject {
    Q_OBJECT

private slots:
    void sameRowsAsTheLoop_data();
    void sameRowsAsTheLoop();
    void expiryEdges_data();
    void expiryEdges();
    void birthdayEdges_data();
    void birthdayEdges();
    void everyDueItemIsOneRow_data() { addEngineRows(); }
    void everyDueItemIsOneRow();
    void oneBirthdayItemListsStaffAfterMembers_data() { addEngineRows(); }
    void oneBirthdayItemListsStaffAfterMembers();
    void failedScanKeepsPreviousResult_data();
    void failedScanKeepsPreviousResult();
    void scanIndexHoldsEveryWatchedDate();
};

void TestReminderScan::sameRowsAsTheLoop_data()
{
    addEngineColumn();
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("item");      // a label position, or text
    QTest::addColumn<QString>("person");
    QTest::addColumn<int>("minRows");

    for (const data::Engine engine : engines()) {
        engineRow(engine, "all items, year end") << QDate(2027, 12, 28) << QString() << QString() << 100;
        engineRow(engine, "all items, common February") << QDate(2027, 2, 25) << QString() << QString() << 100;
        engineRow(engine, "all items, leap February") << QDate(2028, 2, 27) << QString() << QString() << 100;
        engineRow(engine, "all items, New Year's Day") << QDate(2029, 1, 1) << QString() << QString() << 100;
        engineRow(engine, "all items, one person") << QDate(2027, 6, 30) << QString() << QStringLiteral("李四") << 30;
        engineRow(engine, "person among blanks") << QDate(2027, 6, 30) << QString() << QStringLiteral("  李四 ") << 30;
        engineRow(engine, "one item") << QDate(2027, 6, 30) << QStringLiteral("#1") << QString() << 20;
        engineRow(engine, "one label of two rows") << QDate(2027, 6, 30) << QStringLiteral("#3") << QString() << 20;
        engineRow(engine, "birthdays with staff") << QDate(2028, 2, 27) << QStringLiteral("#7") << QString() << 5;
        engineRow(engine, "birthdays of one person") << QDate(2027, 12, 28) << QStringLiteral("#7") << QStringLiteral("张三") << 2;
        engineRow(engine, "no such item") << QDate(2027, 6, 30) << QStringLiteral("保险") << QString() << 0;
    }
}

void TestReminderScan::sameRowsAsTheLoop()
{
    QFETCH(QDate, today);
    QFETCH(QString, item);
    QFETCH(QString, person);
    QFETCH(int, minRows);
    QFETCH(data::Engine, engine);
    TestDb db(engine);
    QVERIFY2(db.ok(), qPrintable(db.error()));
    generateClub(db, today, quint32(today.toJulianDay()));
    if (item.startsWith(QLatin1Char('#')))
        item = labelOf(db, item.mid(1).toInt());

    QVERIFY(literalReminderScan(db.dm(), item, person, today));
    const QStringList expected = shownRows(db.dm());
    QVERIFY(expected.size() >= minRows);
    if (minRows == 0)
        QVERIFY(expected.isEmpty());

    QVERIFY(scan(db, today, item.trimmed(), person.trimmed()));
    const QStringList actual = shownRows(db.dm());
    for (int i = 0; i < qMin(expected.size(), actual.size()); ++i)
        QCOMPARE(actual.at(i), expected.at(i));
    QCOMPARE(actual.size(), expected.size());
}

void TestReminderScan::expiryEdges_data()
{
    addEngineColumn();
    QTest::addColumn<QVariant>("offset");   // days from today; none: an empty date
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<bool>("listed");

    const QString member = QStringLiteral("会员");
    for (const data::Engine engine : engines()) {
        engineRow(engine, "due today") << QVariant(0) << member << false << true;
        engineRow(engine, "last day of the lead time") << QVariant(30) << member << false << true;
        engineRow(engine, "day after the lead time") << QVariant(31) << member << false << false;
        engineRow(engine, "five days past") << QVariant(-5) << member << false << true;
        engineRow(engine, "years past") << QVariant(-3000) << member << false << true;
        engineRow(engine, "empty date") << QVariant() << member << false << false;
        engineRow(engine, "stopped member") << QVariant(0) << member << true << false;
        engineRow(engine, "non-member") << QVariant(0) << QStringLiteral("非会员") << false << false;
    }
}

void TestReminderScan::expiryEdges()
{
    QFETCH(QVariant, offset);
    QFETCH(QString, kind);
    QFETCH(bool, stopped);
    QFETCH(bool, listed);
    QFETCH(data::Engine, engine);
    TestDb db(engine);
    QVERIFY2(db.ok(), qPrintable(db.error()));
    const QDate today(2027, 6, 15);
    setLead(db, 3, 30);
    Member m{QStringLiteral("A1"), QStringLiteral("赵六"), kind, stopped, QStringLiteral("张三"), {}};
    if (offset.isValid())
        m.dates.insert(QStringLiteral("保险截止时间"), today.addDays(offset.toInt()));
    addMember(db, m);

    QVERIFY(scan(db, today));
    QCOMPARE(db.dm().q_tongyong.recordCount(), listed ? 1 : 0);
    if (listed) {
        data::Dataset &q = db.dm().q_tongyong;
        QCOMPARE(q.asString(QStringLiteral("texta")), QStringLiteral("A1"));
        QCOMPARE(q.asString(QStringLiteral("textb")), labelOf(db, 3));
        QCOMPARE(q.asString(QStringLiteral("textc")), QStringLiteral("赵六"));
        QCOMPARE(q.asString(QStringLiteral("textd")), QStringLiteral("粤AA1"));
        QCOMPARE(q.asString(QStringLiteral("texte")), QStringLiteral("路A1"));
        QCOMPARE(q.asString(QStringLiteral("textf")), QStringLiteral("139A1"));
        QCOMPARE(q.asString(QStringLiteral("textg")), QStringLiteral("张三"));
        QCOMPARE(q.asDate(QStringLiteral("datea")), today.addDays(offset.toInt()));
    }
}

void TestReminderScan::birthdayEdges_data()
{
    addEngineColumn();
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("born");
    QTest::addColumn<int>("lead");
    QTest::addColumn<QDate>("shown");      // invalid: not listed

    for (const data::Engine engine : engines()) {
        // Only this year's birthday counts: early January is not reminded before the year turns.
        engineRow(engine, "2 January seen on 28 December") << QDate(2027, 12, 28) << QDate(1990, 1, 2) << 7 << QDate();
        engineRow(engine, "3 January seen on 28 December") << QDate(2027, 12, 28) << QDate(1990, 1, 3) << 10 << QDate();
        engineRow(engine, "1 December seen on 28 December") << QDate(2027, 12, 28) << QDate(1990, 12, 1) << 10 << QDate();
        engineRow(engine, "today") << QDate(2027, 12, 28) << QDate(1990, 12, 28) << 7 << QDate(2027, 12, 28);
        engineRow(engine, "31 December, last day") << QDate(2027, 12, 28) << QDate(1990, 12, 31) << 3 << QDate(2027, 12, 31);
        engineRow(engine, "31 December, a day late") << QDate(2027, 12, 28) << QDate(1990, 12, 31) << 2 << QDate();
        engineRow(engine, "31 December, lead time past the year end") << QDate(2027, 12, 28) << QDate(1990, 12, 31) << 30 << QDate(2027, 12, 31);
        engineRow(engine, "New Year's Day") << QDate(2028, 1, 1) << QDate(1990, 1, 2) << 7 << QDate(2028, 1, 2);
        engineRow(engine, "29 February, common year") << QDate(2027, 2, 25) << QDate(1992, 2, 29) << 7 << QDate(2027, 2, 28);
        engineRow(engine, "29 February on 28 February") << QDate(2027, 2, 28) << QDate(1992, 2, 29) << 0 << QDate(2027, 2, 28);
        engineRow(engine, "29 February, common year, ends on 27 February") << QDate(2027, 2, 20) << QDate(1992, 2, 29) << 7 << QDate();
        engineRow(engine, "29 February, leap year") << QDate(2028, 2, 25) << QDate(1992, 2, 29) << 7 << QDate(2028, 2, 29);
        engineRow(engine, "29 February, leap year, ends on 28 February") << QDate(2028, 2, 21) << QDate(1992, 2, 29) << 7 << QDate();
        engineRow(engine, "29 February, past") << QDate(2027, 3, 1) << QDate(1992, 2, 29) << 7 << QDate();
        engineRow(engine, "28 February, leap year") << QDate(2028, 2, 28) << QDate(1991, 2, 28) << 0 << QDate(2028, 2, 28);
    }
}

void TestReminderScan::birthdayEdges()
{
    QFETCH(QDate, today);
    QFETCH(QDate, born);
    QFETCH(int, lead);
    QFETCH(QDate, shown);
    QFETCH(data::Engine, engine);
    TestDb db(engine);
    QVERIFY2(db.ok(), qPrintable(db.error()));
    setLead(db, reminders::kBirthdayItem, lead);
    addMember(db, {QStringLiteral("B1"), QStringLiteral("孙七"), QStringLiteral("会员"), false, QString(),
                   {{QStringLiteral("出生日期"), born}}});
    addStaff(db, QStringLiteral("周八"), born);

    QVERIFY(scan(db, today));
    data::Dataset &q = db.dm().q_tongyong;
    QCOMPARE(q.recordCount(), shown.isValid() ? 2 : 0);
    if (shown.isValid()) {
        QCOMPARE(q.asString(QStringLiteral("texta")), QStringLiteral("B1"));
        QCOMPARE(q.asDate(QStringLiteral("datea")), shown);
        QVERIFY(q.isNull(QStringLiteral("textd")));
        q.next();
        QCOMPARE(q.asString(QStringLiteral("texta")), QStringLiteral("公司员工"));
        QCOMPARE(q.asDate(QStringLiteral("datea")), shown);
    }
}

void TestReminderScan::everyDueItemIsOneRow()
{
    QFETCH(data::Engine, engine);
    TestDb db(engine);
    QVERIFY2(db.ok(), qPrintable(db.error()));
    const QDate today(2027, 6, 15);
    addMember(db, {QStringLiteral("D1"), QStringLiteral("吴九"), QStringLiteral("会员"), false, QString(),
                   {{QStringLiteral("养路费截止时间"), today}, {QStringLiteral("车辆年审截止时间"), today.addDays(-1)},
                    {QStringLiteral("交强险截止时间"), today.addDays(400)}}});
    QVERIFY(scan(db, today));
    // numbera: the member's row, for what is done with the reminder (an SMS queued).
    QCOMPARE(shownRows(db.dm()),
             QStringList({QStringLiteral("D1|%1|吴九|粤AD1|路D1|139D1|<null>|2027-06-15|1").arg(labelOf(db, 1)),
                          QStringLiteral("D1|%1|吴九|粤AD1|路D1|139D1|<null>|2027-06-14|1").arg(labelOf(db, 2))}));
}

void TestReminderScan::oneBirthdayItemListsStaffAfterMembers()
{
    QFETCH(data::Engine, engine);
    TestDb db(engine);
    QVERIFY2(db.ok(), qPrintable(db.error()));
    const QDate today(2027, 5, 10);
    setLead(db, reminders::kBirthdayItem, 7);
    const QHash<QString, QDate> soon{{QStringLiteral("出生日期"), QDate(1980, 5, 12)},
                                     {QStringLiteral("保险截止时间"), today}};
    addMember(db, {QStringLiteral("M2"), QStringLiteral("甲"), QStringLiteral("会员"), false, QStringLiteral("张三"), soon});
    addMember(db, {QStringLiteral("M1"), QStringLiteral("乙"), QStringLiteral("会员"), false, QStringLiteral("张三"), soon});
    addMember(db, {QStringLiteral("M0"), QStringLiteral("丙"), QStringLiteral("会员"), false, QStringLiteral("李四"), soon});
    addStaff(db, QStringLiteral("员工乙"), QDate(1985, 5, 17));
    addStaff(db, QStringLiteral("员工甲"), QDate(1970, 5, 10));
    addStaff(db, QStringLiteral("员工丙"), QDate(1970, 5, 18));

    // Staff by name in pinyin order: 甲 (jia) before 乙 (yi).
    QVERIFY(scan(db, today, labelOf(db, reminders::kBirthdayItem), QStringLiteral("张三")));
    const QString label = labelOf(db, reminders::kBirthdayItem);
    QCOMPARE(shownRows(db.dm()),
             QStringList({QStringLiteral("M1|%1|乙|<null>|路M1|139M1|张三|2027-05-12|2").arg(label),
                          QStringLiteral("M2|%1|甲|<null>|路M2|139M2|张三|2027-05-12|1").arg(label),
                          QStringLiteral("公司员工|%1|员工甲|<null>|<null>|<null>|<null>|2027-05-10|<null>").arg(label),
                          QStringLiteral("公司员工|%1|员工乙|<null>|<null>|<null>|<null>|2027-05-17|<null>").arg(label)}));
}

void TestReminderScan::failedScanKeepsPreviousResult_data()
{
    addEngineColumn();
    QTest::addColumn<QString>("table");     // taken away before the second scan
    for (const data::Engine engine : engines()) {
        engineRow(engine, "staff pass fails") << QStringLiteral("公司员工");
        engineRow(engine, "member pass fails") << QStringLiteral("会员资料");
    }
}

void TestReminderScan::failedScanKeepsPreviousResult()
{
    QFETCH(QString, table);
    QFETCH(data::Engine, engine);
    TestDb db(engine);
    QVERIFY2(db.ok(), qPrintable(db.error()));
    const QDate today(2027, 6, 15);
    addMember(db, {QStringLiteral("F1"), QStringLiteral("郑十"), QStringLiteral("会员"), false, QString(),
                   {{QStringLiteral("保险截止时间"), today}}});
    QVERIFY(scan(db, today));
    const QStringList before = shownRows(db.dm());
    QCOMPARE(before.size(), 1);
    QVERIFY(checksAreOn(db));

    db.exec(QStringLiteral("alter table %1 rename to 改名").arg(table));
    data::DbError error;
    const auto items = reminders::readReminderItems(db.dm());
    QVERIFY(!reminders::runReminderScan(db.dm(), items, {QString(), QString(), today}, &error));
    QVERIFY(error.isError());
    QVERIFY(!db.dm().ADO_system.handle()->inTransaction());
    QVERIFY(checksAreOn(db));
    db.exec(QStringLiteral("alter table 改名 rename to %1").arg(table));
    QVERIFY(data::TDm1::load(db.dm().q_tongyong, {QStringLiteral("select * from 通用"), QString()}));
    QCOMPARE(shownRows(db.dm()), before);
    QVERIFY(scan(db, today));   // nothing of the failed run is left in the way
    QCOMPARE(shownRows(db.dm()), before);
}

void TestReminderScan::scanIndexHoldsEveryWatchedDate()
{
    // A watched date outside the index sends the scan back to every member's row.
    const QStringList columns = data::reminderIndexColumns();
    for (const QString &field : reminders::watchedFields())
        QVERIFY2(columns.contains(field), qPrintable(field));
}

ROTAF_TEST_MAIN(TestReminderScan)
#include "test_reminder_scan.moc"
