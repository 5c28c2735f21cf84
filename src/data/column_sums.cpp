/*
 * Sums the given fields of a dataset, as whole numbers unless a double appears. A modifiable
 * dataset on an open handle is summed by the database: its statement is wrapped in select sum(...)
 * and run with the same parameters. Otherwise the rows already held are added up in memory.
 */
#include "column_sums.h"
#include "connection.h"
#include "dataset.h"
#include "statement.h"

#include <QRegularExpression>

namespace data {

namespace {

// The list's statement without its ordering line: order does not change a sum, and leaving
// it out spares a sort of the whole list.
QStringList unorderedLines(const Dataset &ds)
{
    QStringList lines = ds.sql();
    static const QRegularExpression orderLine(QStringLiteral("^\\s*order\\s+by\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    // Only a plain trailing order line is dropped. With a limit, the order decides which rows
    // count; removing a ? would put the parameters out of step.
    if (!lines.isEmpty() && orderLine.match(lines.constLast()).hasMatch()
        && !lines.constLast().contains(QStringLiteral("limit"), Qt::CaseInsensitive)
        && !lines.constLast().contains(QLatin1Char('?')))
        lines.removeLast();
    return lines;
}

} // namespace

ColumnSums sumColumns(const Dataset &ds, const QStringList &fields)
{
    ColumnSums out;
    if (!ds.isActive() || fields.isEmpty())
        return out;
    QVector<qint64> whole(fields.size(), 0);
    QVector<double> real(fields.size(), 0.0);
    QVector<bool> isReal(fields.size(), false);

    if (ds.canModify() && ds.connection() && ds.connection()->handle()) {
        QStringList parts;
        for (QString name : fields) {
            const int f = ds.fieldIndex(name);
            // Known names take the dataset's spelling, and inner quotes are doubled so each name
            // stays one quoted identifier.
            if (f >= 0)
                name = ds.fields().at(f).name;
            name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            parts << QStringLiteral("sum(\"%1\")").arg(name);
        }
        Statement st(ds.connection()->handle(), QStringLiteral("select %1 from (\n%2\n)")
                                                    .arg(parts.join(QLatin1Char(',')),
                                                         unorderedLines(ds).join(QLatin1Char('\n'))),
                     ds.params());
        if (!st.step() || !st.ok()) {
            out.error = st.ok() ? DbError::own(DbError::Kind::Other, QStringLiteral("the sums gave no row"))
                                : st.dbError();
            return out;
        }
        for (int i = 0; i < fields.size(); ++i) {
            const QVariant v = st.value(i);
            // sum() yields a real when any summed value is real, an integer otherwise, and NULL
            // over no values, which toLongLong turns into 0.
            isReal[i] = v.typeId() == QMetaType::Double;
            whole[i] = v.toLongLong();
            real[i] = v.toDouble();
        }
    } else {
        const int rows = ds.recordCount();
        for (int i = 0; i < fields.size(); ++i) {
            const int f = ds.fieldIndex(fields.at(i));
            for (int r = 0; r < rows; ++r) {
                const QVariant v = ds.valueAt(r, f);
                if (v.isNull())
                    continue;
                if (v.typeId() == QMetaType::Double)
                    isReal[i] = true;
                // Both totals are kept so the type can be chosen after the last row: 2 and 3.5
                // give the real 5.5, while 2 and 3 give the integer 5.
                whole[i] += v.toLongLong();
                real[i] += v.toDouble();
            }
        }
    }
    for (int i = 0; i < fields.size(); ++i)
        out.values << (isReal[i] ? QVariant(real[i]) : QVariant(whole[i]));
    return out;
}

} // namespace data
