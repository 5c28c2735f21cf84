#include "result_writer.h"

#include "data/dm.h"
#include "data/scratch_table.h"
#include "data/statement.h"

namespace stats {

// A count fills four columns of known kinds, so its rows skip the scratch run's checked row
// of nine values: a count can give millions of rows, and checking and converting each value
// again would cost as much as writing it.
ResultTable::ResultTable(const data::ScratchRun &run, bool numbered)
    : m_insert(run.prepareRows({QStringLiteral("texta"), QStringLiteral("textb"), QStringLiteral("textc"),
                                QStringLiteral("numbera")}))
    , m_numbered(numbered)
{
}

ResultTable::~ResultTable() = default;

bool ResultTable::ready()
{
    if (!m_insert->ok()) {
        m_error = m_insert->dbError();
        return false;
    }
    m_insert->reset();
    if (!m_numbered) {
        m_insert->bindNull(1);
        return true;
    }
    m_insert->bindText(1, QString::number(++m_number));
    return true;
}

bool ResultTable::insert()
{
    if (m_insert->run())
        return true;
    m_error = m_insert->dbError();
    return false;
}

bool ResultTable::add(const ResultRow &row)
{
    if (!ready())
        return false;
    const QString textc = row.textc.isNull() ? QStringLiteral("") : row.textc;
    m_insert->bindText(2, row.textb);
    m_insert->bindText(3, textc);
    m_insert->bindDouble(4, double(row.count));
    return insert();
}

// The values pass from the counting statement to the insert as the engine holds them: for
// the millions of rows of a large customer × item count, making texts of them and back took
// longer than counting them.
bool ResultTable::addColumns(const data::Statement &row)
{
    if (!ready())
        return false;
    m_insert->bindColumn(2, row, 0);
    if (row.isNull(1))
        m_insert->bindText(3, u"");
    else
        m_insert->bindColumn(3, row, 1);
    m_insert->bindDouble(4, double(row.int64(2)));
    return insert();
}

bool writeResult(data::TDm1 &dm, const QVector<ResultRow> &rows, bool numbered, const QString &orderLine,
                 data::DbError *error)
{
    const auto failed = [error](const data::DbError &why) {
        if (error)
            *error = why;
        return false;
    };
    data::ScratchRun run(dm);
    if (!run.begin())
        return failed(run.error());
    {
        ResultTable table(run, numbered);
        for (const ResultRow &r : rows)
            if (!table.add(r))
                return failed(table.error());
    }
    if (!run.finish(orderLine))
        return failed(run.error());
    return true;
}

} // namespace stats
