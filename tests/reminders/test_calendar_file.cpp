// "导出日历" of the reminder list: the file read back by an independent reader (Python's
// icalendar) with the right all-day dates, summaries, alarms and UIDs that stay the same from
// one export to the next; the raw lines folded at 75 octets without splitting a character;
// names with commas, semicolons, backslashes, line ends and long Chinese text intact.

#include "test_main.h"

#include "reminders/calendar_file.h"
#include "reminders/txgn.h"

#include "data/dm.h"
#include "data/scratch_table.h"
#include "data/sql_values.h"
#include "data/statement.h"
#include "scripted_ui.h"
#include "test_db.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using platform::ScriptedUi;
using reminders::TForm_txgn;

namespace {

// Prints the calendar as JSON the way an importing program understands it.
const char *const kReader = R"(
import json, sys, icalendar
cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
out = {'version': str(cal.get('VERSION')), 'prodid': str(cal.get('PRODID')), 'events': []}
for ev in cal.walk('VEVENT'):
    start = ev.decoded('DTSTART'); end = ev.decoded('DTEND')
    alarms = [a for a in ev.walk('VALARM')]
    out['events'].append({
        'uid': str(ev.get('UID')),
        'start': start.isoformat(), 'allDay': not hasattr(start, 'hour'),
        'end': end.isoformat(),
        'summary': str(ev.get('SUMMARY')), 'description': str(ev.get('DESCRIPTION')),
        'stamp': ev.decoded('DTSTAMP').isoformat(),
        'alarms': [int(a.decoded('TRIGGER').total_seconds()) for a in alarms],
        'actions': [str(a.get('ACTION')) for a in alarms],
    })
print(json.dumps(out))
)";

QJsonObject readCalendar(const QString &path)
{
    QProcess p;
    // Debian's own interpreter, where python3-icalendar is installed.
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kReader), path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning("%s", p.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

struct Listed {
    QString card, item, name, plate;
    QDate due;
};

const QString kLongName = QString(QStringLiteral("欧阳")).repeated(30) + QStringLiteral("汽车服务有限公司");

} // namespace

class TestCalendarFile : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<ScriptedUi> m_ui;
    std::unique_ptr<QTemporaryDir> m_work;

    QString label(int row)
    {
        data::Statement st(m_db->dm().ADO_system.handle(), QStringLiteral("select 项目 from 提醒功能初始表 order by id limit 1 offset ?"),
                           {row - 1});
        return st.step() ? st.text(0) : QString();
    }
    QVector<Listed> listed()
    {
        return {{QStringLiteral("HY001"), label(3), QStringLiteral("张三"), QStringLiteral("京A12345"), QDate(2027, 7, 1)},
                {QStringLiteral("HY002"), label(2), QStringLiteral("Smith, John; Jr. \\ 史密斯"), QString(), QDate(2027, 6, 20)},
                {QStringLiteral("HY003"), label(3), kLongName, QStringLiteral("沪B7"), QDate(2027, 12, 31)},
                {QStringLiteral("HY004"), label(3), QStringLiteral("李四\n第二行"), QString(), QDate(2028, 2, 29)},
                {QStringLiteral("公司员工"), label(7), QStringLiteral("王五"), QString(), QDate(2027, 6, 18)}};
    }
    // The rows a scan would have left, shown in the window as the scan shows them.
    void list(TForm_txgn &window, const QVector<Listed> &rows)
    {
        m_db->exec(QStringLiteral("delete from 通用"));
        for (const Listed &r : rows)
            m_db->exec(QStringLiteral("insert into 通用(texta, textb, textc, textd, textf, datea) values(?,?,?,?,'13900001111',?)"),
                       {r.card, r.item, r.name, r.plate, data::dateText(r.due)});
        QVERIFY(data::ScratchRun::show(m_db->dm(), QString()));
        Q_UNUSED(window);
    }
    QString exportTo(TForm_txgn &window, const QString &name)
    {
        const QString path = m_work->filePath(name);
        m_ui->chooseFile(path);
        window.bitbtn_icsClick();
        return path.endsWith(QLatin1String(".ics")) ? path : path + QStringLiteral(".ics");
    }

