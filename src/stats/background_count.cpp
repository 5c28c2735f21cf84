#include "background_count.h"
#include "result_writer.h"

#include "data/collation.h"
#include "data/statement.h"
#include "data/transaction.h"

#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <memory>

#include <sqlite3.h>

namespace stats {

namespace {

struct WorkConnection {
    sqlite3 *db = nullptr;
    QString error;

    explicit WorkConnection(const QString &path)
    {
        // The file must exist: a count never creates a database.
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                            nullptr)
            != SQLITE_OK) {
            error = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_close(db);
            db = nullptr;
            return;
        }
        // SQLite's own settings serve the large sorts best: a larger page cache or sorting in
        // memory measured slower.
        sqlite3_busy_timeout(db, 5000);
        // Names are ordered as everywhere in the program.
        if (!data::collation::registerOn(db, &error)) {
            sqlite3_close(db);
            db = nullptr;
        }
    }
    ~WorkConnection() { sqlite3_close(db); }
};

bool exec(sqlite3 *db, const QString &sql, data::DbError *error)
{
    data::Statement st(db, sql);
    if (st.ok() && st.run())
        return true;
    *error = st.dbError();
    return false;
}

CountOutcome countAndWrite(sqlite3 *db, bool numbered, const CountJob &job)
{
    CountOutcome outcome;
    data::Transaction tx(db);
    if (!tx.ok()) {
        outcome.error = tx.error();
        return outcome;
    }
    if (exec(db, QStringLiteral("delete from 通用"), &outcome.error)) {
        ResultTable table(db, numbered);
        outcome = job(db, &table);
    }
    // A failed count, or one with nothing to count, is rolled back with the transaction.
    if (outcome.ok && !outcome.nothingToCount && !tx.commit()) {
        outcome.ok = false;
        outcome.error = tx.error();
    }
    return outcome;
}

} // namespace

CountOutcome countIntoResult(const QString &databasePath, bool numbered, const CountJob &job)
{
    CountOutcome outcome;
    WorkConnection conn(databasePath);
    if (!conn.db) {
        outcome.error = data::DbError::own(data::DbError::Kind::Other, conn.error);
        return outcome;
    }
    std::unique_ptr<QThread> worker(QThread::create([&] { outcome = countAndWrite(conn.db, numbered, job); }));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    return outcome;
}

} // namespace stats
