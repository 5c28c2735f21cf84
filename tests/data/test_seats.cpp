// Several seats on one server database: each is listed by its operator, machine and login
// time; work that needs the club to itself starts only when no other seat is connected and
// turns away seats that open meanwhile; a schema upgrade on the server runs in one
// transaction, only alone, and a database of a newer program is refused and left as it was.
// On the file there is one seat, this one.
#include "test_main.h"

#include "data/postgres/pg_open.h"
#include "data/schema.h"
#include "data/seats.h"
#include "data/statement.h"
#include "test_db.h"

#include <QTest>

Q_DECLARE_METATYPE(data::OpenFailure)

using namespace data;

namespace {

// A second seat on the server database of db, logged in as `name`.
std::unique_ptr<Connection> otherSeat(TestDb &db, const QString &name)
{
    auto c = std::make_unique<Connection>();
    c->setServer(db.path());
    if (!c->open()) {
        QTest::qFail(qPrintable(c->lastError()), __FILE__, __LINE__);
        return nullptr;
    }
    if (!name.isEmpty() && !announceSeat(c->handle(), name))
        QTest::qFail("the second seat was not named", __FILE__, __LINE__);
    return c;
}

QString one(Handle *db, const QString &sql)
{
    Statement st(db, sql);
    return st.step() ? st.text(0) : QStringLiteral("<%1>").arg(st.error());
}

QStringList operatorsOf(const QVector<Seat> &seats)
{
    QStringList out;
    for (const Seat &s : seats)
        out << s.operatorName + (s.own ? QStringLiteral("*") : QString());
    return out;
}

} // namespace

class TestSeats : public QObject {
    Q_OBJECT

private slots:
    // The server keeps 63 bytes of printable ASCII of a session's name.
    void seatLabelsNameTheMachine_data()
    {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("plain") << QStringLiteral("front-desk") << QStringLiteral("front-desk");
        QTest::newRow("Chinese") << QStringLiteral("前台") << QStringLiteral("前台");
        QTest::newRow("too long: cut")
            << QStringLiteral("a-very-long-machine-name.branch-office.example.org.cn.local")
            << QStringLiteral("a-very-long-machine-name.branch-office.exa");
    }
    void seatLabelsNameTheMachine()
    {
        QFETCH(QString, machine);
        QFETCH(QString, readBack);
        const QDateTime since(QDate(2026, 12, 14), QTime(9, 30, 5));
        const QString label = seatLabel(machine, since);
        QVERIFY(label.size() <= 63);
        for (const QChar c : label)
            QVERIFY(c.unicode() >= 0x20 && c.unicode() < 0x7f);
        QString read;
        QDateTime readSince;
        QVERIFY(readSeatLabel(label, &read, &readSince));
        QCOMPARE(read, readBack);
        QCOMPARE(readSince, since);
        QVERIFY(!readSeatLabel(QStringLiteral("psql"), &read, &readSince));
    }

    void theFileHasOneSeat()
    {
        TestDb db;
        QVERIFY(announceSeat(db.dm().ADO_system.handle(), QStringLiteral("会计甲")));
        const QVector<Seat> seats = connectedSeats(db.dm().ADO_system.handle());
        QCOMPARE(operatorsOf(seats), QStringList{QStringLiteral("会计甲*")});
        QCOMPARE(seats.first().machine, thisMachine());
        QVERIFY(seats.first().since.isValid());
        ClubToItself alone(db.dm().ADO_system.handle());
        QVERIFY(alone.ok());
    }

    void serverSeatsAreListed()
    {
        TestDb db(Engine::Postgres);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        Handle *mine = db.dm().ADO_system.handle();
        QVERIFY(announceSeat(mine, QStringLiteral("会计甲")));
        std::unique_ptr<Connection> other = otherSeat(db, QStringLiteral("出纳乙"));
        QVERIFY(other);
        QVector<Seat> seats = connectedSeats(mine);
        QCOMPARE(operatorsOf(seats), (QStringList{QStringLiteral("会计甲*"), QStringLiteral("出纳乙")}));
        QCOMPARE(seats.at(1).machine, thisMachine());
        QVERIFY(seats.at(1).since.isValid());
        // Switching operator starts the seat anew: the new operator, nothing of the old one.
        QVERIFY(announceSeat(mine, QStringLiteral("会计丙")));
        seats = connectedSeats(mine);
        QCOMPARE(operatorsOf(seats), (QStringList{QStringLiteral("会计丙*"), QStringLiteral("出纳乙")}));
        QVERIFY(announceSeat(mine, QStringLiteral("会计甲")));
        // A connection of a seat's worker (no hold on the club) is no seat of its own.
        DbError error;
        std::unique_ptr<Handle> worker = mine->openAnother(&error);
        QVERIFY(worker);
        QCOMPARE(connectedSeats(mine).size(), 2);
        // A seat that ends is gone from the list (once the server has let its session go).
        other.reset();
        QTRY_COMPARE(operatorsOf(connectedSeats(mine)), QStringList{QStringLiteral("会计甲*")});
    }

