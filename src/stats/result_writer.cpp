#include "result_writer.h"

#include "data/dm.h"
#include "data/scratch_table.h"
#include "data/statement.h"

#include <charconv>

#include <sqlite3.h>

namespace stats {

namespace {

void bindText(sqlite3_stmt *st, int index, const QString &text)
{
    if (text.isNull())
        sqlite3_bind_null(st, index);
    else
        sqlite3_bind_text16(st, index, text.utf16(), int(text.size() * sizeof(char16_t)), SQLITE_STATIC);
}

} // namespace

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

// Bound without a copy: each text outlives the step.
bool ResultTable::ready()
{
    if (!m_insert->ok()) {
        m_error = m_insert->dbError();
        return false;
    }
    m_insert->reset();
    if (!m_numbered) {
        sqlite3_bind_null(m_insert->raw(), 1);
        return true;
    }
    const auto end = std::to_chars(m_numberText, m_numberText + sizeof m_numberText, ++m_number).ptr;
    sqlite3_bind_text(m_insert->raw(), 1, m_numberText, int(end - m_numberText), SQLITE_STATIC);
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
    bindText(m_insert->raw(), 2, row.textb);
    bindText(m_insert->raw(), 3, textc);
    sqlite3_bind_double(m_insert->raw(), 4, double(row.count));
    return insert();
}

// The values pass from the counting statement to the insert as SQLite holds them: for the
// millions of rows of a large customer × item count, making texts of them and back took
// longer than counting them.
bool ResultTable::addColumns(sqlite3_stmt *row)
{
    if (!ready())
        return false;
    sqlite3_stmt *st = m_insert->raw();
    sqlite3_bind_value(st, 2, sqlite3_column_value(row, 0));
    if (sqlite3_column_type(row, 1) == SQLITE_NULL)
        sqlite3_bind_text(st, 3, "", 0, SQLITE_STATIC);
    else
        sqlite3_bind_value(st, 3, sqlite3_column_value(row, 1));
    sqlite3_bind_double(st, 4, double(sqlite3_column_int64(row, 2)));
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
