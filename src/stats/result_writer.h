#pragma once
// Puts a count's rows into 通用: row by row into a scratch run on any connection
// (ResultTable), or all at once through a run of its own on the program's connection (one
// transaction: a failure leaves the previous result) and reopening q_tongyong in the
// window's order.

#include "counting.h"

#include <memory>

namespace data {
class ScratchRun;
class Statement;
class TDm1;
}

namespace stats {

// Appends rows to the begun run with one prepared insert of the four columns a count fills;
// numbered: texta = 1, 2, … in row order, otherwise texta stays empty. Where the engine takes
// many rows per insert, rows are held back and written a batch at a time: flush() writes the
// last of them and must come before the run is committed.
class ResultTable : public RowSink {
public:
    ResultTable(const data::ScratchRun &run, bool numbered);
    ~ResultTable() override;
    bool add(const ResultRow &row) override;
    bool addColumns(const data::Statement &row) override;
    [[nodiscard]] bool flush();
    data::DbError error() const override { return m_error; }

private:
    struct Held {
        qint64 number;
        QString textb;
        QString textc;
        qint64 count;
    };
    bool ready();
    bool insert();
    bool hold(Held row);
    bool writeHeld(data::Statement &insert, int from, int rows);
    const data::ScratchRun &m_run;
    std::unique_ptr<data::Statement> m_insert;
    std::unique_ptr<data::Statement> m_batchInsert;
    int m_batch;
    QVector<Held> m_held;
    bool m_numbered;
    qint64 m_number = 0;
    data::DbError m_error;
};

bool writeResult(data::TDm1 &dm, const QVector<ResultRow> &rows, bool numbered, const QString &orderLine,
                 data::DbError *error);

} // namespace stats
