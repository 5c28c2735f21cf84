#include "result_writer.h"

#include "data/dm.h"
#include "data/scratch_table.h"
#include "data/statement.h"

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

bool writeResult(data::TDm1 &dm, const QVector<ResultRow> &rows, bool numbered, const QString &orderLine,
                 QString *error)
{
    data::ScratchRun run(dm);
    if (!run.begin()) {
        if (error)
            *error = run.lastError();
        return false;
    }
    // A count fills four columns of known kinds, so its rows skip the scratch run's checked
    // row of nine values: 342k rows (customer × item at 100k customers) took 1.1 s through
    // it, half of that bound here directly.
    {
        data::Statement insert(dm.ADO_system.handle(),
                               QStringLiteral("insert into 通用 (texta,textb,textc,numbera) values (?,?,?,?)"));
        bool ok = insert.ok();
        for (int i = 0; ok && i < rows.size(); ++i) {
            const ResultRow &r = rows.at(i);
            // Bound without a copy: each text outlives the step.
            const QString number = numbered ? QString::number(i + 1) : QString();
            const QString textc = r.textc.isNull() ? QStringLiteral("") : r.textc;
            insert.reset();
            bindText(insert.raw(), 1, number);
            bindText(insert.raw(), 2, r.textb);
            bindText(insert.raw(), 3, textc);
            sqlite3_bind_double(insert.raw(), 4, double(r.count));
            ok = insert.run();
        }
        if (!ok) {
            if (error)
                *error = insert.error();
            return false;
        }
    }
    if (!run.finish(orderLine)) {
        if (error)
            *error = run.lastError();
        return false;
    }
    return true;
}

} // namespace stats
