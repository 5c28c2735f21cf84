#include "result_writer.h"

#include "data/dm.h"
#include "data/scratch_table.h"

namespace stats {

bool writeResult(data::TDm1 &dm, const QVector<ResultRow> &rows, bool numbered, const QString &orderLine,
                 QString *error)
{
    data::ScratchRun run(dm);
    bool ok = run.begin();
    for (int i = 0; ok && i < rows.size(); ++i) {
        const ResultRow &r = rows.at(i);
        ok = run.add({numbered ? QVariant(QString::number(i + 1)) : QVariant(), r.textb.isNull() ? QVariant() : QVariant(r.textb),
                      r.textc, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), double(r.count)});
    }
    ok = ok && run.finish(orderLine);
    if (!ok && error)
        *error = run.lastError();
    return ok;
}

} // namespace stats
