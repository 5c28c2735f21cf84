#include "seats_ops.h"

#include "data/connection.h"
#include "data/dataset.h"
#include "data/postgres/pg_handle.h"
#include "data/postgres/pg_migrate.h"
#include "data/statement.h"
#include "data/unique_keys.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QRandomGenerator>
#include <QTextStream>

#include <algorithm>
#include <thread>

namespace bench {

namespace {

// Customers every seat edits now and then: the saves that meet each other.
constexpr int kHotCustomers = 16;
// Card numbers the seats' new customers draw from, so that some are added twice at once.
constexpr int kContestedCards = 400;
const QString kCounter = QStringLiteral("应收会费");

struct SeatFigures {
    int rounds = 0;
    int saves = 0;
    int conflicts = 0;          // a save refused because another seat saved the row first
    int duplicatesRefused = 0;  // a new customer refused because another seat took its card
    int services = 0;
    int failures = 0;
    qint64 statements = 0;
    QVector<double> saveMs;
    QHash<qint64, int> hotSaves;    // saves per hot customer
    QString firstFailure;
};

// Statements the seat's connection has run so far (the server's prepared statements are
// numbered per connection, one per statement).
qint64 statementsRun(data::Handle *db)
{
    return static_cast<data::postgres::PgHandle *>(db)->nextStatementNumber();
}

double percentile(QVector<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(qMin<qsizetype>(values.size() - 1, qsizetype(p * double(values.size()))));
}

class Seat {
public:
    Seat(int number, const QString &server, const QVector<qint64> &hot, qint64 maxKey, qint64 deadlineMs)
        : m_number(number), m_server(server), m_hot(hot), m_maxKey(maxKey), m_deadline(deadlineMs),
          m_rng(quint32(20261214 + number))
    {
    }

    SeatFigures run()
    {
        data::Connection c;
        c.setServer(m_server, true);
        if (!c.open()) {
            fail(c.lastError());
            return m_figures;
        }
        m_db = &c;
        const qint64 first = statementsRun(c.handle());
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < m_deadline) {
            openList();
            search();
            editCustomer();
            addService();
            if (m_figures.rounds % 4 == 0)
                addCustomer();
            countServices();
            ++m_figures.rounds;
        }
        m_figures.statements = statementsRun(c.handle()) - first;
        return m_figures;
    }

private:
    void fail(const QString &why)
    {
        ++m_figures.failures;
        if (m_figures.firstFailure.isEmpty())
            m_figures.firstFailure = why;
    }
    QString name() const { return QStringLiteral("座位%1").arg(m_number); }

    // The member list by name, its first screen read.
    void openList()
    {
        data::Dataset list(m_db, QStringLiteral("list"));
        list.setSql({QStringLiteral("select * from 会员资料 where 客户类别 = '会员' "), QStringLiteral("order by 会员姓名")});
        if (!list.open())
            return fail(list.lastError());
        for (int r = 0; r < qMin(30, list.recordCount()); ++r)
            m_lastName = list.valueAt(r, list.fieldIndex(QStringLiteral("会员姓名"))).toString();
    }

    // Part of a name, as the search window takes it.
    void search()
    {
        data::Dataset found(m_db, QStringLiteral("search"));
        found.setSql({QStringLiteral("select * from 会员资料 where 会员姓名 like ? escape '\\' "), QStringLiteral("order by 会员卡号")},
                     {QLatin1Char('%') + m_lastName.right(2) + QLatin1Char('%')});
        if (!found.open())
            return fail(found.lastError());
        for (int r = 0; r < qMin(20, found.recordCount()); ++r)
            (void)found.valueAt(r, 0);  // read as the grid shows it
    }

    // A customer opened, changed and saved; half of the time one every seat works on. A save
    // another seat got in first is read again and made again, as the clerk does.
    void editCustomer()
    {
        const bool hot = m_rng.bounded(2) == 0;
        const qint64 key = hot ? m_hot.at(m_rng.bounded(int(m_hot.size()))) : 1 + qint64(m_rng.bounded(quint32(m_maxKey)));
        for (int attempt = 0; attempt < 5; ++attempt) {
            data::Dataset one(m_db, QStringLiteral("customer"));
            one.setSql({QStringLiteral("select * from 会员资料 where id = ?")}, {key});
            if (!one.open())
                return fail(one.lastError());
            if (one.isEmpty())
                return;
            const double counter = one.asFloat(kCounter);
            if (!one.edit() || !one.setValue(kCounter, counter + 1)
                || !one.setValue(QStringLiteral("会员联系电话"), QStringLiteral("139%1").arg(m_figures.rounds, 8, 10, QLatin1Char('0')))
                || !one.setValue(QStringLiteral("操作员"), name())
                || !one.setValue(QStringLiteral("操作日期"), QDateTime::currentDateTime()))
                return fail(one.lastError());
            QElapsedTimer t;
            t.start();
            const bool saved = one.post();
            m_figures.saveMs << double(t.nsecsElapsed()) / 1e6;
            if (saved) {
                ++m_figures.saves;
                if (hot)
                    ++m_figures.hotSaves[key];
                return;
            }
            if (one.lastDbError().kind != data::DbError::Kind::Conflict)
                return fail(one.lastError());
            ++m_figures.conflicts;
        }
    }

