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
// numbered: texta = 1, 2, … in row order, otherwise texta stays empty.
class ResultTable : public RowSink {
public:
    ResultTable(const data::ScratchRun &run, bool numbered);
    ~ResultTable() override;
    bool add(const ResultRow &row) override;
    bool addColumns(const data::Statement &row) override;
    data::DbError error() const override { return m_error; }

private:
    bool ready();
    bool insert();
    std::unique_ptr<data::Statement> m_insert;
    bool m_numbered;
    qint64 m_number = 0;
    data::DbError m_error;
};

bool writeResult(data::TDm1 &dm, const QVector<ResultRow> &rows, bool numbered, const QString &orderLine,
                 data::DbError *error);

} // namespace stats