private slots:
    void init();
    void cleanup();
    void independentReaderReadsTheListedDates();
    void secondExportKeepsTheUids();
    void linesAreFoldedWithoutSplittingACharacter();
    void escapesTextValues_data();
    void escapesTextValues();
    void emptyListExportsNothing();
};

void TestCalendarFile::init()
{
    m_work = std::make_unique<QTemporaryDir>();
    m_db = std::make_unique<TestDb>();
    QVERIFY(m_db->ok());
    m_ui = std::make_unique<ScriptedUi>();
    m_ui->pinNow(QDateTime(QDate(2027, 6, 15), QTime(9, 30), Qt::UTC));
    m_db->exec(QStringLiteral("update 提醒功能初始表 set 期限 = 30 where id = (select id from 提醒功能初始表 order by id limit 1 offset 2)"));
    m_db->exec(QStringLiteral("update 提醒功能初始表 set 期限 = 7 where id = (select id from 提醒功能初始表 order by id limit 1 offset 1)"));
    m_db->exec(QStringLiteral("update 提醒功能初始表 set 期限 = 10 where id = (select id from 提醒功能初始表 order by id limit 1 offset 6)"));
}

void TestCalendarFile::cleanup()
{
    m_ui.reset();
    m_db.reset();
    m_work.reset();
}

