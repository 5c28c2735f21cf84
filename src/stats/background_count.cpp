#include "background_count.h"

#include "data/collation.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QThread>
#include <QUrl>
#include <memory>

#include <sqlite3.h>

namespace stats {

namespace {

struct ReadConnection {
    sqlite3 *db = nullptr;
    QString error;

    explicit ReadConnection(const QString &path)
    {
        const QByteArray uri = (QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
                                + QStringLiteral("?mode=ro"))
                                   .toUtf8();
        if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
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
    ~ReadConnection() { sqlite3_close(db); }
};

} // namespace

CountOutcome runInBackground(const QString &databasePath, const CountJob &job)
{
    CountOutcome outcome;
    ReadConnection conn(databasePath);
    if (!conn.db) {
        outcome.error = conn.error;
        return outcome;
    }
    std::unique_ptr<QThread> worker(QThread::create([&] { outcome = job(conn.db); }));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    return outcome;
}

} // namespace stats