    void addService()
    {
        data::Dataset services(m_db, QStringLiteral("services"));
        services.setSql({QStringLiteral("select * from 服务明细表 where id < 0")});
        const QDateTime now = QDateTime::currentDateTime();
        if (!services.open() || !services.append()
            || !services.setValue(QStringLiteral("服务单号"), QStringLiteral("ZS%1-%2").arg(m_number).arg(m_figures.rounds))
            || !services.setValue(QStringLiteral("会员卡号"), QStringLiteral("HY%1").arg(1 + m_rng.bounded(quint32(m_maxKey)), 7, 10, QLatin1Char('0')))
            || !services.setValue(QStringLiteral("服务时间"), now) || !services.setValue(QStringLiteral("服务内容"), QStringLiteral("常规保养"))
            || !services.setValue(QStringLiteral("经办人"), name()) || !services.setValue(QStringLiteral("操作员"), name())
            || !services.setValue(QStringLiteral("操作日期"), now))
            return fail(services.lastError());
        QElapsedTimer t;
        t.start();
        if (!services.post())
            return fail(services.lastError());
        m_figures.saveMs << double(t.nsecsElapsed()) / 1e6;
        ++m_figures.services;
    }

    // A new member whose card number other seats may be adding at the same moment.
    void addCustomer()
    {
        data::Dataset customers(m_db, QStringLiteral("new"));
        customers.setSql({QStringLiteral("select * from 会员资料 where id < 0")});
        const QString card = QStringLiteral("ZK%1").arg(m_rng.bounded(kContestedCards), 4, 10, QLatin1Char('0'));
        if (!customers.open() || !customers.append() || !customers.setValue(QStringLiteral("会员卡号"), card)
            || !customers.setValue(QStringLiteral("客户类别"), QStringLiteral("会员"))
            || !customers.setValue(QStringLiteral("会员姓名"), name()) || !customers.setValue(QStringLiteral("操作员"), name()))
            return fail(customers.lastError());
        QElapsedTimer t;
        t.start();
        const bool saved = customers.post();
        m_figures.saveMs << double(t.nsecsElapsed()) / 1e6;
        if (saved)
            ++m_figures.saves;
        else if (data::duplicateField(customers.lastDbError(), QStringLiteral("会员资料")) == QStringLiteral("会员卡号"))
            ++m_figures.duplicatesRefused;
        else
            fail(customers.lastError());
    }

    // The services of a month by content, as a statistics window counts them.
    void countServices()
    {
        const QDate month(2016 + m_rng.bounded(10), 1 + m_rng.bounded(12), 1);
        data::Statement st(m_db->handle(),
                           QStringLiteral("select 服务内容, count(*) from 服务明细表 where 服务时间 between ? and ? group by 服务内容"),
                           {QDateTime(month, QTime(0, 0)), QDateTime(month.addMonths(1).addDays(-1), QTime(23, 59, 59))});
        while (st.step())
            (void)st.int64(1);
        if (!st.ok())
            fail(st.error());
    }

    int m_number;
    QString m_server;
    QVector<qint64> m_hot;
    qint64 m_maxKey;
    qint64 m_deadline;
    QRandomGenerator m_rng;
    data::Connection *m_db = nullptr;
    QString m_lastName = QStringLiteral("王");
    SeatFigures m_figures;
};

qint64 scalar(data::Handle *db, const QString &sql, const QVariantList &values = {})
{
    data::Statement st(db, sql, values);
    return st.step() ? st.int64(0) : -1;
}

} // namespace

bool prepareSeatsServer(const QString &file, const QString &server, QTextStream &err)
{
    {
        data::Connection c;
        c.setServer(server, true);
        if (c.open())
            return true;    // a database of this system already
    }
    {
        data::Connection f;
        f.setPath(file);
        const bool ok = f.open()
                        && f.exec(QStringLiteral("update 会员资料 set 车牌号 = 车牌号 || id where id not in "
                                                 "(select min(id) from 会员资料 group by 客户类别, 车牌号)"));
        if (!ok) {
            err << "cannot ready " << file << ": " << f.lastError() << '\n';
            return false;
        }
        f.release();
    }
    QElapsedTimer t;
    t.start();
    const data::postgres::MigrationOutcome moved = data::postgres::migrateFile(file, server, true);
    if (!moved.ok) {
        err << "cannot move " << file << " to the server: " << moved.error << '\n';
        return false;
    }
    err << "moved " << file << " to the server in " << t.elapsed() << " ms\n";
    return true;
}