    void workAloneWaitsForTheOthers()
    {
        TestDb db(Engine::Postgres);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        Handle *mine = db.dm().ADO_system.handle();
        std::unique_ptr<Connection> other = otherSeat(db, QStringLiteral("出纳乙"));
        QVERIFY(other);
        {
            ClubToItself alone(mine);
            QVERIFY(!alone.ok());
            QCOMPARE(operatorsOf(alone.others()), QStringList{QStringLiteral("出纳乙")});
            const QString why = alone.refusal(QStringLiteral("恢复数据库"));
            QVERIFY2(why.contains(QStringLiteral("出纳乙")) && why.contains(thisMachine()) && why.contains(QStringLiteral("恢复数据库")),
                     qPrintable(why));
        }
        other.reset();
        QTRY_COMPARE(connectedSeats(mine).size(), 1);
        ClubToItself alone(mine);
        QVERIFY(alone.ok());
        // A seat that opens meanwhile is turned away, saying why.
        Connection late;
        late.setServer(db.path());
        QVERIFY(!late.open());
        QCOMPARE(late.failure(), OpenFailure::ServerRefused);
        QVERIFY2(late.lastError().contains(QStringLiteral("独占")), qPrintable(late.lastError()));
        alone.release();
        QVERIFY2(late.open(), qPrintable(late.lastError()));
    }

    void serverUpgradeRunsInOneTransaction()
    {
        TestDb db(Engine::Postgres);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        Handle *mine = db.dm().ADO_system.handle();
        const QString version = QString::number(kSchemaVersion);
        const QVector<UpgradeStatement> failing{{QStringLiteral("CREATE TABLE upgrade_probe (a integer)"), {}},
                                                {QStringLiteral("ALTER TABLE no_such_table ADD COLUMN b integer"), {}}};
        UpgradeOutcome outcome = postgres::upgradeServer(mine, failing, kSchemaVersion + 1);
        QVERIFY(!outcome.ok);
        QVERIFY2(outcome.error.contains(QStringLiteral("no_such_table")), qPrintable(outcome.error));
        QCOMPARE(one(mine, QStringLiteral("SELECT to_regclass('upgrade_probe') IS NULL")), QStringLiteral("1"));
        QCOMPARE(one(mine, QStringLiteral("SELECT version FROM rotaf_schema")), version);

        // Not while another seat works on it.
        std::unique_ptr<Connection> other = otherSeat(db, QStringLiteral("出纳乙"));
        const QVector<UpgradeStatement> good{failing.first()};
        outcome = postgres::upgradeServer(mine, good, kSchemaVersion + 1);
        QVERIFY(!outcome.ok);
        QVERIFY2(outcome.error.contains(QStringLiteral("出纳乙")), qPrintable(outcome.error));
        QCOMPARE(one(mine, QStringLiteral("SELECT version FROM rotaf_schema")), version);
        other.reset();
        QTRY_COMPARE(connectedSeats(mine).size(), 1);

        outcome = postgres::upgradeServer(mine, good, kSchemaVersion + 1);
        QVERIFY2(outcome.ok, qPrintable(outcome.error));
        QCOMPARE(one(mine, QStringLiteral("SELECT to_regclass('upgrade_probe') IS NULL")), QStringLiteral("0"));
        QCOMPARE(one(mine, QStringLiteral("SELECT version FROM rotaf_schema")), QString::number(kSchemaVersion + 1));
    }

    // An older program never writes to the database of a newer one; a server database of a
    // version it has no steps for is left as it is too.
    void serverDatabaseOfAnotherVersionIsLeftAlone_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<OpenFailure>("failure");
        QTest::newRow("newer program") << kSchemaVersion + 1 << OpenFailure::NewerSchema;
        QTest::newRow("older, no steps on the server") << kHistoryVersion - 1 << OpenFailure::UpgradeFailed;
    }
    void serverDatabaseOfAnotherVersionIsLeftAlone()
    {
        QFETCH(int, version);
        QFETCH(OpenFailure, failure);
        TestDb db(Engine::Postgres);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        db.exec(QStringLiteral("UPDATE rotaf_schema SET version = ?"), {version});
        Handle *mine = db.dm().ADO_system.handle();
        const QString rows = QStringLiteral("SELECT (SELECT count(*) FROM 修改记录) || '/' || (SELECT count(*) FROM 当前操作员) "
                                            "|| '/' || (SELECT count(*) FROM 权限表)");
        const QString before = one(mine, rows);
        Connection c;
        c.setServer(db.path());
        QVERIFY(!c.open());
        QCOMPARE(c.failure(), failure);
        QCOMPARE(one(mine, QStringLiteral("SELECT version FROM rotaf_schema")), QString::number(version));
        QCOMPARE(one(mine, rows), before);
        // It holds nothing either: this seat may still have the club to itself.
        ClubToItself alone(mine);
        QVERIFY(alone.ok());
    }
};

ROTAF_TEST_MAIN(TestSeats)
#include "test_seats.moc"
