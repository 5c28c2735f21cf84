#pragma once
// 通用, the result of the last statistics or reminder run, has one owner: nothing else
// empties it, writes it or opens it. A run empties it, appends one row per result line and
// shows it through q_tongyong in the run's order, all in one transaction, so a failure leaves
// the previous result in place. A run may be made on the program's connection or on a worker
// connection (a count off the window's thread); the window then shows the result itself.
// Every statement that names the table is here, so whose result a row is stays this file's
// business alone.

#include "db_error.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

namespace data {
class Handle;
}

namespace data {

class Statement;
class TDm1;
class Transaction;
class WorkerConnection;

class ScratchRun {
public:
    // A run on the program's connection: finish() commits and shows the result.
    explicit ScratchRun(TDm1 &dm);
    // A run on a worker connection: commit() ends it, and the window shows the result.
    explicit ScratchRun(WorkerConnection &worker);
    ~ScratchRun();          // rolls back an unfinished run
    ScratchRun(const ScratchRun &) = delete;
    ScratchRun &operator=(const ScratchRun &) = delete;

    // Begins the run's transaction and empties 通用 in it.
    [[nodiscard]] bool begin();
    // Values for texta…textg, datea, numbera in that order; missing trailing values are empty.
    // One prepared statement serves every row of a run.
    [[nodiscard]] bool add(const QVariantList &values);
    // The rows of a select, its columns going into the named columns of 通用 in order. Their
    // values are written as the select gives them: dates in the stored form, numbers as numbers.
    [[nodiscard]] bool addSelected(const QStringList &columns, const QString &select, const QVariantList &values = {});
    // One prepared insert of `rows` rows of the named columns (?1, ?2, … in that order, row
    // after row), for a writer that binds millions of rows itself. Valid while the run is.
    std::unique_ptr<Statement> prepareRows(const QStringList &columns, int rows = 1) const;
    // How many rows one insert of prepareRows should carry on this run's connection.
    int rowsPerInsert() const;
    // Commits the run; the result stays in 通用 until the next run.
    [[nodiscard]] bool commit();
    // Commits and opens q_tongyong on "select * from 通用" plus the ordering line.
    [[nodiscard]] bool finish(const QString &orderBy);
    DbError error() const { return m_error; }

    // Opens q_tongyong on what 通用 holds in that order, also after another connection wrote it.
    [[nodiscard]] static bool show(TDm1 &dm, const QString &orderBy);
    // The rows of the last result as a FROM item under the given alias, for a reader that
    // works on them in one statement (the SMS outbox queues the reminder rows from it).
    static QString resultRows(const QString &alias);
    // Empties 通用 outside a run (a window that opens on no result), q_tongyong closed first.
    [[nodiscard]] static bool clear(TDm1 &dm, DbError *error);

private:
    Handle *m_db;
    TDm1 *m_dm = nullptr;
    std::unique_ptr<Transaction> m_transaction;
    std::unique_ptr<Statement> m_insert;
    DbError m_error;
};

} // namespace data
