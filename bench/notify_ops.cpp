#include "notify_ops.h"
#include "must_work.h"

#include "listwin/db_grid.h"

#include "data/connection.h"
#include "data/data_source.h"
#include "data/dataset.h"
#include "data/new_database.h"
#include "data/statement.h"
#include "data/transaction.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStringList>
#include <QTableView>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

namespace bench {

namespace {

constexpr int kSeedCustomers = 2000;
constexpr int kRowsSaved = 20;          // saves go round the first rows of the other seat's list
constexpr int kGiveUpMs = 5000;

// An empty server database is made and given customers; one of this system is used as it is.
bool prepareDatabase(const QString &uri, QTextStream &err)
{
    data::Connection probe;
    probe.setServer(uri);
    if (probe.open()) {
        data::Statement count(probe.handle(), QStringLiteral("select count(*) from 会员资料"));
        mustWork(count.step() || count.ok(), count);
        if (count.int64(0) >= kRowsSaved)
            return true;
    } else {
        QString error;
        if (!data::createServerDatabase(uri, false, &error)) {
            err << "cannot make the server database: " << error << '\n';
            return false;
        }
        mustWork(probe.open(), probe);
    }
    data::Transaction tx(probe.handle());
    data::Statement add(probe.handle(),
                        QStringLiteral("insert into 会员资料 (会员卡号, 会员姓名, 会员联系电话, 车牌号) values (?, ?, ?, ?)"));
    for (int i = 0; i < kSeedCustomers; ++i) {
        add.reset();
        add.bind({QStringLiteral("K%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("会员%1").arg(i, 5, 10, QLatin1Char('0')),
                  QStringLiteral("1380000%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("京A%1").arg(i, 5, 10, QLatin1Char('0'))});
        mustWork(add.run(), add);
    }
    if (!tx.commit())
        qFatal("benchmark step failed: the customers could not be written");
    err << "gave the server database " << kSeedCustomers << " customers\n";
    return true;
}

double percentile(QVector<double> sorted, double p)
{
    std::sort(sorted.begin(), sorted.end());
    const qsizetype i = qBound<qsizetype>(0, qsizetype(p * double(sorted.size() - 1) + 0.5), sorted.size() - 1);
    return sorted.at(i);
}

// Seat B saves a customer's phone through the data layer, as its editor does; seat A has the
// member list open in a grid and is timed until the new value is painted.
QString notifyLatency(const QString &uri, int saves)
{
    data::Connection seatA, seatB;
    seatA.setServer(uri);
    seatB.setServer(uri);
    mustWork(seatA.open(), seatA);
    mustWork(seatB.open(), seatB);

    data::Dataset list(&seatA, QStringLiteral("q_hyzlb"));
    data::DataSource source(&list);
    list.setSql({QStringLiteral("select * from 会员资料"), QStringLiteral("order by 会员姓名")});
    mustWork(list.open(), list);
    listwin::DbGrid grid;
    grid.setDataSource(&source);
    grid.setColumns({listwin::GridColumn::of(QStringLiteral("会员姓名"), 120),
                     listwin::GridColumn::of(QStringLiteral("会员联系电话"), 120)});
    grid.resize(400, 800);
    grid.show();
    // The first screen painted, as a clerk sees it before another seat saves.
    QCoreApplication::processEvents();
    grid.view()->viewport()->repaint();
    QAbstractItemModel *model = grid.view()->model();

    data::Dataset editor(&seatB, QStringLiteral("q_edit"));
    QVector<double> ms;
    for (int i = 0; i < saves; ++i) {
        const int row = i % kRowsSaved;
        mustWork(list.moveTo(row), list);
        const qint64 key = list.currentKey();
        const QString phone = QStringLiteral("139%1").arg(QDateTime::currentMSecsSinceEpoch() % 100000000 + i, 8, 10, QLatin1Char('0'));

        QEventLoop wait;
        QTimer giveUp;
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, &wait, &QEventLoop::quit);
        const auto link = QObject::connect(&list, &data::Dataset::rowsChangedElsewhere, &wait, [&](int first, int last) {
            if (first <= row && row <= last)
                wait.quit();
        });
        editor.setSql({QStringLiteral("select * from 会员资料 where id = ?")}, {key});
        mustWork(editor.open(), editor);
        mustWork(editor.edit(), editor);
        mustWork(editor.setValue(QStringLiteral("会员联系电话"), phone), editor);
        QElapsedTimer t;
        t.start();
        mustWork(editor.post(), editor);
        giveUp.start(kGiveUpMs);
        wait.exec();
        QObject::disconnect(link);
        // Painted: the grid reads the row again from the server as it draws it.
        grid.view()->viewport()->repaint();
        const QString shown = model->index(row, 1).data().toString();
        const double took = double(t.nsecsElapsed()) / 1e6;
        if (shown != phone)
            qFatal("notify_latency: row %d shows %s, not the saved %s after %d ms", row, qPrintable(shown),
                   qPrintable(phone), kGiveUpMs);
        ms << took;
    }
    return QStringLiteral("op=notify_latency saves=%1 median_ms=%2 p95_ms=%3 max_ms=%4 target_ms=500")
        .arg(saves)
        .arg(percentile(ms, 0.5), 0, 'f', 1)
        .arg(percentile(ms, 0.95), 0, 'f', 1)
        .arg(*std::max_element(ms.cbegin(), ms.cend()), 0, 'f', 1);
}

} // namespace

int runNotifyOperations(const QString &uri, const QStringList &wanted, int saves, QTextStream &out, QTextStream &err)
{
    if (!wanted.isEmpty() && !wanted.contains(QStringLiteral("notify_latency"))) {
        err << "on a server only these operations run: notify_latency\n";
        return 1;
    }
    if (!prepareDatabase(uri, err))
        return 1;
    out << notifyLatency(uri, qMax(1, saves)) << Qt::endl;
    return 0;
}

} // namespace bench
