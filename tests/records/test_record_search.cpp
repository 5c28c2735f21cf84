// The service and complaint searches run on a small database: which records each set of
// criteria finds, typed wildcards and quotes taken literally, whole days at both ends of a
// range, the exact handler of complaints, and the refusals with the box they point at.

#include "test_main.h"

#include "records/record_search.h"

#include "data/statement.h"
#include "test_db.h"

#include <QTest>

using records::SearchFocus;

namespace {

// The numbers a search finds, in list order.
QStringList found(TestDb &db, const QStringList &sql, const QVariantList &values)
{
    data::Statement st(db.dm().ADO_system.handle(), sql.join(QLatin1Char('\n')), values);
    QStringList out;
    while (st.step())
        out << st.text(1);
    if (!st.ok())
        out << QStringLiteral("error: ") + st.error();
    return out;
}

} // namespace

class TestRecordSearch : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> db;

private slots:
    void init()
    {
        db = std::make_unique<TestDb>();
        QVERIFY(db->ok());
        const char *services[][6] = {
            // 服务单号, 车牌号, 会员姓名, 服务时间, 经办人, 服务内容
            {"F1", "粤A12345", "赵一", "2011-05-01 00:00:00", "王伟", "保养"},
            {"F2", "粤B99123", "钱二", "2011-05-31 18:30:00", "王伟明", "洗车"},
            {"F3", "粤C55555", "孙_三", "2011-06-01 00:00:00", "李娜", "保养;洗车"},
            {"F4", "123", "李'四", "2011-04-30 23:59:59", "张敏", "100%检测"},
        };
        for (const auto &s : services)
            db->exec(QStringLiteral("insert into 服务明细表 (服务单号, 车牌号, 会员姓名, 服务时间, 经办人, 服务内容) "
                                    "values (?,?,?,?,?,?)"),
                     {QString::fromUtf8(s[0]), QString::fromUtf8(s[1]), QString::fromUtf8(s[2]), QString::fromUtf8(s[3]),
                      QString::fromUtf8(s[4]), QString::fromUtf8(s[5])});
        const char *complaints[][7] = {
            // 投诉单号, 车牌号, 投诉时间, 经办人, 投诉内容, 责任人, 处理结束
            {"T1", "粤A12345", "2011-05-02 09:00:00", "王伟", "服务态度", "张三", "0"},
            {"T2", "粤B99123", "2011-05-31 23:59:59", "王伟明", "服务态度;收费", "李四", "1"},
            {"T3", "", "2011-07-01 08:00:00", "王伟", "收费", "张三丰", "1"},
        };
        for (const auto &c : complaints)
            db->exec(QStringLiteral("insert into 投诉明细表 (投诉单号, 车牌号, 投诉时间, 经办人, 投诉内容, 责任人, 处理结束) "
                                    "values (?,?,?,?,?,?,?)"),
                     {QString::fromUtf8(c[0]), QString::fromUtf8(c[1]), QString::fromUtf8(c[2]), QString::fromUtf8(c[3]),
                      QString::fromUtf8(c[4]), QString::fromUtf8(c[5]), QString::fromUtf8(c[6]).toInt()});
    }
    void cleanup() { db.reset(); }

    void serviceSearch_data()
    {
        QTest::addColumn<QStringList>("criteria");   // "field=value"
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("plate contains 123") << QStringList{"plate=123"} << QStringList{"F4", "F1", "F2"};
        QTest::newRow("plate and number") << QStringList{"plate=123", "number=f2"} << QStringList{"F2"};
        QTest::newRow("whole May, both ends whole days")
            << QStringList{"from=2011-05-01", "to=2011-05-31"} << QStringList{"F1", "F2"};
        QTest::newRow("one day") << QStringList{"from=2011-05-31", "to=2011-05-31"} << QStringList{"F2"};
        QTest::newRow("handler contains") << QStringList{"handler=王伟"} << QStringList{"F1", "F2"};
        QTest::newRow("typed % is a percent sign") << QStringList{"item=0%"} << QStringList{"F4"};
        QTest::newRow("typed _ is an underscore") << QStringList{"name=_"} << QStringList{"F3"};
        QTest::newRow("a quote is just a quote") << QStringList{"name=李'"} << QStringList{"F4"};
        QTest::newRow("blanks around a value are dropped") << QStringList{"item=  洗车 "} << QStringList{"F2", "F3"};
        QTest::newRow("plate, range and handler")
            << QStringList{"plate=粤", "from=2011-05-01", "to=2011-06-30", "handler=王"} << QStringList{"F1", "F2"};
    }
    void serviceSearch()
    {
        QFETCH(QStringList, criteria);
        QFETCH(QStringList, expected);
        records::ServiceSearchCriteria c;
        for (const QString &pair : criteria) {
            const QString key = pair.section(QLatin1Char('='), 0, 0);
            const QString value = pair.section(QLatin1Char('='), 1);
            QString *field = key == "plate"    ? &c.plate
                             : key == "number" ? &c.number
                             : key == "name"   ? &c.name
                             : key == "from"   ? &c.dateFrom
                             : key == "to"     ? &c.dateTo
                             : key == "handler" ? &c.handler
                                               : &c.item;
            *field = value;
        }
        const records::RecordSearch s = records::buildServiceSearch(c);
        QVERIFY2(s.ok(), qPrintable(s.refusal));
        QCOMPARE(found(*db, records::serviceSearchSql(s.condition), s.condition.values()), expected);
    }

    void complaintSearch_data()
    {
        QTest::addColumn<QStringList>("criteria");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("handler is exact") << QStringList{"handler=王伟"} << QStringList{"T1", "T3"};
        QTest::newRow("settled yes") << QStringList{"settled=是"} << QStringList{"T2", "T3"};
        QTest::newRow("settled no") << QStringList{"settled=否"} << QStringList{"T1"};
        QTest::newRow("settled other text adds nothing") << QStringList{"settled=x", "plate=粤"} << QStringList{"T1", "T2"};
        QTest::newRow("accused contains") << QStringList{"accused=张三"} << QStringList{"T1", "T3"};
        QTest::newRow("subject contains") << QStringList{"subject=收费"} << QStringList{"T2", "T3"};
        QTest::newRow("plate contains with a number too")
            << QStringList{"plate=123", "number=T"} << QStringList{"T1", "T2"};
        QTest::newRow("May whole days") << QStringList{"from=2011-5-2", "to=2011-05-31"} << QStringList{"T1", "T2"};
    }
    void complaintSearch()
    {
        QFETCH(QStringList, criteria);
        QFETCH(QStringList, expected);
        records::ComplaintSearchCriteria c;
        for (const QString &pair : criteria) {
            const QString key = pair.section(QLatin1Char('='), 0, 0);
            const QString value = pair.section(QLatin1Char('='), 1);
            QString *field = key == "plate"     ? &c.plate
                             : key == "number"  ? &c.number
                             : key == "settled" ? &c.settled
                             : key == "from"    ? &c.dateFrom
                             : key == "to"      ? &c.dateTo
                             : key == "handler" ? &c.handler
                             : key == "accused" ? &c.accused
                                                : &c.subject;
            *field = value;
        }
        const records::RecordSearch s = records::buildComplaintSearch(c);
        QVERIFY2(s.ok(), qPrintable(s.refusal));
        QCOMPARE(found(*db, records::complaintSearchSql(s.condition), s.condition.values()), expected);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("plate");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");
        const int date = int(SearchFocus::DateFrom);
        QTest::newRow("only from") << "2011-05-01" << "" << "1" << "服务日期输入错误,请重新输入!" << date;
        QTest::newRow("only to") << "" << "2011-05-01" << "1" << "服务日期输入错误,请重新输入!" << date;
        QTest::newRow("no date text") << "2011-13-01" << "2011-05-01" << "1" << "服务日期输入错误,请重新输入!" << date;
        QTest::newRow("from after to") << "2011-05-02" << "2011-05-01" << "1" << "服务日期从大于服务日期到,请重新输入!" << date;
        QTest::newRow("nothing") << "" << "" << "  " << "查询条件没有输入,请确认!" << int(SearchFocus::Plate);
    }
    void refusals()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, plate);
        QFETCH(QString, message);
        QFETCH(int, focus);
        records::ServiceSearchCriteria c;
        c.dateFrom = from;
        c.dateTo = to;
        c.plate = plate;
        const records::RecordSearch s = records::buildServiceSearch(c);
        QCOMPARE(s.refusal, message);
        QCOMPARE(int(s.focus), focus);

        records::ComplaintSearchCriteria k;
        k.dateFrom = from;
        k.dateTo = to;
        k.plate = plate;
        QString complaintMessage = message;
        complaintMessage.replace(QStringLiteral("服务日期"), QStringLiteral("投诉日期"));
        QCOMPARE(records::buildComplaintSearch(k).refusal, complaintMessage);
    }

    // The complaint list opens on the unsettled ones.
    void complaintListOpensUnsettled()
    {
        QCOMPARE(found(*db, records::complaintListSql(), {}), QStringList{"T1"});
    }
};

ROTAF_TEST_MAIN(TestRecordSearch)
#include "test_record_search.moc"