void TestCalendarFile::independentReaderReadsTheListedDates()
{
    TForm_txgn window;
    list(window, listed());
    const QString path = exportTo(window, QStringLiteral("提醒"));
    QVERIFY(QFile::exists(path));
    QCOMPARE(QFile(path).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    QCOMPARE(m_ui->lastText(), QStringLiteral("已导出 5 个日程到 %1。").arg(path));
    const QJsonObject cal = readCalendar(path);
    QCOMPARE(cal.value(QLatin1String("version")).toString(), QStringLiteral("2.0"));
    QVERIFY(!cal.value(QLatin1String("prodid")).toString().isEmpty());
    const QJsonArray events = cal.value(QLatin1String("events")).toArray();
    const QVector<Listed> rows = listed();
    QCOMPARE(events.size(), rows.size());
    const QHash<QString, int> leads{{label(3), 30}, {label(2), 7}, {label(7), 10}};
    QSet<QString> uids;
    for (int i = 0; i < rows.size(); ++i) {
        const QJsonObject e = events.at(i).toObject();
        const Listed &r = rows.at(i);
        QVERIFY(e.value(QLatin1String("allDay")).toBool());
        QCOMPARE(e.value(QLatin1String("start")).toString(), r.due.toString(Qt::ISODate));
        QCOMPARE(e.value(QLatin1String("end")).toString(), r.due.addDays(1).toString(Qt::ISODate));
        QCOMPARE(e.value(QLatin1String("summary")).toString(), r.name + QLatin1Char(' ') + r.item);
        const QString about = e.value(QLatin1String("description")).toString();
        QVERIFY2(about.contains(r.name) && about.contains(r.item), qPrintable(about));
        if (!r.plate.isEmpty())
            QVERIFY(about.contains(r.plate));
        QCOMPARE(e.value(QLatin1String("stamp")).toString(), QStringLiteral("2027-06-15T09:30:00+00:00"));
        QCOMPARE(e.value(QLatin1String("alarms")).toArray(), QJsonArray{-leads.value(r.item) * 86400});
        QCOMPARE(e.value(QLatin1String("actions")).toArray(), QJsonArray{QStringLiteral("DISPLAY")});
        uids.insert(e.value(QLatin1String("uid")).toString());
    }
    QCOMPARE(uids.size(), rows.size());
}

void TestCalendarFile::secondExportKeepsTheUids()
{
    TForm_txgn window;
    list(window, listed());
    const QJsonArray first = readCalendar(exportTo(window, QStringLiteral("a.ics"))).value(QLatin1String("events")).toArray();
    // A later scan: the same dates in another order, one date moved on by a year.
    QVector<Listed> later = listed();
    std::reverse(later.begin(), later.end());
    later[0].due = later[0].due.addYears(1);
    m_ui->pinNow(QDateTime(QDate(2027, 6, 16), QTime(8, 0), Qt::UTC));
    list(window, later);
    const QJsonArray second = readCalendar(exportTo(window, QStringLiteral("b.ics"))).value(QLatin1String("events")).toArray();
    QCOMPARE(second.size(), first.size());
    QHash<QString, QString> uidByStart;
    for (const QJsonValue &v : first)
        uidByStart.insert(v.toObject().value(QLatin1String("summary")).toString() + v.toObject().value(QLatin1String("start")).toString(),
                          v.toObject().value(QLatin1String("uid")).toString());
    int same = 0;
    for (const QJsonValue &v : second) {
        const QJsonObject e = v.toObject();
        const QString key = e.value(QLatin1String("summary")).toString() + e.value(QLatin1String("start")).toString();
        if (uidByStart.contains(key)) {
            QCOMPARE(e.value(QLatin1String("uid")).toString(), uidByStart.value(key));
            ++same;
        } else {
            QVERIFY(!uidByStart.values().contains(e.value(QLatin1String("uid")).toString()));   // a new date: a new event
        }
    }
    QCOMPARE(same, first.size() - 1);
}

void TestCalendarFile::linesAreFoldedWithoutSplittingACharacter()
{
    TForm_txgn window;
    list(window, listed());
    QFile f(exportTo(window, QStringLiteral("fold.ics")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    QVERIFY(all.endsWith("\r\n"));
    QVERIFY(!all.contains("\n\n") && all.count('\n') == all.count("\r\n"));
    const QList<QByteArray> lines = all.split('\n');
    int folded = 0;
    for (QByteArray line : lines) {
        if (line.isEmpty())
            continue;
        QVERIFY(line.endsWith('\r'));
        line.chop(1);
        QVERIFY2(line.size() <= 75, line.constData());
        QVERIFY2(!QString::fromUtf8(line).contains(QChar::ReplacementCharacter), line.constData());
        folded += line.startsWith(' ');
    }
    QVERIFY(folded > 0);      // the long name needed it
    QByteArray unfolded = all;
    unfolded.replace("\r\n ", "");
    QVERIFY(QString::fromUtf8(unfolded).contains(QStringLiteral("SUMMARY:") + kLongName));
}

void TestCalendarFile::escapesTextValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("comma, semicolon") << QStringLiteral("a,b;c") << QStringLiteral("a\\,b\\;c");
    QTest::newRow("backslash") << QStringLiteral("C:\\x") << QStringLiteral("C:\\\\x");
    QTest::newRow("line ends") << QStringLiteral("1\r\n2\n3\r4") << QStringLiteral("1\\n2\\n3\\n4");
    QTest::newRow("control character") << QStringLiteral("a\tb") << QStringLiteral("ab");
    QTest::newRow("chinese") << QStringLiteral("张三：保险") << QStringLiteral("张三：保险");
}

void TestCalendarFile::escapesTextValues()
{
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QCOMPARE(reminders::calendarEscape(text), escaped);
}

void TestCalendarFile::emptyListExportsNothing()
{
    TForm_txgn window;
    list(window, {});
    window.bitbtn_icsClick();
    QCOMPARE(m_ui->lastText(), QStringLiteral("提醒清单为空，请先按“提醒”。"));
    QVERIFY(m_ui->fileRequests.isEmpty());
}

ROTAF_TEST_MAIN(TestCalendarFile)
#include "test_calendar_file.moc"
