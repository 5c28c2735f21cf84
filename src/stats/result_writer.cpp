#include "result_writer.h"

#include "data/dm.h"
#include "data/scratch_table.h"
#include "data/statement.h"

namespace stats {

namespace {

const QStringList kCountColumns{QStringLiteral("texta"), QStringLiteral("textb"), QStringLiteral("textc"),
                                QStringLiteral("numbera")};

} // namespace

// A count fills four columns of known kinds, so its rows skip the scratch run's checked row
// of nine values: a count can give millions of rows, and checking and converting each value
// again would cost as much as writing it.
ResultTable::ResultTable(const data::ScratchRun &run, bool numbered)
    : m_run(run)
    , m_insert(run.prepareRows(kCountColumns))
    , m_batch(qMax(1, run.rowsPerInsert()))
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

// Where each insert is a round trip to a server, a count of a row per customer spent most of
// its time waiting for the answers to single rows: they go a batch per insert instead.
bool ResultTable::hold(Held row)
{
    row.number = m_numbered ? ++m_number : 0;
    m_held.append(std::move(row));
    if (m_held.size() < m_batch)
        return true;
    if (!m_batchInsert)
        m_batchInsert = m_run.prepareRows(kCountColumns, m_batch);
    const bool written = writeHeld(*m_batchInsert, 0, m_batch);
    m_held.clear();
    return written;
}

bool ResultTable::writeHeld(data::Statement &insert, int from, int rows)
{
    if (!insert.ok()) {
        m_error = insert.dbError();
        return false;
    }
    insert.reset();
    for (int i = 0; i < rows; ++i) {
        const Held &row = m_held.at(from + i);
        const int at = 4 * i;
        if (m_numbered)
            insert.bindText(at + 1, QString::number(row.number));
        else
            insert.bindNull(at + 1);
        insert.bindText(at + 2, row.textb);
        insert.bindText(at + 3, row.textc);
        insert.bindDouble(at + 4, double(row.count));
    }
    if (insert.run())
        return true;
    m_error = insert.dbError();
    return false;
}

// The rows left after the last whole batch go in inserts of halving sizes: a few round trips
// where one a row took up to a batch of them, and few statements to prepare.
bool ResultTable::flush()
{
    bool written = true;
    int from = 0;
    for (int size = m_batch / 2; written && size >= 1; size /= 2) {
        while (written && m_held.size() - from >= size) {
            const std::unique_ptr<data::Statement> part = size > 1 ? m_run.prepareRows(kCountColumns, size) : nullptr;
            written = writeHeld(part ? *part : *m_insert, from, size);
            from += size;
        }
    }
    m_held.clear();
    return written;
}

bool ResultTable::add(const ResultRow &row)
{
    const QString textc = row.textc.isNull() ? QStringLiteral("") : row.textc;
    if (m_batch > 1)
        return hold({0, row.textb, textc, row.count});
    if (!ready())
        return false;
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
    if (m_batch > 1)
        return hold({0, row.isNull(0) ? QString() : row.text(0), row.isNull(1) ? QStringLiteral("") : row.text(1),
                     row.int64(2)});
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
        if (!table.flush())
            return failed(table.error());
    }
    if (!run.finish(orderLine))
        return failed(run.error());
    return true;
}

} // namespace stats