bool runSeats(const SeatsRun &run, QTextStream &out, QTextStream &err)
{
    data::Connection c;
    c.setServer(run.server, true);
    if (!c.open()) {
        err << "cannot open " << run.server << ": " << c.lastError() << '\n';
        return false;
    }
    data::Handle *db = c.handle();
    QVector<qint64> hot;
    QHash<qint64, double> before;
    {
        data::Statement st(db, QStringLiteral("select id, coalesce(%1, 0) from 会员资料 where 客户类别 = '会员' order by id limit %2")
                                   .arg(kCounter)
                                   .arg(kHotCustomers));
        while (st.step()) {
            hot << st.int64(0);
            before.insert(st.int64(0), st.value(1).toDouble());
        }
    }
    const qint64 maxKey = scalar(db, QStringLiteral("select max(id) from 会员资料"));
    if (hot.isEmpty() || maxKey <= 0) {
        err << "the server database holds no members\n";
        return false;
    }
    const qint64 xactsBefore = scalar(db, QStringLiteral("select xact_commit + xact_rollback from pg_stat_database where datname = current_database()"));

    QVector<SeatFigures> figures(run.seats);
    std::vector<std::thread> threads;
    QElapsedTimer wall;
    wall.start();
    for (int s = 0; s < run.seats; ++s)
        threads.emplace_back([&, s] { figures[s] = Seat(s + 1, run.server, hot, maxKey, qint64(run.seconds) * 1000).run(); });
    for (std::thread &t : threads)
        t.join();
    const double minutes = double(wall.elapsed()) / 60000.0;
    // The statistics collector reports a moment later.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    const qint64 xactsAfter = scalar(db, QStringLiteral("select xact_commit + xact_rollback from pg_stat_database "
                                                        "where datname = current_database()"));

    // Every save of a hot customer added one to its counter: any fewer is a save lost.
    QHash<qint64, int> hotSaves;
    QVector<double> allSaves;
    int saves = 0, conflicts = 0, duplicates = 0, failures = 0;
    qint64 statements = 0;
    for (int s = 0; s < run.seats; ++s) {
        const SeatFigures &f = figures.at(s);
        for (auto it = f.hotSaves.cbegin(); it != f.hotSaves.cend(); ++it)
            hotSaves[it.key()] += it.value();
        allSaves += f.saveMs;
        saves += f.saves;
        conflicts += f.conflicts;
        duplicates += f.duplicatesRefused;
        failures += f.failures;
        statements += f.statements;
        out << QStringLiteral("seat=%1 rounds=%2 saves=%3 services=%4 conflicts=%5 dup_refused=%6 p50_save_ms=%7 p95_save_ms=%8 "
                              "statements=%9 statements_per_min=%10 failures=%11")
                   .arg(s + 1)
                   .arg(f.rounds)
                   .arg(f.saves)
                   .arg(f.services)
                   .arg(f.conflicts)
                   .arg(f.duplicatesRefused)
                   .arg(percentile(f.saveMs, 0.5), 0, 'f', 2)
                   .arg(percentile(f.saveMs, 0.95), 0, 'f', 2)
                   .arg(f.statements)
                   .arg(qRound64(double(f.statements) / minutes))
                   .arg(f.failures)
            << Qt::endl;
        if (!f.firstFailure.isEmpty())
            err << "seat " << s + 1 << ": " << f.firstFailure << '\n';
    }
    int lost = 0;
    for (const qint64 key : std::as_const(hot)) {
        data::Statement st(db, QStringLiteral("select coalesce(%1, 0) from 会员资料 where id = ?").arg(kCounter), {key});
        const double now = st.step() ? st.value(0).toDouble() : 0;
        lost += qRound(before.value(key) + hotSaves.value(key) - now);
    }
    // No key the server holds unique is there twice.
    qint64 duplicateKeys = 0;
    for (const data::UniqueKey &k : data::uniqueKeys()) {
        QStringList columns;
        for (const QString &column : k.columns)
            columns << QLatin1Char('"') + column + QLatin1Char('"');
        duplicateKeys += scalar(db, QStringLiteral("select count(*) from (select 1 from \"%1\" where %2 group by %3 having count(*) > 1) d")
                                        .arg(k.table, k.where, columns.join(QLatin1Char(','))));
    }
    const double p95 = percentile(allSaves, 0.95);
    out << QStringLiteral("op=seats_%1 seconds=%2 saves=%3 conflicts=%4 dup_refused=%5 lost_updates=%6 duplicate_keys=%7 "
                          "p50_save_ms=%8 p95_save_ms=%9 statements_per_min_per_seat=%10 transactions_per_min=%11 failures=%12")
               .arg(run.seats)
               .arg(run.seconds)
               .arg(saves)
               .arg(conflicts)
               .arg(duplicates)
               .arg(lost)
               .arg(duplicateKeys)
               .arg(percentile(allSaves, 0.5), 0, 'f', 2)
               .arg(p95, 0, 'f', 2)
               .arg(qRound64(double(statements) / minutes / run.seats))
               .arg(qRound64(double(xactsAfter - xactsBefore) / minutes))
               .arg(failures)
        << Qt::endl;
    return lost == 0 && duplicateKeys == 0 && failures == 0 && p95 <= 100.0;
}

} // namespace bench
