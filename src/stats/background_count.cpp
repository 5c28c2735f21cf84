#include "background_count.h"
#include "result_writer.h"

#include "data/scratch_table.h"
#include "data/worker_connection.h"

#include <QEventLoop>
#include <QThread>
#include <memory>

namespace stats {

namespace {

CountOutcome countAndWrite(data::WorkerConnection &conn, bool numbered, const CountJob &job)
{
    CountOutcome outcome;
    data::ScratchRun run(conn);
    if (!run.begin()) {
        outcome.error = run.error();
        return outcome;
    }
    {
        ResultTable table(run, numbered);
        outcome = job(conn.handle(), &table);
        if (outcome.ok && !table.flush()) {
            outcome.ok = false;
            outcome.error = table.error();
        }
    }
    // A failed count, or one with nothing to count, is rolled back with the run.
    if (outcome.ok && !outcome.nothingToCount && !run.commit()) {
        outcome.ok = false;
        outcome.error = run.error();
    }
    return outcome;
}

} // namespace

CountOutcome countIntoResult(const data::Connection &program, bool numbered, const CountJob &job)
{
    CountOutcome outcome;
    data::WorkerConnection conn(program);
    if (!conn.ok()) {
        outcome.error = conn.error();
        return outcome;
    }
    std::unique_ptr<QThread> worker(QThread::create([&] { outcome = countAndWrite(conn, numbered, job); }));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    return outcome;
}

} // namespace stats
