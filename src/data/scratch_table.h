#pragma once
// The result protocol of statistics and the reminder scan: empty 通用, append one row per
// result line, then show it through q_tongyong in the run's order. The run is one
// transaction, so a failure leaves the previous result in place.

#include "db_error.h"

#include <QString>
#include <QVariantList>
#include <memory>

namespace data {

class Statement;
class TDm1;

class ScratchRun {
public:
    explicit ScratchRun(TDm1 &dm);
    ~ScratchRun();          // rolls back an unfinished run

    bool begin();
    // Values for texta…textg, datea, numbera in that order; missing trailing values are empty.
    // One prepared statement serves every row of a run.
    bool add(const QVariantList &values);
    // Commits and opens q_tongyong on "select * from 通用" plus the ordering line.
    bool finish(const QString &orderBy);
    // Opens q_tongyong on what 通用 holds in that order, also after another connection wrote it.
    static bool show(TDm1 &dm, const QString &orderBy);
    DbError error() const { return m_error; }

private:
    TDm1 &m_dm;
    std::unique_ptr<Statement> m_insert;
    bool m_open = false;
    DbError m_error;
};

} // namespace data
